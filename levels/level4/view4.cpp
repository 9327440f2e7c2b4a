/*
 * Plays a leg treatment as a chain of numbered steps: washing and drying the whole leg, work on a
 * close-up of the toe, a germ pop-up, splinters, a bone puzzle, then creams, a bandage and
 * plasters. BuildLayout makes the sprites up front and registers the drags and taps; StepArming
 * then tells, for a step number, what can be touched, which hint shows and where the zone marker
 * lies. A typical drag handler returns until its probe or sprite hits the target, then ends the
 * drag, plays its actions and leads on to GoToStep. DoneCount serves several steps in turn, so it
 * must be back at zero before the next one counts.
 */
#include "levels/level4/view4.h"

#include <algorithm>
#include <cassert>
#include <string>

#include "app/globals.h"
#include "app/sound.h"
#include "engine/scene/particle_system.h"
#include "engine/scene/progress_bar.h"
#include "engine/scene/sprite.h"
#include "toolkit/asset_names.h"
#include "toolkit/generator_class2.h"

using namespace eng;

namespace {
constexpr std::string_view kShowerSound = "QRV_120521_V4Shower.mp3";
constexpr std::string_view kTowelSound = "QRV_120521_V3TowelrubSFX.mp3";
constexpr std::string_view kInjectionSound = "QRV_120521_V2InjectionSnd.mp3";
constexpr std::string_view kSpraySound = "QRV_120521_V2SpraySingleSfx.mp3";
constexpr std::string_view kGermKillSound = "QRV_120521_V2GermKillSnd.mp3";
constexpr std::string_view kRollSound = "Qrv_120521_V1_RollSfx.mp3";
constexpr std::string_view kPluckerSound = "QRV_120521_V1PluckerSnd.mp3";
constexpr std::string_view kBoneMatchSound = "QRV_120521_V3Bone_MatchSFX.mp3";
constexpr std::string_view kCreamDropSound = "QRV_120521_V1CreamDropSFX.mp3";
constexpr std::string_view kBandageSound = "QRV_120521_V2BandageSnd.mp3";
constexpr std::string_view kPlasterSound = "QRV_120521_V1PatoSFX.mp3";
constexpr std::string_view kZoomIn = "ZoomIn2.mp3";
constexpr std::string_view kZoomOut = "ZoomOut1.mp3";
constexpr std::string_view kEntrySound = "entry_sfx.mp3";

// The zone marker's places.
constexpr Vec2 kLegZone{203, 428};
constexpr Vec2 kToeZone{107, 706};
constexpr Vec2 kDirtZone{407, 687};
constexpr Vec2 kNailZone{393, 700};
constexpr Vec2 kWoundZone{415, 764};
constexpr Vec2 kBoneZone{345, 489};
constexpr Vec2 kFilmZone{364, 395};

// Where the tweezers are left lying when let go with a splinter.
constexpr Vec2 kTweezersRest{425, 699};

// The tray's usual swap: out to the left and back; the first one goes out to the right.
const TreatmentLevel::TraySwap kSwap{{-500, 0}};

// Rub amounts per accepted move: about 100 % over the step's full count.
const TreatmentLevel::Rub kShowerRub{kShowerSound, 1.17f, 4.47f, 3.6f};
// DryLeg ends after kTowelMoves accepted moves, so 100 moves of 1.0 make 100 %. A change to one
// number needs the same change to the other.
const TreatmentLevel::Rub kTowelRub{kTowelSound, 1.0f, 3.69f, 3.6f};
// The cloth's overlay gains 2 opacity per move and ends its step at 246, so 123 moves of 0.78 come
// to about 96 %. The shower takes 3 per move from 255 down to 9, so 82 moves of 1.17 come to about
// the same. The amounts must follow if those opacity steps change.
const TreatmentLevel::Rub kClothRub{kTowelSound, 0.78f, 2.97f, 3.6f};
constexpr int kTowelMoves = 100;

// Each plaster tap: the plaster that shows, and the plaster roll's two moves (the last goes home).
struct PlasterTap {
    // The first move, 0.25 s long, made while the new plaster is still fading in.
    Vec2 out;
    // The second move, also 0.25 s. The roll stays here until the next tap, so this point has to
    // be within the player's reach.
    Vec2 back;
};
// Four entries for five plasters: Plaster uses them for taps 0 to 3, and the fifth tap takes
// kLastPlasterOut instead.
constexpr PlasterTap kPlasterTaps[4] = {
    {{57, 666}, {299, 619}}, {{51, 610}, {301, 558}}, {{35, 544}, {292, 490}}, {{50, 483}, {293, 446}}};
constexpr Vec2 kLastPlasterOut{68, 390};

// The marker scale of 3 is also written out in WashLeg and DryLeg, which set it back after the
// pick-up has enlarged the marker to 4. Keep the three in step.
TreatmentLevel::Rules Level4Rules() {
    TreatmentLevel::Rules r;
    r.firstArmDelay = 0.7f;
    r.tipProbeScale = 1.0f;
    r.zoneMarkerScale = 3.0f;
    return r;
}

// An idle move of a germ: the four moves over and over.
act::Any Wander(Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
    // The four moves have to add up to zero, or the germ drifts a little further with each round
    // of 2 s. For example (-10, 0), (10, 0), (20, 0), (-20, 0) ends where it began.
    return act::forever(
        act::sequence(act::moveBy(0.5, a), act::moveBy(0.5, b), act::moveBy(0.5, c), act::moveBy(0.5, d)));
}

// An eyebrow that now and then frowns.
act::Any Frown() {
    // Waits before it shows, so the brow must start hidden. One round lasts 4 s, with the brow
    // seen in the last second.
    return act::forever(act::sequence(act::delay(3.0), act::show(), act::delay(1.0), act::hide()));
}
}  // namespace

// The layer is put into the scene first and built afterwards by BuildFrame. The constructor only
// hands the rules to the base, so a View4 that was made but not built has no sprites.
std::unique_ptr<Scene> View4::createScene() {
    auto scene = Scene::create();
    auto* layer = scene->addChild(std::unique_ptr<View4>(new View4()));
    layer->BuildFrame();
    return scene;
}

View4::View4() : TreatmentLevel(Level4Rules()) {}

// --- building -------------------------------------------------------------------------------------

void View4::BuildLayout() {
    // The order of these calls is the drawing order among sprites of equal depth, so moving a call
    // changes what covers what. The sprites must also exist before RegisterTools, which passes
    // their pointers on by value.
    MakeScene();
    MakeGermShade();
    MakeTools();
    // Over the tray, so that the tray does not cut into the pop-up; its card leaves the tray's tool in view.
    MakeGermPopup();
    MakeHeldTools();
    MakeBonePopup();
    // The tray is made at x 1478, beyond the right edge, and comes to rest at 578. That is why the
    // swaps of the first two steps send it 900 to the right, while the later ones use 500 to the
    // left.
    ComeIn(Tray, {-900, 0});
    RegisterTools();
}

// Makes both views of the leg, the whole one and the hidden close-up, plus the dressings. Things
// that appear at once start invisible, and things that fade in start at opacity 0; the two are not
// interchangeable, because a fade does not make an invisible sprite visible.
void View4::MakeScene() {
    Background = Gen.GetSprite(this, 1, "QRV_120521_V4BG.png", {384, 512});
    const bool second = CHARACTER_NO == 2;
    Leg = Gen.GetSprite(this, 1, second ? "QRV_120521_V4Leg2.png" : "QRV_120521_V4Leg1.png", {384, 512});
    LegDust = Gen.GetSprite(this, 1, "QRV_120521_V4LegDust.png", {384, 512});
    auto drops = ParticleSystem::create("QRV_120521_V3_waterDropsP.plist");
    drops->setPosition({216, 590});
    drops->setVisible(false);
    WaterDrops = addChild(std::move(drops));

    // The nail, the sores and the water lines are children of the close-up, so showing or hiding
    // this one sprite switches them together. Their positions are in its own coordinates, not the
    // layer's.
    ZLeg = Gen.GetSprite(this, 1, second ? "QRV_120521_V4ZLeg2.png" : "QRV_120521_V4ZLeg1.png", {389, 511});
    ZLeg->setVisible(false);
    const Vec2 middle = Gen.GetCenter(ZLeg);
    ZLegShade = Gen.GetSprite(ZLeg, 1, "QRV_120521_V4ZLegShade.png", middle, -1);
    NailEx = Gen.GetSprite(ZLeg, 1, "QRV_120521_V4NailEx.png", middle);
    NailB1 = Gen.GetSprite(ZLeg, 1, "QRV_120521_V4NailB1.png", middle);
    NailGerm = Gen.GetSprite(ZLeg, 1, "QRV_120521_V4NailGerm.png", middle);
    // Faint at first. The second spray brings it up to 255, just before the germ pop-up opens.
    NailGerm->setOpacity(100);
    NailDirt = Gen.GetSprite(ZLeg, 1, "QRV_120521_V4NailDirt.png", middle);
    Nail = Gen.GetSprite(ZLeg, 1, "QRV_120521_V4Nail.png", middle);
    NailInj = Gen.GetSprite(ZLeg, 1, "QRV_120521_V4NailInj.png", middle);
    NailCut = Gen.GetSprite(ZLeg, 1, "QRV_120521_V4NailCut.png", middle);
    const Vec2 sores[3] = {{258, 748}, {342, 720}, {414, 754}};
    // Each splinter is a child of its sore, so hiding the sore hides the splinter too. The sore's
    // visibility is also the record of which splinters are still to be pulled.
    for (int k = 0; k < 3; ++k) GlassB[k] = Gen.GetSprite(ZLeg, 1, "QRV_120521_V4GlassB.png", sores[k]);
    for (int k = 0; k < 3; ++k) {
        Glass[k] =
            Gen.GetSprite(GlassB[k], 1, "QRV_120521_V4Glass.png", Gen.GetCenter(GlassB[k]) + Vec2{0, 20});
    }
    const Vec2 lines[5] = {{368, 883}, {389, 868}, {366, 850}, {366, 832}, {392, 813}};
    for (int k = 0; k < 5; ++k) {
        WaterLine[k] = Gen.GetSprite(ZLeg, 1, "QRV_120521_V4WaterLine.png", lines[k]);
        WaterLine[k]->setOpacity(0);
    }
    // The creams and the bandage are drag targets before they are shown: the handlers test for a
    // hit on the hidden sprite and reveal it afterwards. Their places therefore matter from the
    // start.
    Cream1 = Gen.GetSprite(this, 1, "QRV_120521_V4Cream1.png", {346, 479});
    Cream1->setVisible(false);
    Cream2 = Gen.GetSprite(this, 1, "QRV_120521_V4Cream2.png", {396, 696});
    Cream2->setVisible(false);
    Bandage = Gen.GetSprite(this, 1, "QRV_120521_V4Bandage.png", {396, 696});
    Bandage->setVisible(false);
    for (int k = 0; k < 5; ++k) {
        Pato[k] = Gen.GetSprite(this, 1, NumberedName("QRV_120521_V4Pato%d.png", k + 1), {336, 548});
        Pato[k]->setOpacity(0);
    }
}

// Made before the trays and tools, so it darkens the leg but leaves the tray bright. The second
// shade, in MakeBonePopup, comes after them and covers them as well.
void View4::MakeGermShade() {
    BlackBg = Gen.GetSprite(this, 1, "BlackBg.png", {384, 512});
    BlackBg->setOpacity(0);
}

// The pop-up is a layer scaled to 0, with the germs inside it. Opening and closing scale the layer
// alone, so a germ's own scale stays at 1 until it is hit, and the kill test and the hint rely on
// that.
void View4::MakeGermPopup() {
    GermPopup = addChild(Layer::create());
    GermPopup->setScale(0);
    GPopup = Gen.GetSprite(GermPopup, 1, "QRV_120521_V4GPopup.png", {384, 512});
    GPopupS = Gen.GetSprite(GermPopup, 1, "QRV_120521_V4GPopupS.png", {384, 512});
    const Vec2 places[4] = {{546, 731}, {260, 264}, {418, 480}, {214, 710}};
    for (int k = 0; k < 4; ++k) {
        Germ[k] = Gen.GetSprite(GermPopup, 1, NumberedName("QRV_120521_V4Germ%d.png", k + 1), places[k]);
    }
    // The brows' places are in the coordinates of their germ, so they move and shrink with it. The
    // germ with index 1 has two brows, which makes five for four germs.
    const struct {
        int germ;
        const char* image;
        Vec2 at;
    } brows[] = {{0, "QRV_120521_V4Germ1EB.png", {91, 98}},
                 {1, "QRV_120521_V4Germ2EB1.png", {52, 87}},
                 {1, "QRV_120521_V4Germ2EB2.png", {211, 76}},
                 {2, "QRV_120521_V4Germ3EB.png", {82, 81}},
                 {3, "QRV_120521_V4Germ4EB.png", {62, 105}}};
    for (const auto& b : brows) {
        Sprite* brow = Gen.GetSprite(Germ[b.germ], 1, b.image, b.at);
        brow->setVisible(false);
        brow->runAction(Frown());
    }
    GermMouth = Gen.GetSprite(Germ[2], 1, "QRV_120521_V4GermMouth1.png", {85, 77});
    Sprite* mouth = GermMouth;
    // The same rhythm as Frown, 3 s and then 1 s, started at the same time, so this germ's mouth
    // and brow change together.
    GermMouth->runAction(act::forever(act::sequence(
        act::delay(3.0), act::call([mouth] { mouth->setImage("QRV_120521_V4GermMouth2.png"); }),
        act::delay(1.0), act::call([mouth] { mouth->setImage("QRV_120521_V4GermMouth1.png"); }))));
    // A jump with no travel: 20 up and back down in place. These idle moves start now and run on
    // even while the pop-up is scaled to 0.
    Germ[0]->runAction(act::forever(act::jumpBy(0.5, {0, 0}, 20, 1)));
    Germ[1]->runAction(Wander({-10, 0}, {10, 0}, {20, 0}, {-20, 0}));
    Germ[2]->runAction(Wander({0, -10}, {0, 10}, {0, 20}, {0, -20}));
    Germ[3]->runAction(Wander({0, -10}, {-10, 0}, {0, 10}, {10, 0}));
}

void View4::MakeTools() {
    // Starts beyond the right edge and is brought in by TreatWound, just before the splinters. Its
    // three shards lie hidden in the dish and are shown one by one as they are dropped.
    Tray2 = Gen.GetSprite(this, 1, "QRV_120521_V4Tray2.png", {1478, 157});
    const Vec2 dish[3] = {{130, 124}, {152, 69}, {59, 89}};
    for (int k = 0; k < 3; ++k) {
        TrayGlass[k] = Gen.GetSprite(Tray2, 1, "QRV_120521_V4TrayGlass.png", dish[k]);
        TrayGlass[k]->setVisible(false);
    }
    Tray = Gen.GetSprite(this, 1, "QRV_120521_CommonTray.png", {1478, 227});
    const Vec2 onTray[15] = {{195, 94},  {191, 85},  {206, 78}, {194, 83},  {185, 143},
                             {189, 153}, {193, 85},  {186, 97}, {189, 103}, {206, 94},
                             {200, 105}, {209, 110}, {200, 84}, {191, 78},  {202, 103}};
    for (int k = 0; k < 15; ++k) {
        Tool[k] = Gen.GetSprite(Tray, 1, NumberedName("QRV_120521_V4Tool%d.png", k + 1), onTray[k]);
        // The fifteen tools share one tray and only the first is visible at the start. The swaps
        // hide the used one and show the next while the tray is out of view.
        Tool[k]->setVisible(k == 0);
    }
}

void View4::MakeHeldTools() {
    UTool1 = Gen.GetSprite(this, 1, "QRV_120521_V4UTool1.png", kParked);
    // The anchor lies near the top left of the picture, so the shower hangs down and to the right
    // of the point it is moved to.
    UTool1->setAnchorPoint({0.25f, 0.9f});
    auto spray = ParticleSystem::create("QRV_120521_V4ShowerPar.plist");
    spray->setPosition({73, 1390});
    spray->stopSystem();
    // A child of the shower, so the spray moves with it, and at depth -1, so it is drawn behind
    // it. It stays stopped until the shower is picked up.
    ShowerSpray = UTool1->addChild(std::move(spray), -1);
    UTool2 = Gen.GetSprite(this, 1, "QRV_120521_V4UTool2.png", kParked);
    UTool3 = Gen.GetSprite(this, 1, "QRV_120521_V4UTool3A1.png", kParked);
    UTool3->setRotation(30);
    UTool4 = Gen.GetSprite(this, 1, "QRV_120521_V4UTool4.png", kParked);
    UTool5 = Gen.GetSprite(this, 1, "QRV_120521_V4UTool5.png", kParked);
    UTool6 = Gen.GetSprite(this, 1, "QRV_120521_V4UTool6.png", kParked);
    UTool7 = Gen.GetSprite(this, 1, "QRV_120521_V4UTool7.png", kParked);
    UTool8 = Gen.GetSprite(this, 1, "QRV_120521_V4UTool8.png", kParked);
    // An overlay that turns opaque as the cloth rubs. Its opacity is also WipeNail's progress
    // count, so nothing else may change it before that step ends.
    UTool8Up = Gen.GetSprite(UTool8, 1, "QRV_120521_V4UTool8Up.png", Gen.GetCenter(UTool8));
    UTool8Up->setOpacity(0);
    UTool9 = Gen.GetSprite(this, 1, "QRV_120521_V4UTool9.png", kParked);
    UTool10 = Gen.GetSprite(this, 1, "QRV_120521_V4UTool10.png", kParked);
    UTool11 = Gen.GetSprite(this, 1, "QRV_120521_V4UTool11.png", kParked);
    UTool12 = Gen.GetSprite(this, 1, "QRV_120521_V4UTool12.png", kParked);
    UTool13 = Gen.GetSprite(this, 1, "QRV_120521_V4UTool13.png", kParked);
    // The same picture as the bandage on the toe. The dragged copy can so be exchanged for the
    // fixed one at the same place without a visible jump.
    HeldBandage = Gen.GetSprite(this, 1, "QRV_120521_V4Bandage.png", kParked);
    UTool14 = Gen.GetSprite(this, 1, "QRV_120521_V4UTool14.png", kParked);
    InjectMark = Gen.GetSprite(this, 1, "QRV_120521_V4UTool3Mark.png", {412, 570});
    InjectMark->setVisible(false);
}

void View4::MakeBonePopup() {
    // The X-ray and the bone pop-up are separate layers, made in this order so that the puzzle
    // opens over the X-ray, which stays open behind it until the last bone is set.
    BlackBg2 = Gen.GetSprite(this, 1, "BlackBg.png", {384, 512});
    BlackBg2->setOpacity(0);
    XrayPopup = addChild(Layer::create());
    XrayPopup->setScale(0);
    BonePop = Gen.GetSprite(XrayPopup, 1,
                            CHARACTER_NO == 2 ? "QRV_120521_V4BonePop21.png" : "QRV_120521_V4BonePop11.png",
                            {384, 212});
    BonePopupLayer = addChild(Layer::create());
    BonePopupLayer->setScale(0);
    BonePopupBg = Gen.GetSprite(BonePopupLayer, 1, "QRV_120521_V4BonePopup.png", {384, 512});
    const Vec2 loose[4] = {{593, 380}, {384, 332}, {380, 458}, {179, 384}};
    const Vec2 slots[4] = {{171, 621}, {303, 630}, {434, 631}, {591, 642}};
    for (int k = 0; k < 4; ++k) {
        LooseBone[k] =
            Gen.GetSprite(BonePopupLayer, 1, NumberedName("QRV_120521_V4Bone%d.png", k + 1), loose[k]);
    }
    // A second loop, so that the slots are drawn over all the loose bones. Slot k has the same
    // picture as loose bone k, and the shared index is what pairs them in the puzzle.
    for (int k = 0; k < 4; ++k) {
        BoneSlot[k] =
            Gen.GetSprite(BonePopupLayer, 1, NumberedName("QRV_120521_V4Bone%d.png", k + 1), slots[k]);
        BoneSlot[k]->setVisible(false);
    }
    // Made last, so that a carried bone is drawn above the pop-up. It gets no picture here; the
    // puzzle is given the name pattern for it.
    HeldBone = Gen.GetSprite(this);
}

// Uses the bones and slots made by BuildLayout as well as the frame's zone marker and tip probe,
// so it has to run after both exist.
void View4::FrameBuilt() {
    // The bar is down from the start, for the shower.
    ShowProgress();
    // Hidden probe targets in layer coordinates, one over each sore of the close-up. A sore that
    // moves in MakeScene needs its mark moved by the same amount.
    const Vec2 marks[3] = {{262, 602}, {348, 576}, {420, 610}};
    for (int k = 0; k < 3; ++k) {
        GlassMark[k] = Gen.GetSprite(this, 1, "CloseNormal.png", marks[k]);
        GlassMark[k]->setVisible(false);
    }
    BonePuzzle::Setup puzzle;
    puzzle.layer = this;
    for (int k = 0; k < 4; ++k) puzzle.pieces.push_back({LooseBone[k], BoneSlot[k]});
    puzzle.dragged = HeldBone;
    puzzle.picture = "QRV_120521_V4Bone%d.png";
    puzzle.matchSound = kBoneMatchSound;
    puzzle.probe = TipProbe;
    // The puzzle shares the level's counter, so DoneCount must be 0 when the bones begin;
    // PullSplinters sees to that. It is left at 4 afterwards, until WrapBandage clears it for the
    // plasters.
    puzzle.count = &DoneCount;
    Bones.emplace(std::move(puzzle));
    // The zone marker is also the target of three taps, each armed at its own opacity.
    AddTap(ZoneMarker, kTapSound, [this] { ZoomIn(); }, {kZoomInArmed, kZoomInArmed - 1});
    AddTap(ZoneMarker, kTapSound, [this] { OpenGermPopup(); }, {kGermPopupArmed, kGermPopupArmed - 1});
    AddTap(ZoneMarker, kTapSound, [this] { OpenBonePopup(); }, {kBonePopupArmed, kBonePopupArmed - 1});
}

// The held uses and what touch-began looks at, each in its fixed order.
void View4::RegisterTools() {
    // Rows must stand in the order of the DragId values, because drag(id) finds an entry by that
    // number. The assert checks each row in debug builds. A row without a probe offset belongs to
    // a handler that tests the held sprite itself, while the others test TipProbe.
    auto add = [this]([[maybe_unused]] DragId id, Sprite* held, Sprite* home, int step,
                      std::optional<Vec2> probe, void (View4::*onMove)()) {
        [[maybe_unused]] const int added =
            AddDrag(held, home, step, probe, [this, onMove] { (this->*onMove)(); });
        assert(added == id);
    };
    // clang-format off
    //  drag              held         home       step  TipProbe at p +    while dragged
    add(ShowerDrag,      UTool1,      Tool[0],   0,    Vec2{-192, -42},   &View4::WashLeg);
    add(TowelDrag,       UTool2,      Tool[1],   1,    Vec2{0, 0},        &View4::DryLeg);
    add(InjectionDrag,   UTool3,      Tool[2],   3,    std::nullopt,      &View4::Inject);
    add(ScraperDrag,     UTool4,      Tool[3],   4,    Vec2{100, 0},      &View4::ScrapeDirt);
    add(SprayDrag,       UTool5,      Tool[4],   5,    std::nullopt,      &View4::SprayNail);
    add(SecondSprayDrag, UTool6,      Tool[5],   6,    std::nullopt,      &View4::SprayNailAgain);
    add(GermKillerDrag,  UTool7,      Tool[6],   8,    Vec2{-178, -7},    &View4::KillGerms);
    add(ClothDrag,       UTool8,      Tool[7],   9,    Vec2{0, 0},        &View4::WipeNail);
    add(RollOnDrag,      UTool9,      Tool[8],   10,   std::nullopt,      &View4::TreatWound);
    add(TweezersDrag,    UTool10,     Tool[9],   11,   Vec2{-114, -51},   &View4::PullSplinters);
    add(ScannerDrag,     UTool11,     Tool[10],  13,   Vec2{0, 100},      &View4::ScanToe);
    add(FirstCreamDrag,  UTool12,     Tool[11],  16,   Vec2{-100, 0},     &View4::CreamBone);
    add(SecondCreamDrag, UTool13,     Tool[12],  17,   Vec2{130, 0},      &View4::CreamNail);
    add(BandageDrag,     HeldBandage, Tool[13],  18,   Vec2{0, 0},        &View4::WrapBandage);
    add(PlastersDrag,    UTool14,     Tool[14],  19,   Vec2{0, 0},        &View4::BringPlasters);
    // A bone has no tray tool to go home to, hence the null pointer. It is picked up through
    // TakeBone and not through AddPickUp.
    add(BoneDrag,        HeldBone,    nullptr,   15,   Vec2{0, 0},        &View4::SetBone);
    // clang-format on

    // The shower sprays and plays its loop while held, and its rub area grows; so does the towel's.
    drag(ShowerDrag).onPickUp = [this] {
        ShowerSpray->resetSystem();
        RubLoop->Start(kShowerSound);
        ZoneMarker->setScale(4);
    };
    drag(ShowerDrag).onRelease = [this] { ShowerSpray->stopSystem(); };
    drag(TowelDrag).onPickUp = [this] { ZoneMarker->setScale(4); };
    // Step 12 is reached only by letting go of the tweezers while they hold a splinter. The normal
    // course goes from 11 straight to 13.
    KeepWhileHolding(TweezersDrag, &Holding, kTweezersRest, 12);
    // A bone let go flies back to where it lay.
    drag(BoneDrag).returnsHome = false;
    // Bones is looked up when the release happens, not now, since FrameBuilt fills it only after
    // this registration.
    drag(BoneDrag).onRelease = [this] { Bones->Return(); };

    const DragId trayDrags[15] = {ShowerDrag,      TowelDrag,       InjectionDrag,  ScraperDrag,
                                  SprayDrag,       SecondSprayDrag, GermKillerDrag, ClothDrag,
                                  RollOnDrag,      TweezersDrag,    ScannerDrag,    FirstCreamDrag,
                                  SecondCreamDrag, BandageDrag,     PlastersDrag};
    // The array follows the tray order, so trayDrags[k] has to be the use of Tool[k].
    for (int k = 0; k < 15; ++k) AddPickUp(Tool[k], trayDrags[k]);
    // The tweezers have a second pick-up: in step 12 they lie on the leg and are taken from there,
    // not from the tray.
    AddPickUp(UTool10, TweezersDrag);
    // The plaster roll is dragged into place in step 19 and then stays there as a button for step
    // 20.
    AddTap(UTool14, kTapSound, [this] { Plaster(); });
    AddTouchTest([this](Vec2 p) { return TakeBone(p); });
}

// --- arming ---------------------------------------------------------------------------------------

TreatmentLevel::Arming View4::ArmZoneTap(Vec2 at, unsigned char opacity) const {
    // The marker is one sprite with three tap actions, so the opacity set here decides which of
    // them answers. The same point serves as hint and as zone.
    Arming a = ArmAll({ZoneMarker}, {Hint::Kind::Tap, at, {}, {}}, opacity);
    a.zone = at;
    return a;
}

std::optional<TreatmentLevel::Arming> View4::StepArming(int step) {
    // Tool numbers here and in the swap helpers count from 1, as in the picture names, so tool 4
    // is Tool[3]. The hint points at the place that the zone marker is set to.
    auto toZone = [this](int tool, Vec2 zone) {
        return ArmTool(Tool[tool - 1], MoveHint(Tool[tool - 1], zone), zone);
    };
    // For steps whose hand-over tests a sprite and not the marker: the hint leads to the target
    // sprite, and the zone only says where the marker is put.
    auto toSprite = [this](int tool, Node* target, Vec2 zone) {
        return ArmTool(Tool[tool - 1], MoveHint(Tool[tool - 1], target), zone);
    };
    // clang-format off
    switch (step) {
        case 0:  return toZone(1, kLegZone);
        case 1:  return toZone(2, kLegZone);
        case 2:  return ArmZoneTap(kToeZone, kZoomInArmed);
        case 3:  return toSprite(3, InjectMark, kLegZone);
        case 4:  return toZone(4, kDirtZone);
        case 5:  return toZone(5, kNailZone);
        case 6:  return toZone(6, kNailZone);
        case 7:  return ArmZoneTap(kNailZone, kGermPopupArmed);
        case 8: {
            // Finds the first germ not yet hit. The exact comparison works because a germ keeps
            // scale 1 until KillGerm sets 0.9. With none left, the step is armed without a hint.
            Sprite* const* germ = std::find_if(std::begin(Germ), std::end(Germ),
                                               [](const Sprite* g) { return g->scale() == 1.0f; });
            // The germs are zapped inside the pop-up's card: the hand stays on it.
            Arming a = ArmTool(Tool[6], germ != std::end(Germ) ? MoveHint(Tool[6], *germ) : Hint{}, kNailZone);
            a.card = GPopup;
            return a;
        }
        case 9:  return toZone(8, kNailZone);
        case 10: return toZone(9, kWoundZone);
        case 11: {
            // Each splinter is taken at its mark.
            Sprite* const* sore = std::find_if(std::begin(GlassB), std::end(GlassB),
                                               [](const Sprite* g) { return g->visible(); });
            // With no sore left, k is 3, one past the last mark. The condition in the next
            // statement keeps GlassMark[k] from being read in that case.
            const auto k = sore - std::begin(GlassB);
            return ArmTool(Tool[9], sore != std::end(GlassB) ? DoubleMoveHint(Tool[9], GlassMark[k], Tray2) : Hint{},
                           kWoundZone);
        }
        // Arms the held tweezers themselves where they lie, with a hint that covers just the
        // second half of the job, the way to the dish.
        case 12: return ArmTool(UTool10, MoveHint(UTool10, Tray2), kWoundZone);
        case 13: return toZone(11, kBoneZone);
        case 14: return ArmZoneTap(kFilmZone, kBonePopupArmed);
        // The bones still loose are armed together, so the player may take them in any order; the
        // hint shows just one of them. The step is armed again after each fit, with the placed
        // bones left out.
        case 15: {
            std::vector<Sprite*> loose;
            for (Sprite* b : LooseBone) {
                if (b->visible()) loose.push_back(b);
            }
            const auto ends = Bones->HintPoints();
            Arming a = ArmAll(loose, ends ? Hint{Hint::Kind::Move, ends->first, {}, ends->second} : Hint{});
            a.zone = kBoneZone;
            return a;
        }
        case 16: return toSprite(12, Cream1, kBoneZone);
        case 17: return toSprite(13, Cream2, kBoneZone);
        case 18: return toSprite(14, Cream2, kBoneZone);
        case 19: return toSprite(15, Cream2, kBoneZone);
        case 20: return ArmTool(UTool14, TapHint(UTool14), kBoneZone);
        default: return std::nullopt;
    }
    // clang-format on
}

// --- hand-overs -----------------------------------------------------------------------------------

void View4::SwapTools(int used, int next, int nextStep) {
    // The used tool is shown on the tray again first, so that the tray leaves with it. The
    // exchange happens while the tray is out, and the next step is armed only once it has
    // returned.
    Tool[used - 1]->setVisible(true);
    SwapTray(
        Tray, kSwap,
        [this, used, next] {
            Tool[used - 1]->setVisible(false);
            Tool[next - 1]->setVisible(true);
        },
        [this, nextStep] { GoToStep(nextStep, 0.7f); });
}

// The target is worked out when this action is built, not when it runs, so the tray has to stand
// still from the hit until the tool is home. The tool is parked before the swap begins, which
// keeps it from hanging in the air as the tray leaves.
act::Finite View4::HomeAndSwap(int used, int next, int nextStep) {
    return act::sequence(act::moveTo(0.5, InLayer(Tool[used - 1])), act::place(kParked),
                         act::call([this, used, next, nextStep] { SwapTools(used, next, nextStep); }));
}

// --- steps 0 and 1: the shower, then the towel, over the whole leg --------------------------------

void View4::WashLeg() {
    // The dirt's opacity is the progress: 255 falls by 3 per move, and the 82nd move reaches 9 and
    // ends the step. The test for less than 10 keeps any further move from ending it twice.
    if (!Hits(TipProbe, ZoneMarker) || LegDust->opacity() < 10) return;
    RubMove(kShowerRub, false);
    AddOpacity(LegDust, -3);
    if (LegDust->opacity() > 10) return;
    // Clean through: no faint ghost of the dirt is left over the close-up.
    LegDust->setOpacity(0);
    WaterDrops->setVisible(true);
    EndDrag(ShowerDrag);
    StopRubSound();
    ZoneMarker->setScale(3);
    CompleteProgress(true);
    Cheer(ZoneMarker->position());
    ShowerSpray->stopSystem();
    PutBack(UTool1, Tool[0], [this] {
        SwapTray(
            Tray, {{900, 0}},
            [this] {
                Tool[0]->setVisible(false);
                Tool[1]->setVisible(true);
            },
            [this] { GoToStep(1, 0.7f); });
    });
}

// Nothing on the leg changes gradually here, so accepted moves are counted in DoneCount instead.
// It is cleared at the end because the germs are counted with it next.
void View4::DryLeg() {
    if (!Hits(TipProbe, ZoneMarker)) return;
    ++DoneCount;
    RubMove(kTowelRub, false);
    if (DoneCount < kTowelMoves) return;
    WaterDrops->setVisible(false);
    EndDrag(TowelDrag);
    StopRubSound();
    ZoneMarker->setScale(3);
    CompleteProgress();
    DoneCount = 0;
    Cheer(ZoneMarker->position());
    PutBack(UTool2, Tool[1], [this] {
        // The tray leaves to the right and waits on the left, to come in with the close-up.
        TraySwap out{{900, 0}};
        out.staysOut = true;
        SwapTray(
            Tray, out,
            [this] {
                Tool[1]->setVisible(false);
                Tool[2]->setVisible(true);
            },
            [this] {
                // The tray is put at x -320, on the other side. ZoomIn then brings it in by 500 to
                // x 180, its resting place for the remaining steps, from which a swap of -500
                // takes it out again. It also sits lower now, at y 157 and not 227.
                Tray->setPosition(-320, 157);
                GoToStep(2, 0.7f);
            });
    });
}

// --- step 2: the close-up of the toe --------------------------------------------------------------

void View4::ZoomIn() {
    Leg->setVisible(false);
    ZLeg->setVisible(true);
    ComeIn(Tray, {500, 0});
    GoToStep(3, 0.7f);
}

// --- steps 3 to 6: the injection, the scraper and the two sprays ----------------------------------

void View4::Inject() {
    // Tests the syringe's own sprite against the mark, which is still hidden at this point and is
    // shown only once the needle is in place.
    if (!Hits(UTool3, InjectMark)) return;
    EndDrag(InjectionDrag);
    std::vector<std::string> frames;
    for (int k = 1; k <= 6; ++k) frames.push_back(NumberedName("QRV_120521_V4UTool3A%d.png", k));
    UTool3->runAction(act::sequence(
        act::moveTo(0.5, {528, 763}), act::call([this, frames] {
            InjectMark->setVisible(true);
            PlaySound(kInjectionSound);
            // Runs beside the outer sequence. Six frames of 0.3 s make 1.8 s, the same as the
            // outer wait, so the syringe does not start home in mid-animation.
            UTool3->runAction(act::sequence(act::animate(frames, 0.3),
                                            act::call([this] { InjectMark->setVisible(false); })));
        }),
        act::delay(1.8), act::moveTo(0.5, InLayer(Tool[2])), act::place(kParked), act::call([this] {
            Tool[2]->setImage("QRV_120521_V4Tool31.png");
            SwapTools(3, 4, 4);
        })));
}

void View4::ScrapeDirt() {
    if (!Hits(TipProbe, ZoneMarker)) return;
    EndDrag(ScraperDrag);
    // Timed to the scraper: it needs 0.5 s to arrive and then makes two strokes of 0.5 s, so the
    // dirt has gone at 1.5 s, when the last stroke ends.
    NailDirt->runAction(act::sequence(act::delay(0.5), act::fadeOut(1.0)));
    // The two moves cancel out, so the stroke can be repeated without the scraper wandering off.
    auto stroke = act::sequence(act::call([] { PlaySound(kTapSound); }), act::moveBy(0.25, {30, 0}),
                                act::moveBy(0.25, {-30, 0}));
    UTool4->runAction(
        act::sequence(act::moveTo(0.5, {239, 690}), act::times(std::move(stroke), 2), HomeAndSwap(4, 5, 5)));
}

void View4::SprayNail() {
    if (!Hits(UTool5, ZoneMarker)) return;
    EndDrag(SprayDrag);
    // The lines wait 0.5 s for the can to arrive and then appear over the 1.3 s during which it
    // sprays. The second spray uses the same timing to fade them out again.
    for (Sprite* line : WaterLine) line->runAction(act::sequence(act::delay(0.5), act::fadeIn(1.3)));
    UTool5->runAction(
        act::sequence(act::moveTo(0.5, {495, 554}), act::call([this] {
                          UTool5->setImage("QRV_120521_V4UTool51.png");
                          PlaySound(kSpraySound);
                          Gen.PlayParAny(UTool5, "QRV_120521_V4SpreyPar.plist", {16, 316}, true, 1, 1.0f, 0);
                      }),
                      act::delay(1.3), act::call([this] { UTool5->setImage("QRV_120521_V4UTool5.png"); }),
                      HomeAndSwap(5, 6, 6)));
}

void View4::SprayNailAgain() {
    if (!Hits(UTool6, ZoneMarker)) return;
    EndDrag(SecondSprayDrag);
    for (Sprite* line : WaterLine) line->runAction(act::sequence(act::delay(0.5), act::fadeOut(1.3)));
    NailGerm->runAction(act::sequence(act::delay(0.5), act::fadeTo(1.3, 255)));
    UTool6->runAction(act::sequence(
        act::moveTo(0.5, {299, 565}), act::call([this] {
            UTool6->setImage("QRV_120521_V4UTool61.png");
            PlaySound(kSpraySound);
            Gen.PlayParAny(UTool6, "QRV_120521_V4SpreyPar2.plist", {124, 286}, true, 1, 1.0f, 0);
        }),
        act::delay(1.3), act::call([this] { UTool6->setImage("QRV_120521_V4UTool6.png"); }),
        act::moveTo(0.5, InLayer(Tool[5])), act::place(kParked), act::call([this] {
            // The tray goes and stays away while the germ pop-up opens.
            Tool[5]->setVisible(true);
            // A copy of the usual swap that does not come back in. The tray waits at the left with
            // the germ tool already on it, and OpenGermPopup brings it in.
            TraySwap out = kSwap;
            out.staysOut = true;
            SwapTray(
                Tray, out,
                [this] {
                    Tool[5]->setVisible(false);
                    Tool[6]->setVisible(true);
                },
                [this] { GoToStep(7, 0.7f); });
        })));
}

// --- steps 7 and 8: the germ pop-up ---------------------------------------------------------------

void View4::OpenGermPopup() {
    BlackBg->runAction(act::fadeIn(0.5));
    GermPopup->runAction(
        act::sequence(act::call([] { PlaySound(kZoomOut); }), act::backOut(act::scaleTo(0.5, 1))));
    ComeIn(Tray, {500, 0}, 0.7f);
    GoToStep(8, 1.3f);
}

void View4::KillGerms() {
    // There is no break, so one move can hit two germs that overlap. Germs already hit are skipped
    // by their scale, and after the fourth no germ is left that could match.
    for (int i = 0; i < 4; ++i) {
        if (!Hits(TipProbe, Germ[i]) || Germ[i]->scale() != 1.0f) continue;
        KillGerm(i);
    }
}

void View4::KillGerm(int i) {
    Sprite* germ = Germ[i];
    // Shrinking already, so that it is not hit again.
    germ->setScale(0.9f);
    PlaySound(kGermKillSound);
    germ->runAction(act::backIn(act::scaleTo(0.25, 0)));
    // Closing starts before the splash is placed, but it first puts the tool back and sends the
    // tray out. The pop-up is still at full size when the germ's place is read on the next lines.
    if (++DoneCount == 4) CloseGermPopup();
    const Vec2 at = InLayer(germ);
    // Made at scale 0, then grown to 1 and shrunk again. It belongs to the level's layer and not
    // to the germ, which is shrinking to nothing itself.
    Sprite* splash = Gen.GetSprite(this, 0, "QRV_120521_V4GermPar.png", at);
    splash->runAction(act::sequence(act::backOut(act::scaleTo(0.25, 1)), act::backIn(act::scaleTo(0.25, 0))));
    Cheer(at);
}

// Runs strictly in turn: tool back, tray out, pop-up closed, tray in with the cloth, step 9. The
// germs on the nail are hidden at once, while the pop-up still covers them.
void View4::CloseGermPopup() {
    NailGerm->setVisible(false);
    EndDrag(GermKillerDrag);
    DoneCount = 0;
    PutBack(UTool7, Tool[6], [this] {
        TraySwap out = kSwap;
        out.staysOut = true;
        SwapTray(
            Tray, out,
            [this] {
                Tool[6]->setVisible(false);
                Tool[7]->setVisible(true);
            },
            [this] {
                BlackBg->runAction(act::fadeOut(0.5));
                GermPopup->runAction(act::sequence(
                    act::call([] { PlaySound(kZoomIn); }), act::backIn(act::scaleTo(0.5, 0)),
                    act::call([this] {
                        ShowProgress();
                        Slide(Tray, {500, 0}, kEntrySound, Ease::BackIn, 0, [this] { GoToStep(9, 0.4f); });
                    })));
            });
    });
}

// --- steps 9 and 10: the cloth wipes the nail, the roll-on treats the sore ------------------------

void View4::WipeNail() {
    // The overlay's opacity counts the rub: it grows by 2 from 0, so move 122 gives 244 and goes
    // on, and move 123 gives 246 and ends the step. From then on the first test turns further
    // moves away.
    if (!Hits(TipProbe, ZoneMarker) || UTool8Up->opacity() > 245) return;
    RubMove(kClothRub, false);
    AddOpacity(UTool8Up, 2);
    if (UTool8Up->opacity() < 245) return;
    EndDrag(ClothDrag);
    StopRubSound();
    CompleteProgress();
    NailB1->setImage("QRV_120521_V4NailB.png");
    Cheer(ZoneMarker->position());
    PutBack(UTool8, Tool[7], [this] { SwapTools(8, 9, 10); });
}

void View4::TreatWound() {
    if (!Hits(UTool9, ZoneMarker)) return;
    EndDrag(RollOnDrag);
    // Fades for 1.5 s after a wait of 0.5 s, the time the roll-on takes to arrive, so the cheer
    // comes as the tool sets off home.
    NailInj->runAction(act::sequence(act::delay(0.5), act::fadeOut(1.5),
                                     act::call([this] { Cheer(ZoneMarker->position()); })));
    UTool9->runAction(act::sequence(act::moveTo(0.5, {401, 787}), act::call([] { PlaySound(kRollSound); }),
                                    act::delay(1.5), act::moveTo(0.5, InLayer(Tool[8])), act::place(kParked),
                                    act::call([this] {
                                        // The dish has to be on the screen for the next step,
                                        // since the splinters are dropped by a hit on it.
                                        ComeIn(Tray2, {-900, 0}, 0.9f);
                                        Holding = false;
                                        SwapTools(9, 10, 11);
                                    })));
}

// --- steps 11 and 12: the three splinters into the dish -------------------------------------------

void View4::PullSplinters() {
    // Either takes a splinter or drops the held one. Holding allows just one at a time and also
    // stops the drop from counting again in the later rounds of this loop, where the probe is
    // still over the dish.
    for (int i = 0; i < 3; ++i) {
        if (Hits(TipProbe, GlassMark[i]) && !Holding && GlassB[i]->visible()) {
            Holding = true;
            // Counts from 1. The drop uses it to show the matching shard in the dish, so the
            // second splinter pulled from sore 3 still lands as shard 3.
            HeldPiece = i + 1;
            PlaySound(kPluckerSound);
            GlassB[i]->setVisible(false);
            UTool10->setImage("QRV_120521_V4UTool101.png");
        } else if (Hits(TipProbe, Tray2) && Holding) {
            ++DoneCount;
            Holding = false;
            PlaySound(kPluckerSound);
            TrayGlass[HeldPiece - 1]->setVisible(true);
            UTool10->setImage("QRV_120521_V4UTool10.png");
            Cheer(Tray2->position());
            if (DoneCount < 3) continue;
            EndDrag(TweezersDrag);
            DoneCount = 0;
            PutBack(UTool10, Tool[9], [this] {
                Leave(Tray2, {900, 0}, Ease::BackIn, 0.2f);
                // Goes on to 13, because 12 exists only for tweezers left lying with a splinter.
                SwapTools(10, 11, 13);
            });
            return;
        }
    }
}

// --- steps 13 to 15: the X-ray, the bone pop-up and its four bones --------------------------------

void View4::ScanToe() {
    // The scanner never returns to the tray. It holds still for the 0.5 s in which the X-ray opens
    // and then moves 800 to the left, from x 339 to -461, out of view.
    if (!Hits(TipProbe, ZoneMarker)) return;
    EndDrag(ScannerDrag);
    UTool11->runAction(act::sequence(
        act::moveTo(0.5, {339, 355}), act::call([this] {
            BlackBg2->runAction(act::fadeIn(0.5));
            XrayPopup->runAction(act::sequence(
                act::call([] { PlaySound(kZoomIn); }), act::backOut(act::scaleTo(0.5, 1)), act::call([this] {
                    // The cream tube is put on the tray once it is out. The tray stays away during
                    // the puzzle, and BoneSet brings it back with this tool ready.
                    Leave(Tray, {-500, 0}, Ease::BackIn, 0, [this] { Tool[11]->setVisible(true); });
                    GoToStep(14, 0.7f);
                })));
        }),
        act::delay(0.5), act::moveBy(0.5, {-800, 0})));
}

void View4::OpenBonePopup() {
    BonePopupLayer->runAction(
        act::sequence(act::call([] { PlaySound(kZoomIn); }), act::backOut(act::scaleTo(0.5, 1))));
    GoToStep(15, 0.7f);
}

// Does by hand what a normal pick-up does: checks the lock, marks the piece used, clears the hint,
// locks further touches and turns the drag on. It returns true only if a bone was taken; PieceAt
// gives 0 for a miss and otherwise a number from 1.
bool View4::TakeBone(Vec2 p) {
    if (TouchLock) return false;
    const int k = Bones->PieceAt(p, kArmed);
    if (k == 0) return false;
    PlaySound(kTapSound);
    LooseBone[k - 1]->setOpacity(kUsed);
    HeldPiece = k;
    ClearHint();
    TouchLock = true;
    Bones->Take(k, p);
    drag(BoneDrag).on = true;
    return true;
}

void View4::SetBone() {
    // The drag goes on until the piece fits. If it is let go before that, the drag's release hook
    // sends it back to where it lay.
    if (Bones->TryFit([this](int count) { BoneSet(count); })) EndDrag(BoneDrag);
}

void View4::BoneSet(int count) {
    // Fewer than four bones set: the same step is armed again for the rest.
    if (count != 4) {
        GoToStep(15, 0.5f);
        return;
    }
    BonePopupLayer->runAction(act::sequence(
        act::call([] { PlaySound(kZoomOut); }), act::backIn(act::scaleTo(0.5, 0)), act::call([this] {
            // Changed while the puzzle has just closed and the X-ray is in view again, so the
            // player sees the set bones for 0.2 s before the X-ray closes too. The first digit in
            // the name is the character and the second the state.
            BonePop->setImage(CHARACTER_NO == 2 ? "QRV_120521_V4BonePop22.png"
                                                : "QRV_120521_V4BonePop12.png");
        }),
        act::delay(0.2), act::call([this] {
            BlackBg2->runAction(act::fadeOut(0.5));
            XrayPopup->runAction(act::sequence(act::call([] { PlaySound(kZoomOut); }),
                                               act::backIn(act::scaleTo(0.5, 0)), act::call([this] {
                                                   ComeIn(Tray, {500, 0});
                                                   GoToStep(16, 0.5f);
                                               })));
        })));
}

// --- steps 16 to 20: two creams, the bandage and five plasters ------------------------------------

void View4::CreamBone() {
    // The cream is the target while hidden and becomes visible only after the tube has moved to
    // its fixed place, so the result looks the same wherever in the target the tube was held.
    if (!Hits(TipProbe, Cream1)) return;
    EndDrag(FirstCreamDrag);
    UTool12->runAction(act::sequence(act::moveTo(0.5, {532, 468}), act::call([this] {
                                         UTool12->setImage("QRV_120521_V4UTool121.png");
                                         PlaySound(kCreamDropSound);
                                         Cream1->setVisible(true);
                                     }),
                                     act::delay(0.2), act::call([this] {
                                         UTool12->setImage("QRV_120521_V4UTool12.png");
                                         Cheer(Cream1->position());
                                     }),
                                     HomeAndSwap(12, 13, 17)));
}

void View4::CreamNail() {
    if (!Hits(TipProbe, Cream2)) return;
    EndDrag(SecondCreamDrag);
    UTool13->runAction(act::sequence(act::moveTo(0.5, {217, 710}), act::call([this] {
                                         UTool13->setImage("QRV_120521_V4UTool131.png");
                                         PlaySound(kCreamDropSound);
                                         Cream2->setVisible(true);
                                     }),
                                     act::delay(0.2), act::call([this] {
                                         UTool13->setImage("QRV_120521_V4UTool13.png");
                                         Cheer(Cream2->position());
                                     }),
                                     HomeAndSwap(13, 14, 18)));
}

void View4::WrapBandage() {
    if (!Hits(TipProbe, Bandage)) return;
    EndDrag(BandageDrag);
    // Parking the carried copy and showing the fixed bandage follow each other directly, so the
    // toe is not seen bare in between.
    HeldBandage->runAction(
        act::sequence(act::moveTo(0.5, Bandage->position()), act::place(kParked), act::call([this] {
                          Bandage->setVisible(true);
                          PlaySound(kBandageSound);
                          Cheer(Bandage->position());
                          Tool[13]->setVisible(true);
                          // The same exchange as SwapTools, written out because DoneCount has to
                          // be cleared before the plasters. It still holds the 4 of the bones, and
                          // Plaster uses it as an index.
                          SwapTray(
                              Tray, kSwap,
                              [this] {
                                  Tool[13]->setVisible(false);
                                  Tool[14]->setVisible(true);
                              },
                              [this] {
                                  DoneCount = 0;
                                  GoToStep(19, 0.7f);
                              });
                      })));
}

void View4::BringPlasters() {
    // The second cream lies at the same point as the bandage, so this is a hit on the bandaged
    // toe.
    if (!Hits(TipProbe, Cream2)) return;
    EndDrag(PlastersDrag);
    // The roll is not parked: it stays here to be tapped. The 0.7 s before step 20 outlast its 0.5
    // s move, so it is at rest when it is armed.
    UTool14->runAction(act::moveTo(0.5, {293, 685}));
    GoToStep(20, 0.7f);
}

void View4::Plaster() {
    // Takes the old value, so five taps give 0 to 4. The value indexes Pato, which has five
    // entries, and for the first four taps also kPlasterTaps.
    const int tap = DoneCount++;
    PlaySound(kPlasterSound);
    Pato[tap]->runAction(act::fadeIn(0.35));
    if (tap < 4) {
        UTool14->runAction(act::sequence(act::moveTo(0.25, kPlasterTaps[tap].out),
                                         act::moveTo(0.25, kPlasterTaps[tap].back)));
        // The two moves take 0.5 s together, so the roll is back at rest when it is armed again at
        // 0.6 s.
        GoToStep(20, 0.6f);
        return;
    }
    // The fifth tap arms nothing more. The roll goes home, the tray leaves with it, and only when
    // the tray is out is the level reported complete.
    UTool14->runAction(act::sequence(act::moveTo(0.25, kLastPlasterOut), act::moveTo(0.25, InLayer(Tool[14])),
                                     act::place(kParked), act::call([this] {
                                         Tool[14]->setVisible(true);
                                         Leave(Tray, {-500, 0}, Ease::BackIn, 0, [this] { LevelComplete(); });
                                     })));
}
