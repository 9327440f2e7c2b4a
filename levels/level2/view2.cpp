/*
 * Plays a leg treatment as a chain of numbered steps from 0 to 22, with a shooting close-up
 * between steps 15 and 16. StepArming describes what is armed at a step, and the drag table and
 * taps set up in RegisterTools lead touches to the handlers. A typical drag handler returns while
 * its tool is off target, then ends the drag, queues the animations and calls GoToStep. When a
 * tool is finished, PutAway sends it back and SilentSwap exchanges the tray's contents out of
 * view. DoneCount is shared by the steps as their count of finished sub-targets, so it must be
 * back at zero before the next counting step begins.
 */
#include "levels/level2/view2.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <string>

#include "app/globals.h"
#include "app/sound.h"
#include "engine/scene/layer.h"
#include "engine/scene/particle_system.h"
#include "engine/scene/progress_bar.h"
#include "engine/scene/sprite.h"
#include "toolkit/asset_names.h"
#include "toolkit/generator_class2.h"

using namespace eng;

namespace {
constexpr std::string_view kScissorSound = "QRV_120521_V2ScissorSfx.mp3";
constexpr std::string_view kPluckerSound = "QRV_120521_V1PluckerSnd.mp3";
constexpr std::string_view kSpraySound = "QRV_120521_V2SpraySingleSfx.mp3";
constexpr std::string_view kSprayLoop = "QRV_120521_V2SpraySnd.mp3";
constexpr std::string_view kPimpleSound = "QRV_120521_V1PimpleSFX.mp3";
constexpr std::string_view kCreamDropSound = "QRV_120521_V1CreamDropSFX.mp3";
constexpr std::string_view kCreamRubSound = "QRV_120521_V1creamRubSFX.mp3";
constexpr std::string_view kInjectionSound = "QRV_120521_V2InjectionSnd.mp3";
constexpr std::string_view kStitchSound = "QRV_120521_V1Stichsnd.mp3";
constexpr std::string_view kBandageSound = "QRV_120521_V2BandageSnd.mp3";
constexpr std::string_view kPatchSound = "QRV_120521_V1PatoSFX.mp3";
constexpr std::string_view kCannonSound = "QRV_120521_V2MiniCannonSnd.mp3";

// The tray comes and goes by this much; the shard dish by the smaller amount.
constexpr Vec2 kTrayOut{900, 0};
// Each pair of offsets cancels out, so the tray and the dish come back to the same place however
// often they move. The tray is built at x 1478 and rests at 1478 - 900 = 578; the dish goes from
// -388 to 112.
constexpr Vec2 kTrayIn{-900, 0};
constexpr Vec2 kDishIn{500, 0};
constexpr Vec2 kDishOut{-500, 0};
// The pimple tool's jar rises into view below the leg and sinks again.
constexpr Vec2 kBottleUp{0, 900};
// Where the plucker is left lying with a shard, and where the dipped tool waits over the container.
constexpr Vec2 kPluckerRest{541, 442};
constexpr Vec2 kOverContainer{551, 480};
// These two points are handed to ArmTool for steps 12 and 13. DipTool then tests the tip against
// ZoneMarker, while CleanWound tests it against CutBack itself.
constexpr Vec2 kContainerZone{555, 397};
constexpr Vec2 kWoundZone{208, 462};

// Rub amounts per accepted move: about 100 % over a step's full count.
const TreatmentLevel::Rub kRashRub{kSprayLoop, 0.52f, 2.0f, 1.2f};
// The first number goes with the opacity taken off per move. Going down from 255 by 4, the wound
// falls below 11 on move 62, and 62 x 1.56 is about 97. The three rashes need 186 moves at 0.52,
// and the cream, at 2 per move, needs 123 at 0.78. Change a fade step and its rub amount together.
const TreatmentLevel::Rub kWoundRub{kCreamRubSound, 1.56f, 5.94f, 7.2f};
const TreatmentLevel::Rub kCreamRub{kCreamRubSound, 0.78f, 2.97f, 3.6f};

// The dipped tool lies turned on the wound while in use and upright otherwise.
constexpr float kDippedTurn = 90;

// A germ in the wound, small, with its own slower loops than the close-up's.
void Blink(Sprite* lid) {
    // The lid has to start hidden because the loop begins with its delay. One cycle lasts four
    // seconds: three with the eye open, one with the lid shown.
    lid->setVisible(false);
    lid->runAction(act::forever(act::sequence(act::delay(3.0), act::show(), act::delay(1.0), act::hide())));
}

TreatmentLevel::Rules Level2Rules() {
    TreatmentLevel::Rules r;
    r.firstArmDelay = 0.75f;
    r.tipProbeScale = 1.0f;
    // Inject writes this 3 back by hand after the syringe has enlarged the marker to 4, so the two
    // numbers must stay equal.
    r.zoneMarkerScale = 3.0f;
    r.probeZ = 200;
    r.nextDisablesInput = false;
    r.moreGamesGated = false;
    return r;
}
}  // namespace

std::unique_ptr<Scene> View2::createScene() {
    auto scene = Scene::create();
    scene->addChild(create());
    return scene;
}

// BuildFrame runs after the constructor has finished. A virtual call made while the base class is
// still being constructed would not yet reach View2's overrides.
std::unique_ptr<View2> View2::create() {
    std::unique_ptr<View2> layer(new View2());
    layer->BuildFrame();
    return layer;
}

View2::View2() : TreatmentLevel(Level2Rules()) {}

// The first band whose upToX is not below p.x gives the sideways shift, limits included; right of
// 634 the shift stays 400. For p = (200, 500) the bands 134 and 186 are passed, 304 matches with
// -200, and the result is (0, 1300).
Vec2 View2::ShotTarget(Vec2 p) {
    // 800 above the point and further aside the further aside it was aimed, so that the bullet's path from
    // the gun passes close to the point.
    struct Band {
        float upToX;
        float dx;
    };
    // Keep the bands sorted by rising upToX, since the loop stops at the first match. With 480 in
    // front, all points up to 480 would get no shift at all.
    constexpr Band kBands[] = {{134, -400}, {186, -300}, {304, -200}, {480, 0}, {634, 300}};
    float dx = 400;
    for (const Band& b : kBands) {
        if (p.x <= b.upToX) {
            dx = b.dx;
            break;
        }
    }
    return p + Vec2{dx, 800};
}

// --- building -------------------------------------------------------------------------------------

void View2::BuildLayout() {
    Background = Gen.GetSprite(this, 1, "QRV_120521_V2BG.png", {384, 512});
    Leg = Gen.GetSprite(this, 1, CHARACTER_NO == 2 ? "QRV_120521_V2Leg2.png" : "QRV_120521_V2Leg1.png",
                        {384, 512});
    MakeWound();
    MakeMarks();
    MakeTray();
    MakeHeldTools();
    // Waits far below the canvas. PimpleToolToPimple raises it by 900, from y -1055 to -155, and
    // PressPimple lowers it again after the third pimple.
    Bottle = Gen.GetSprite(this, 1, "QRV_120521_V1UTool3Bottle.png", {566, -1055});
    MakeCloseUp();
    // Must come last: the table stores the sprite pointers as they are at this moment, so tools
    // made afterwards would be registered as null.
    RegisterTools();
}

// The parts of the open wound are children of CutBack, so Stitch can make the whole wound vanish
// by hiding that one sprite. The stitches, creams, bandage and patches belong to the layer instead
// and stay visible after that.
void View2::MakeWound() {
    CutBack = Gen.GetSprite(this, 1, "QRV_120521_V2BCutBck.png", {205, 448});
    const Vec2 mid = Gen.GetCenter(CutBack);
    CutPurple = Gen.GetSprite(CutBack, 1, "QRV_120521_V2BCutPurple.png", mid, -1);
    CutLiquid = Gen.GetSprite(CutBack, 1, "QRV_120521_V2BCutLiq.png", mid, -1);
    // Starts at zero because CleanWound gives the liquid 4 for each 4 it takes from CutPurple, so
    // that one fades into the other.
    CutLiquid->setOpacity(0);
    CutCell = Gen.GetSprite(CutBack, 1, "QRV_120521_V2BCutCell.png", mid);
    CutBone = Gen.GetSprite(CutBack, 1, "QRV_120521_V2BCutBone.png", mid);
    CutGerm2 = Gen.GetSprite(CutBack, 0.35f, "QRV_120521_V2Germ2.png", {46, 165});
    CutGerm3 = Gen.GetSprite(CutBack, 0.35f, "QRV_120521_V2Germ3.png", {74, 97});
    CutGerm3->setRotation(-20);
    Sprite* eye = Gen.GetSprite(CutGerm2, 1, "QRV_120521_V2Germ2EBA1.png", {46, 127});
    eye->runAction(
        act::forever(act::animate({"QRV_120521_V2Germ2EBA1.png", "QRV_120521_V2Germ2EBA2.png"}, 0.5)));
    Gen.GetSprite(CutGerm3, 1, "QRV_120521_V2Germ3EB1.png", {40, 86});
    Gen.GetSprite(CutGerm3, 1, "QRV_120521_V2Germ3EB1.png", {82, 85});
    CutGerm3->runAction(
        act::forever(act::animate({"QRV_120521_V2Germ3.png", "QRV_120521_V2Germ31.png"}, 0.5)));
    Blink(Gen.GetSprite(CutGerm2, 1, "QRV_120521_V2Germ2EB.png", Gen.GetCenter(CutGerm2)));
    Blink(Gen.GetSprite(CutGerm3, 1, "QRV_120521_V2Germ3EB.png", Gen.GetCenter(CutGerm3)));
    CutTop = Gen.GetSprite(CutBack, 1, "QRV_120521_V2BCutUp.png", mid);

    // This first picture is not seen: Stitch puts in the picture of stitch 1 before it shows the
    // overlay.
    StitchOverlay = Gen.GetSprite(this, 1, "QRV_120521_V2Stich6.png", {205, 448});
    StitchOverlay->setVisible(false);
    // Cream1 is hidden by visibility because it appears all at once at full strength in
    // CreamToStitches. Cream2 is hidden by opacity because RubCream brings it up in small amounts
    // while Cream1 goes down.
    Cream1 = Gen.GetSprite(this, 1, "QRV_120521_V2Cream1.png", {205, 448});
    Cream1->setVisible(false);
    Cream2 = Gen.GetSprite(this, 1, "QRV_120521_V2Cream2.png", {205, 448});
    Cream2->setOpacity(0);
    BandageOnLeg = Gen.GetSprite(this, 1, "QRV_120521_V2UTool13.png", {205, 448});
    BandageOnLeg->setVisible(false);
    for (int k = 0; k < 4; ++k) {
        Pato[k] = Gen.GetSprite(this, 1, NumberedName("QRV_120521_V2Pato%d.png", k + 1), {223, 453});
        // Opacity and not visibility hides the patches, since Patch brings them in with a fade
        // that works on opacity.
        Pato[k]->setOpacity(0);
    }
}

void View2::MakeMarks() {
    const Vec2 rashes[3] = {{163, 208}, {89, 646}, {327, 497}};
    const Vec2 pimples[3] = {{249, 607}, {124, 372}, {289, 398}};
    for (int k = 0; k < 3; ++k) {
        Rash[k] = Gen.GetSprite(this, 1, NumberedName("QRV_120521_V2Rashes%d.png", k + 1), rashes[k]);
        Pimple[k] = Gen.GetSprite(this, 1, "QRV_120521_V2Pimple.png", pimples[k]);
    }
    // The array order is the order of cutting, from left to right. Snip takes Hair[DoneCount] and
    // keeps its own list of four scissor places for the hairs after the first, so a moved or added
    // hair needs changes there too.
    const Vec2 hairs[5] = {{88, 701}, {188, 708}, {263, 683}, {332, 643}, {384, 604}};
    for (int k = 0; k < 5; ++k)
        Hair[k] = Gen.GetSprite(this, 1, NumberedName("QRV_120521_V2Hair%d.png", k + 1), hairs[k]);
    const Vec2 cuts[2] = {{285, 254}, {116, 466}};
    // Cream and cut are paired by index: DropCream shows HealCream[k] and then fades it together
    // with CutRash[k].
    const Vec2 creams[2] = {{280, 249}, {115, 464}};
    for (int k = 0; k < 2; ++k) {
        CutRash[k] = Gen.GetSprite(this, 1, NumberedName("QRV_120521_V2CutRash%d.png", k + 1), cuts[k]);
        HealCream[k] = Gen.GetSprite(this, 1, "QRV_120521_V2HealCream.png", creams[k]);
        HealCream[k]->setVisible(false);
    }
    const Vec2 glassCuts[3] = {{339, 361}, {108, 566}, {260, 138}};
    for (int k = 0; k < 3; ++k) {
        GlassCut[k] = Gen.GetSprite(this, 1, "QRV_120521_V2GlassC.png", glassCuts[k]);
        if (k > 0) {
            GlassCut[k]->setFlippedX(true);
            GlassCut[k]->setRotation(60);
        }
    }
    for (int k = 0; k < 3; ++k) {
        // A shard is a child of its cut, so it follows the cut's turn, and its place is given in
        // the cut's own coordinates. Pluck tests the cut for contact and looks at the shard's
        // visibility to tell whether it is still in there.
        Glass[k] = Gen.GetSprite(GlassCut[k], 1, "QRV_120521_V2Glass.png", Gen.GetCenter(GlassCut[k]));
        if (k > 0) Glass[k]->setFlippedX(true);
    }
}

void View2::MakeTray() {
    Tray = Gen.GetSprite(this, 1, "QRV_120521_CommonTray.png", {1478, 225});
    Tray->runAction(act::backOut(act::moveBy(0.5, kTrayIn)));
    // The dipping tool stands on its tip beside the container: its picture is the held one, whose tip
    // works 85 below the finger, so its slot is raised until the tip rests on the tray's cloth.
    // clang-format off
    const Vec2 places[14] = {{197, 99}, {196, 91}, {201, 180}, {201, 159}, {201, 86}, {205, 100}, {173, 146},
                             {248, 192}, {200, 77}, {197, 109}, {210, 118}, {195, 95}, {216, 92}, {160, 123}};
    // clang-format on
    Sprite** tools[14] = {&Tool1, &Tool2, &Tool3,  &Tool4,  &Tool5,  &Tool6,  &Tool7,
                          &Tool8, &Tool9, &Tool10, &Tool11, &Tool12, &Tool13, &Tool14};
    // The tools hang on the tray and travel with it. Only the scissors start visible; the later
    // ones are switched on at their turn, while the tray is away, by SilentSwap or, for Tool11, by
    // EndCloseUp.
    for (int k = 0; k < 14; ++k) {
        *tools[k] = Gen.GetSprite(Tray, 1, NumberedName("QRV_120521_V2Tool%d.png", k + 1), places[k]);
        (*tools[k])->setVisible(k == 0);
    }
    // A child of the layer and not of the tray, because DipTool has to order it against UTool8,
    // and local order works between children of the same parent.
    Tool7Up = Gen.GetSprite(this, 1, "QRV_120521_V2Tool7Up.png", {556, 301});
    Tool7Up->setVisible(false);
    // Stays out on the left until the last hair is cut. Snip then brings it in by 500, and Pluck
    // sends it off once it holds three shards.
    ShardTray = Gen.GetSprite(this, 1, "QRV_120521_V1Tray.png", {-388, 229});
    const Vec2 pieces[3] = {{149, 113}, {105, 48}, {78, 104}};
    for (int k = 0; k < 3; ++k) {
        // Piece k of the dish stands for Glass[k]: Pluck hides the one when it is taken and shows
        // the other when it is dropped.
        TrayGlass[k] = Gen.GetSprite(ShardTray, 1, "QRV_120521_V1TrayGlass.png", pieces[k]);
        TrayGlass[k]->setVisible(false);
    }
}

// The held tools are separate sprites from the ones lying on the tray. They wait at kParked, which
// is also where PutAway leaves them after use.
void View2::MakeHeldTools() {
    UTool1 = Gen.GetSprite(this, 1, "QRV_120521_V2UTool1A1.png", kParked);
    UTool2 = Gen.GetSprite(this, 1, "QRV_120521_V2UTool2.png", kParked);
    UTool3 = Gen.GetSprite(this, 1, "QRV_120521_V2UTool3.png", kParked);
    UTool4 = Gen.GetSprite(this, 1, "QRV_120521_V2UTool4.png", kParked);
    auto mist = ParticleSystem::create("QRV_120521_V2SpreyPar.plist");
    mist->setPosition({81, 207});
    mist->setVisible(false);
    // As a child of the spray can the mist moves along with it, so SprayRashes and the release
    // only have to switch its visibility.
    SprayMist = UTool4->addChild(std::move(mist));
    UTool5 = Gen.GetSprite(this, 1, "QRV_120521_V1UTool3.png", kParked);
    // The anchor lies 89 % up the picture, so a position set for this tool places a point near its
    // top and not its centre. The places used for the pimples depend on that.
    UTool5->setAnchorPoint({0.5f, 0.89f});
    UTool6 = Gen.GetSprite(this, 1, "QRV_120521_V2UTool6.png", kParked);
    UTool8 = Gen.GetSprite(this, 1, "QRV_120521_V2Tool8.png", kParked);
    // Hidden until the needle goes in, yet its position is already used: StepArming takes it as
    // the target of step 14.
    RedMark = Gen.GetSprite(this, 1, "QRV_120521_V2UTool9RedMark.png", {249, 536});
    RedMark->setVisible(false);
    UTool9 = Gen.GetSprite(this, 1, "QRV_120521_V2UTool9A1.png", kParked);
    UTool9->setRotation(30);
    UTool10 = Gen.GetSprite(this, 1.1f, "QRV_120521_V2UTool10.png", kParked);
    UTool11 = Gen.GetSprite(this, 1, "QRV_120521_V2UTool11.png", kParked);
    UTool11->setFlippedX(true);
    UTool12 = Gen.GetSprite(this, 1, "QRV_120521_V2UTool12.png", kParked);
    UTool12->setRotation(-90);
    UTool13 = Gen.GetSprite(this, 1, "QRV_120521_V2UTool13.png", kParked);
    UTool14 = Gen.GetSprite(this, 1, "QRV_120521_V2UTool14.png", kParked);
}

void View2::MakeCloseUp() {
    GermShooter::Rules rules;
    rules.background = "QRV_120521_V2MiniBG.png";
    // The close-up is built here once, ahead of time, and opened by OpenCloseUp. EndCloseUp is
    // handed over as the callback that leads back to the steps.
    Mini.Build(this, rules, [this] { EndCloseUp(); });
    auto cells = ParticleSystem::create("WQ_020120_V4_MiniBloodCell.plist");
    cells->setPosition({384, 1152});
    BloodCells = Mini.MiniLayer->addChild(std::move(cells));
    // Shoot starts its bullets at the same x and at -70 - ToolPosI5, which is 30 above this point;
    // move both together.
    const Vec2 gunAt{384, static_cast<float>(-100 - ToolPosI5)};
    GunBack = Gen.GetSprite(this, 0, "QRV_120521_V2GunBack.png", gunAt, 1);
    // Shoot turns the gun about its anchor. With the anchor near the lower end the base stays put
    // and the barrel swings; GunTop needs the same anchor and place so that both halves turn as
    // one.
    GunBack->setAnchorPoint({0.5f, 0.1f});
    Gen.GetSprite(GunBack, 1, "QRV_120521_V2GunBack.png", Gen.GetCenter(GunBack), -1);
    // Order 2 puts this half in front of the bullets, which Shoot adds with order 1.
    GunTop = Gen.GetSprite(this, 0, "QRV_120521_V2GunUp.png", gunAt, 2);
    GunTop->setAnchorPoint({0.5f, 0.1f});
}

// The held uses and what touch-began looks at, each in its fixed order.
void View2::RegisterTools() {
    // The rows below must follow the order of DragId, because AddDrag numbers the drags as they
    // come and later lookups use the enum value. The assert catches a misplaced row in debug
    // builds; without asserts id and added are unused, hence the attributes.
    auto add = [this]([[maybe_unused]] DragId id, Sprite* held, Sprite* home, int step,
                      std::optional<Vec2> probe, void (View2::*onMove)()) {
        [[maybe_unused]] const int added =
            AddDrag(held, home, step, probe, [this, onMove] { (this->*onMove)(); });
        assert(added == id);
    };
    // clang-format off
    //  drag             held     home    step  TipProbe at p +   while dragged
    add(ScissorsDrag,    UTool1,  Tool1,  0,    Vec2{0, 0},       &View2::ScissorsToHair);
    // The tip is tested away from the finger: with the finger at (300, 300), the plucker's probe
    // is at (168, 293).
    add(PluckerDrag,     UTool2,  Tool2,  2,    Vec2{-132, -7},   &View2::Pluck);
    add(GlassSprayDrag,  UTool3,  Tool3,  4,    Vec2{0, 0},       &View2::SprayToGlass);
    add(RashSprayDrag,   UTool4,  Tool4,  6,    Vec2{-63, 85},    &View2::SprayRashes);
    add(PimpleToolDrag,  UTool5,  Tool5,  7,    Vec2{0, 130},     &View2::PimpleToolToPimple);
    add(CutCreamDrag,    UTool6,  Tool6,  9,    Vec2{0, 0},       &View2::CreamToCut);
    add(DryDipDrag,      UTool8,  Tool8,  12,   Vec2{0, 0},       &View2::DipTool);
    // Steps 12 and 13 use the same sprite through two drags. The dry one starts from Tool8 on the
    // tray, the dipped one from UTool8 itself, which DipTool leaves over the container.
    add(DippedDrag,      UTool8,  Tool8,  13,   Vec2{-85, 0},     &View2::CleanWound);
    add(InjectionDrag,   UTool9,  Tool9,  14,   Vec2{-200, 60},   &View2::Inject);
    add(CloseUpDrag,     UTool10, Tool10, 15,   Vec2{0, 0},       &View2::BringCloseUp);
    add(StitcherDrag,    UTool11, Tool11, 16,   Vec2{0, 0},       &View2::StitcherToWound);
    add(WoundCreamDrag,  UTool12, Tool12, 18,   Vec2{0, 0},       &View2::CreamToStitches);
    // The finger does the rubbing, so there is neither a held sprite nor a home; StepArming arms
    // this drag with ArmFingerRub.
    add(FingerRubDrag,   nullptr, nullptr, 19,  Vec2{0, 0},       &View2::RubCream);
    add(BandageDrag,     UTool13, Tool13, 20,   Vec2{0, 0},       &View2::Bandage);
    add(PatchToolDrag,   UTool14, Tool14, 21,   Vec2{0, 0},       &View2::PatchToolToWound);
    // clang-format on

    // Let go with a shard, the plucker stays lying on the leg.
    KeepWhileHolding(PluckerDrag, &Holding, kPluckerRest, 3);
    // Let go, the rash spray's mist stops.
    drag(RashSprayDrag).onRelease = [this] {
        SprayMist->setVisible(false);
        UTool4->setImage("QRV_120521_V2UTool4.png");
    };
    // The dipped tool turns onto its side when taken where it lies and stays put until the finger moves;
    // let go, it turns upright again over the container. The turns go to fixed angles, so a quick release
    // never leaves it tilted.
    Drag& dipped = drag(DippedDrag);
    dipped.jumpsToFinger = false;
    dipped.onPickUp = [this] { UTool8->runAction(act::rotateTo(0.2, kDippedTurn)); };
    dipped.onRelease = [this] {
        UTool8->runAction(act::rotateTo(0.2, 0));
        UTool8->runAction(act::moveTo(0.5, kOverContainer));
    };
    // The release handler already moves the tool to kOverContainer, and a way back to the tray
    // would compete with that move.
    dipped.returnsHome = false;
    // The injection's drop area is larger while the syringe is held.
    drag(InjectionDrag).onPickUp = [this] { ZoneMarker->setScale(4); };

    // The shot comes before every tool.
    AddTouchTest([this](Vec2 p) { return Shoot(p); });
    AddPickUp(Tool1, ScissorsDrag);
    AddPickUp(Tool2, PluckerDrag);
    AddPickUp(Tool3, GlassSprayDrag);
    AddPickUp(Tool4, RashSprayDrag);
    AddPickUp(Tool5, PimpleToolDrag);
    AddPickUp(Tool6, CutCreamDrag);
    AddTap(Tool7, kTapSound, [this] { OpenContainer(); });
    AddPickUp(Tool8, DryDipDrag);
    AddPickUp(Tool9, InjectionDrag);
    AddPickUp(Tool10, CloseUpDrag);
    AddPickUp(Tool11, StitcherDrag);
    AddPickUp(Tool12, WoundCreamDrag);
    AddPickUp(Tool13, BandageDrag);
    AddPickUp(Tool14, PatchToolDrag);
    AddPickUp(UTool8, DippedDrag);
    // A plucker let go with a shard lies on the leg and not on the tray, so it must be possible to
    // pick it up from there as well.
    AddPickUp(UTool2, PluckerDrag);
    // These taps go to held tools that an earlier drag has brought to their target. One tap treats
    // one sub-target, and the handler moves the tool on to the next.
    AddTap(UTool1, kTapSound, [this] { Snip(); });
    AddTap(UTool3, kTapSound, [this] { SprayGlass(); });
    AddTap(UTool5, kTapSound, [this] { PressPimple(); });
    AddTap(UTool6, kTapSound, [this] { DropCream(); });
    AddTap(UTool11, kStitchSound, [this] { Stitch(); });
    AddTap(UTool14, kTapSound, [this] { Patch(); });
}

// --- arming ---------------------------------------------------------------------------------------

std::optional<TreatmentLevel::Arming> View2::StepArming(int step) {
    // CutPurple is a child of CutBack, so its own position is relative to the wound and has to be
    // converted; CutBack's position can be used as it is.
    const Vec2 wound = InLayer(CutPurple);
    // clang-format off
    switch (step) {
        case 0:  return ArmTool(Tool1, MoveHint(Tool1, Hair[0]));
        case 1:  return ArmTool(UTool1, TapHint(UTool1));
        case 2: {
            // Points the hint at the first shard still in the leg. With Glass[0] gone the search
            // stops at index 1, and the same index picks GlassCut[1]. With no shard left in place
            // the plucker is armed without a hint.
            auto shard = std::find_if(std::begin(Glass), std::end(Glass), [](Sprite* g) { return g->visible(); });
            if (shard == std::end(Glass)) return ArmTool(Tool2, Hint{});
            return ArmTool(Tool2, DoubleMoveHint(Tool2, GlassCut[shard - std::begin(Glass)], ShardTray));
        }
        case 3:  return ArmTool(UTool2, MoveHint(UTool2, ShardTray));
        case 4:  return ArmTool(Tool3, MoveHint(Tool3, GlassCut[0]));
        case 5:  return ArmTool(UTool3, TapHint(UTool3));
        case 6: {
            // An opacity of exactly zero marks a finished rash, which is why SprayRashes sets it
            // to zero at the end and does not leave a small rest.
            auto rash = std::find_if(std::begin(Rash), std::end(Rash), [](Sprite* r) { return r->opacity() != 0; });
            return ArmTool(Tool4, rash != std::end(Rash) ? MoveHint(Tool4, *rash) : Hint{});
        }
        case 7:  return ArmTool(Tool5, MoveHint(Tool5, Pimple[0]));
        case 8:  return ArmTool(UTool5, TapHint(UTool5));
        case 9:  return ArmTool(Tool6, MoveHint(Tool6, CutRash[0]));
        case 10: return ArmTool(UTool6, TapHint(UTool6));
        case 11: return ArmTool(Tool7, TapHint(Tool7));
        case 12: return ArmTool(Tool8, MoveHint(Tool8, kContainerZone), kContainerZone);
        case 13: return ArmTool(UTool8, MoveHint(UTool8, wound), kWoundZone);
        case 14: return ArmTool(Tool9, MoveHint(Tool9, RedMark->position()), RedMark->position());
        case 15: return ArmTool(Tool10, MoveHint(Tool10, CutBack->position()), CutBack->position());
        case 16: return ArmTool(Tool11, MoveHint(Tool11, wound), CutBack->position());
        case 17: return ArmTool(UTool11, TapHint(UTool11), CutBack->position());
        case 18: return ArmTool(Tool12, MoveHint(Tool12, wound), CutBack->position());
        case 19: return ArmFingerRub(FingerRubDrag, RubHint(Cream1));
        case 20: return ArmTool(Tool13, MoveHint(Tool13, wound), CutBack->position());
        case 21: return ArmTool(Tool14, MoveHint(Tool14, wound), CutBack->position());
        case 22: return ArmTool(UTool14, TapHint(UTool14), CutBack->position());
        default: return std::nullopt;
    }
    // clang-format on
}

// --- hand-overs -----------------------------------------------------------------------------------

act::Finite View2::PutAway(Sprite* home, std::function<void()> then) {
    // Only builds the action; the caller runs it or puts it at the end of a sequence. The way home
    // is worked out at the time of this call, so the tray must be at rest then, not just when the
    // move begins. The tray's copy is shown after the held one is parked, and then may be empty.
    return act::sequence(act::moveTo(0.5, InLayer(home)), act::place(kParked),
                         act::call([home, then = std::move(then)] {
                             home->setVisible(true);
                             if (then) then();
                         }));
}

// The first callback does its work while the tray is out of view, so the exchange of tools is not
// seen; the second arms the given step. Finished tools must be in used, because PutAway has just
// made them visible on the tray.
void View2::SilentSwap(std::vector<Sprite*> used, std::vector<Sprite*> next, int step, TraySwapStyle style,
                       std::function<void()> whileOut) {
    TraySwap form;
    form.out = kTrayOut;
    form.whooshes = false;
    form.leadDelay = style.leadingDelay;
    form.easedBack = style.easedIn;
    SwapTray(
        Tray, form,
        [this, used = std::move(used), next = std::move(next), whileOut = std::move(whileOut)] {
            for (Sprite* s : used) s->setVisible(false);
            for (Sprite* s : next) s->setVisible(true);
            // Until this point the count of a finished step stays at its limit or above, so a late
            // tap on the old tool ends at the handler's check and does nothing.
            DoneCount = 0;
            if (whileOut) whileOut();
        },
        [this, step] { GoToStep(step, 0.5f); });
}

// --- steps 0 and 1: five hairs cut ----------------------------------------------------------------

void View2::ScissorsToHair() {
    // Reaching the first hair is enough to end the drag; from then on the scissors move by
    // themselves. Step 1 is due after 0.7, later than the end of the 0.5 move, so the scissors are
    // in place when it is armed.
    if (!Hits(UTool1, Hair[0])) return;
    EndDrag(ScissorsDrag);
    UTool1->runAction(act::moveTo(0.5, {187, 676}));
    GoToStep(1, 0.7f);
}

void View2::Snip() {
    // k is the index of this tap's hair, and the count is already one ahead. The check below keeps
    // a sixth tap from reading past the end of Hair.
    const int k = DoneCount++;
    if (k >= 5) return;
    PlaySound(kScissorSound);
    UTool1->setImage("QRV_120521_V2UTool1A2.png");
    Cheer(Hair[k]->position());
    // The scissors open again and move on along the hairs.
    const Vec2 next[4] = {{269, 683}, {338, 668}, {404, 631}, {460, 599}};
    auto open = act::call([this] { UTool1->setImage("QRV_120521_V2UTool1A1.png"); });
    // Called on the spot so that only the branch in use is built. PutAway and the tray swap belong
    // to the fifth hair alone; before that the scissors go to next[k], the place for hair k + 1.
    auto on = [&]() -> act::Finite {
        if (k < 4) return act::moveTo(0.5, next[k]);
        return PutAway(Tool1, [this] {
            ShardTray->runAction(act::sequence(act::delay(0.9), act::backOut(act::moveBy(0.5, kDishIn))));
            SilentSwap({Tool1}, {Tool2}, 2);
        });
    }();
    UTool1->runAction(act::sequence(act::delay(0.25), std::move(open), std::move(on)));
    // The first two fall straight down, the others towards the second hair's x.
    const float x = (k == 0 ? Hair[0] : Hair[1])->position().x;
    // The hair at index 3 falls from (332, 643) to (188, -500). Reading Hair[1] after it has
    // fallen still gives 188, because it dropped straight down.
    Hair[k]->runAction(act::backIn(act::moveTo(0.5, {x, -500})));
    if (k < 4) GoToStep(1, 0.85f);
}

// --- steps 2 and 3: three shards into the dish ----------------------------------------------------

void View2::Pluck() {
    // Holding lets one shard be carried at a time. The test against the dish does not depend on i,
    // so it could succeed in several passes; clearing Holding in the first one keeps a shard from
    // being counted twice.
    for (int i = 0; i < 3; ++i) {
        if (Hits(TipProbe, GlassCut[i]) && Glass[i]->visible() && !Holding) {
            Holding = true;
            Glass[i]->setVisible(false);
            // Counted from 1, so the dish piece is found at HeldPiece - 1.
            HeldPiece = i + 1;
            PlaySound(kPluckerSound);
            UTool2->setImage("QRV_120521_V2UTool21.png");
        } else if (Hits(TipProbe, ShardTray) && Holding) {
            ++DoneCount;
            Cheer(ShardTray->position());
            Holding = false;
            TrayGlass[HeldPiece - 1]->setVisible(true);
            PlaySound(kPluckerSound);
            UTool2->setImage("QRV_120521_V2UTool2.png");
            if (DoneCount == 3) {
                EndDrag(PluckerDrag);
                ShardTray->runAction(act::sequence(act::delay(0.2), act::backIn(act::moveBy(0.5, kDishOut))));
                UTool2->runAction(PutAway(Tool2, [this] { SilentSwap({Tool2}, {Tool3}, 4); }));
                // The drag is over and the plucker is on its way home, so the remaining cuts must
                // not be looked at any more.
                return;
            }
        }
    }
}

// --- steps 4 and 5: the three glass cuts sprayed --------------------------------------------------

void View2::SprayToGlass() {
    if (!Hits(UTool3, GlassCut[0])) return;
    EndDrag(GlassSprayDrag);
    UTool3->runAction(act::moveTo(0.5, {430, 252}));
    GoToStep(5, 0.7f);
}

void View2::SprayGlass() {
    const int k = DoneCount++;
    if (k >= 3) return;
    UTool3->setImage("QRV_120521_V2UTool31.png");
    PlaySound(kSpraySound);
    // The fade lasts as long as the delay before the spray closes and moves on. With the 0.5 move
    // this takes 1.5, and the next tap is armed at 1.7.
    GlassCut[k]->runAction(act::fadeOut(1.0));
    Gen.PlayParAny(UTool3, "QRV_120521_V4SpreyPar.plist", {23, 270}, true, 1, 1.0f, 0);
    auto done = act::call([this, k] {
        UTool3->setImage("QRV_120521_V2UTool3.png");
        Cheer(GlassCut[k]->position());
    });
    // The spray's nozzle comes to the next cut; the second place is on the canvas' bottom edge.
    auto on = [&]() -> act::Finite {
        if (k == 0) return act::moveTo(0.5, {228, 442});
        if (k == 1) return act::moveTo(0.5, {394, 0});
        // The progress bar for the rashes is brought up during the swap, so it is there before
        // step 6 can be rubbed.
        return PutAway(Tool3, [this] { SilentSwap({Tool3}, {Tool4}, 6, {}, [this] { ShowProgress(); }); });
    }();
    UTool3->runAction(act::sequence(act::delay(1.0), std::move(done), std::move(on)));
    if (k < 2) GoToStep(5, 1.7f);
}

// --- step 6: the rashes sprayed away --------------------------------------------------------------

void View2::SprayRashes() {
    for (Sprite* rash : Rash) {
        // A finished rash has opacity 0 and is skipped. From 255 in steps of 4 a rash stands at 11
        // after 61 moves, which still counts as unfinished; move 62 leaves 7 and completes it.
        if (rash->opacity() <= 9 || !Hits(TipProbe, rash)) continue;
        SprayMist->setVisible(true);
        UTool4->setImage("QRV_120521_V2UTool41.png");
        RubMove(kRashRub, false);
        AddOpacity(rash, -4);
        if (rash->opacity() >= 11) continue;
        rash->setOpacity(0);
        RubDone(rash->position());
        if (++DoneCount < 3) continue;
        // The drag ends here with the finger still down, so the mist is switched off without
        // waiting for the release.
        SprayMist->setVisible(false);
        EndDrag(RashSprayDrag);
        CompleteProgress();
        UTool4->runAction(PutAway(Tool4, [this] { SilentSwap({Tool4}, {Tool5}, 7); }));
        return;
    }
}

// --- steps 7 and 8: three pimples pressed out -----------------------------------------------------

void View2::PimpleToolToPimple() {
    if (!Hits(TipProbe, Pimple[0])) return;
    EndDrag(PimpleToolDrag);
    UTool5->runAction(act::moveTo(0.5, {254, 441}));
    Bottle->runAction(act::sequence(act::delay(0.5), act::backOut(act::moveBy(0.5, kBottleUp))));
    // The bottle waits 0.5 and rises for 0.5, so it is up at 1.0, before the first press becomes
    // possible at 1.2.
    GoToStep(8, 1.2f);
}

void View2::PressPimple() {
    const int k = DoneCount++;
    if (k >= 3) return;
    UTool5->setImage("QRV_120521_V1UTool31.png");
    Pimple[k]->runAction(act::scaleTo(0.5, 0));
    PlaySound(kPimpleSound);
    auto done = act::call([this, k] {
        UTool5->setImage("QRV_120521_V1UTool3.png");
        Cheer(Pimple[k]->position());
        // Sinks by the same amount it rose, and only after the last pimple, so it stays below the
        // leg for all three.
        if (k == 2) Bottle->runAction(act::backIn(act::moveBy(0.5, Vec2{0, -kBottleUp.y})));
    });
    auto on = [&]() -> act::Finite {
        if (k == 0) return act::moveTo(0.5, {131, 206});
        if (k == 1) return act::moveTo(0.5, {297, 235});
        return PutAway(Tool5, [this] { SilentSwap({Tool5}, {Tool6}, 9); });
    }();
    UTool5->runAction(act::sequence(act::delay(0.5), std::move(done), std::move(on)));
    if (k < 2) GoToStep(8, 1.2f);
}

// --- steps 9 and 10: cream on the two small cuts --------------------------------------------------

void View2::CreamToCut() {
    if (!Hits(UTool6, CutRash[0])) return;
    EndDrag(CutCreamDrag);
    UTool6->runAction(act::moveTo(0.5, {450, 254}));
    GoToStep(10, 1.2f);
}

void View2::DropCream() {
    const int k = DoneCount++;
    if (k >= 2) return;
    UTool6->setImage("QRV_120521_V2UTool61.png");
    HealCream[k]->setVisible(true);
    PlaySound(kCreamDropSound);
    // Cream and cut wait and fade together, done after 0.35 + 0.4 = 0.75. For the first cut the
    // next tap comes at 0.85, when both are gone and the tube has arrived.
    HealCream[k]->runAction(act::sequence(act::delay(0.35), act::fadeOut(0.4)));
    CutRash[k]->runAction(act::sequence(act::delay(0.35), act::fadeOut(0.4)));
    auto done = act::call([this, k] {
        UTool6->setImage("QRV_120521_V2UTool6.png");
        Cheer(CutRash[k]->position());
    });
    if (k == 0) {
        UTool6->runAction(act::sequence(act::delay(0.2), std::move(done), act::moveTo(0.5, {289, 473})));
        GoToStep(10, 0.85f);
        return;
    }
    UTool6->runAction(act::sequence(act::delay(0.5), std::move(done), PutAway(Tool6, [this] {
                                        // Container and dipping tool come in together: step 11
                                        // opens the one, steps 12 and 13 use the other, and both
                                        // leave after the wound is rubbed.
                                        SilentSwap({Tool6}, {Tool7, Tool8}, 11);
                                    })));
}

// --- steps 11 to 13: the container opened, the tool dipped, the wound rubbed clean ----------------

void View2::OpenContainer() {
    Tool7->setImage("QRV_120521_V2Tool71.png");
    GoToStep(12, 0.85f);
}

void View2::DipTool() {
    if (!Hits(TipProbe, ZoneMarker)) return;
    EndDrag(DryDipDrag);
    // For the dip the tool goes to order 1 with Tool7Up at 2, so that it sinks behind the front.
    // The last part of the sequence hides the front and puts the tool back to 2.
    auto over = act::call([this] {
        Tool7Up->setVisible(true);
        UTool8->setLocalZOrder(1);
        ShowProgress();
        // The container's front is drawn over the tool while it dips.
        Tool7Up->setLocalZOrder(2);
    });
    // Down and up cancel out, so after two dips of one second each the tool is again exactly at
    // kOverContainer, where step 13 picks it up.
    auto dip = act::sequence(act::moveBy(0.25, {0, -100}), act::delay(0.5), act::moveBy(0.25, {0, 100}));
    auto dipped = act::call([this] {
        UTool8->setImage("QRV_120521_V2Tool81.png");
        Cheer(ZoneMarker->position());
        UTool8->setLocalZOrder(2);
        Tool7Up->setVisible(false);
        GoToStep(13, 1.2f);
    });
    UTool8->runAction(act::sequence(act::moveTo(0.5, kOverContainer), act::delay(0.4), std::move(over),
                                    act::times(std::move(dip), 2), std::move(dipped)));
}

void View2::CleanWound() {
    // Below 10 the purple counts as gone and further moves do nothing. As with the rashes, move 62
    // brings it under 11; the liquid has then reached 248 and is set to 255 before it fades away.
    if (!Hits(TipProbe, CutBack) || CutPurple->opacity() <= 9) return;
    RubMove(kWoundRub, false);
    AddOpacity(CutPurple, -4);
    AddOpacity(CutLiquid, 4);
    if (CutPurple->opacity() >= 11) return;
    EndDrag(DippedDrag);
    StopRubSound();
    CompleteProgress();
    Cheer(CutBack->position());
    // PutAway shows the tray's copy as soon as the held one is parked, so the copy needs the
    // dipped picture too or the tool would seem to turn dry.
    Tool8->setImage("QRV_120521_V2Tool81.png");
    UTool8->runAction(act::rotateTo(0.2, 0));
    CutPurple->setOpacity(0);
    CutLiquid->setOpacity(255);
    CutLiquid->runAction(act::sequence(act::delay(0.25), act::fadeOut(0.4)));
    UTool8->runAction(PutAway(Tool8, [this] { SilentSwap({Tool7, Tool8}, {Tool9}, 14); }));
}

// --- step 14: the injection -----------------------------------------------------------------------

void View2::Inject() {
    if (!Hits(TipProbe, ZoneMarker)) return;
    EndDrag(InjectionDrag);
    auto start = act::call([this] {
        RedMark->setVisible(true);
        std::vector<std::string> frames;
        // Six frames at 0.3 take 1.8, the same as the delay after them in the sequence, so the
        // mark disappears and the cheer comes when the plunger has finished. A different number of
        // frames needs a different delay.
        for (int n = 1; n <= 6; ++n) frames.push_back(NumberedName("QRV_120521_V2UTool9A%d.png", n));
        UTool9->runAction(act::animate(std::move(frames), 0.3));
        PlaySound(kInjectionSound);
    });
    auto done = act::call([this] {
        RedMark->setVisible(false);
        ZoneMarker->setScale(3);
        Cheer(ZoneMarker->position());
    });
    UTool9->runAction(act::sequence(act::moveTo(0.5, {361, 723}), std::move(start), act::delay(1.8),
                                    std::move(done),
                                    PutAway(Tool9, [this] { SilentSwap({Tool9}, {Tool10}, 15); })));
}

// --- step 15 and the close-up ---------------------------------------------------------------------

void View2::BringCloseUp() {
    if (!Hits(UTool10, CutBack)) return;
    EndDrag(CloseUpDrag);
    // The tool leaves to the left for good, the tray to the right until the close-up is done.
    UTool10->runAction(act::sequence(act::moveTo(0.5, {301, 432}), act::call([this] { OpenCloseUp(); }),
                                     act::delay(0.3), act::moveTo(0.5, {-1200, 432})));
    // There is no SilentSwap here because the tray stays away for the whole close-up. EndCloseUp
    // does those jobs instead: it shows the next tool, clears the count and brings the tray back.
    Tray->runAction(act::backIn(act::moveBy(0.5, kTrayOut)));
}

void View2::OpenCloseUp() {
    GunBack->runAction(act::backIn(act::scaleTo(0.5, 1)));
    GunTop->runAction(act::backIn(act::scaleTo(0.5, 1)));
    Mini.Open();
    ShowProgress();
    Mini.Start();
}

bool View2::Shoot(Vec2 p) {
    // The opacity of MiniBack also serves as the cooldown: a shot sets it to kArmed, the fade over
    // kShotCooldown brings it up again, and no shot is taken while it differs from kIdle. Touches
    // below y 300 are left to others.
    if (!Mini.MiniBack->boundingBox().containsPoint(p) || !Mini.IsOpen() ||
        Mini.MiniBack->opacity() != kIdle || p.y < 300)
        return false;
    Mini.MiniBack->setOpacity(kArmed);
    Mini.MiniBack->runAction(act::fadeIn(kShotCooldown));
    for (Sprite* gun : {GunBack, GunTop}) {
        const Vec2 at = gun->position();
        // With x before y the angle is measured from straight up and grows to the right, which
        // fits an upright gun picture. A touch 100 right of and 100 above the gun gives 45
        // degrees; one straight above gives 0.
        gun->setRotation(std::atan2(p.x - at.x, p.y - at.y) * 57.29578f);
    }
    Sprite* bullet =
        Gen.GetSprite(this, 1, "QRV_120521_V2GunBullet.png", {384, static_cast<float>(-70 - ToolPosI5)}, 1);
    PlaySound(kCannonSound);
    // The flight takes one second at any distance, so a bullet aimed further away flies faster.
    bullet->runAction(act::sequence(act::moveTo(1.0, ShotTarget(p)), act::place(kParked), act::call([] {})));
    Mini.AddBullet(bullet);
    return true;
}

void View2::EndCloseUp() {
    CompleteProgress();
    GunBack->runAction(act::backIn(act::scaleTo(0.5, 0)));
    GunTop->runAction(act::backIn(act::scaleTo(0.5, 0)));
    // The way back to the steps waits for the close-up to be closed. Tool11 is made visible before
    // the tray slides in, and step 16 follows at 0.7, after the 0.5 slide.
    Mini.Close([this] {
        // The germs of the wound are gone with the close-up.
        CutGerm2->setVisible(false);
        CutGerm3->setVisible(false);
        DoneCount = 0;
        Mini.Stop();
        Tool11->setVisible(true);
        Tray->runAction(act::backOut(act::moveBy(0.5, kTrayIn)));
        GoToStep(16, 0.7f);
    });
}

// --- steps 16 and 17: six stitches ----------------------------------------------------------------

void View2::StitcherToWound() {
    if (!Hits(TipProbe, CutBack)) return;
    EndDrag(StitcherDrag);
    UTool11->runAction(act::moveTo(0.5, {382, 350}));
    GoToStep(17, 0.5f);
}

void View2::Stitch() {
    const int k = DoneCount++;
    if (k >= 6) return;
    // The open wound vanishes under the first stitch.
    if (k == 0) CutBack->runAction(act::sequence(act::delay(0.25), act::hide()));
    StitchOverlay->setImage(NumberedName("QRV_120521_V2Stich%d.png", k + 1));
    // The delay matters for the first stitch, which appears as the needle reaches its place. On
    // later taps the overlay is already visible and the new picture shows at once.
    StitchOverlay->runAction(act::sequence(act::delay(0.3), act::show()));
    Cheer(StitchOverlay->position());
    // In at the near side (a), out at the far side (b), one stitch further up each time.
    const Vec2 a[5] = {{336, 352}, {341, 396}, {343, 446}, {339, 492}, {342, 539}};
    const Vec2 b[5] = {{376, 397}, {380, 444}, {372, 492}, {365, 538}, {377, 585}};
    if (k < 5) {
        UTool11->runAction(act::sequence(act::moveTo(0.3, a[k]), act::delay(0.1), act::moveTo(0.2, b[k])));
        // Just longer than the needle's 0.3 + 0.1 + 0.2 = 0.6, so a new tap cannot start a second
        // move while the first is running.
        GoToStep(17, 0.61f);
        return;
    }
    UTool11->runAction(act::sequence(act::moveTo(0.3, {340, 587}), act::delay(0.1), PutAway(Tool11, [this] {
                                         DoneCount = 0;
                                         SilentSwap({Tool11}, {Tool12}, 18, {true, true});
                                     })));
}

// --- steps 18 and 19: cream on the stitches, rubbed in with the finger ----------------------------

void View2::CreamToStitches() {
    // Cream1 is still invisible here and only marks the place to reach; it is shown once the tube
    // has arrived.
    if (!Hits(UTool12, Cream1)) return;
    EndDrag(WoundCreamDrag);
    auto squeeze = act::call([this] {
        UTool12->setImage("QRV_120521_V2UTool121.png");
        Cream1->setVisible(true);
        PlaySound(kCreamDropSound);
        Cheer(Cream1->position());
    });
    UTool12->runAction(act::sequence(act::moveTo(0.5, {342, 456}), std::move(squeeze), act::delay(0.25),
                                     PutAway(Tool12, [this] {
                                         ShowProgress();
                                         // The bandage already comes in now, while step 19 is done
                                         // with the bare finger. RubCream can therefore go
                                         // straight on to step 20 without another swap.
                                         SilentSwap({Tool12}, {Tool13}, 19, {false, false});
                                     })));
}

void View2::RubCream() {
    if (!Hits(TipProbe, Cream1) || Cream1->opacity() <= 9) return;
    RubMove(kCreamRub, true);
    AddOpacity(Cream1, -2);
    AddOpacity(Cream2, 2);
    // At 2 per move the cream stands at 11 after 122 moves and drops to 9 on the next, which ends
    // the rubbing. Cream2 is at 246 by then, so both are set to their final values.
    if (Cream1->opacity() >= 11) return;
    EndDrag(FingerRubDrag);
    StopRubSound();
    CompleteProgress();
    Cream1->setOpacity(0);
    Cream2->setOpacity(255);
    Cheer(Cream1->position());
    // Bandage tests the same probe against the same sprite, so the probe must not be left lying
    // over the wound where the finger stopped.
    TipProbe->setPosition(kParked);
    GoToStep(20, 0.5f);
}

// --- step 20: the bandage -------------------------------------------------------------------------

void View2::Bandage() {
    // Cream1 has been rubbed down to opacity 0 but still marks the wound's place for this test.
    if (!Hits(TipProbe, Cream1)) return;
    EndDrag(BandageDrag);
    auto lay = act::call([this] {
        BandageOnLeg->setVisible(true);
        PlaySound(kBandageSound);
        Cheer(BandageOnLeg->position());
    });
    auto swap = act::call([this] {
        // The bandage stays on the leg and does not travel home through PutAway, so its tray copy
        // is shown here; the swap hides it again once the tray is out.
        Tool13->setVisible(true);
        SilentSwap({Tool13}, {Tool14}, 21, {false, false});
    });
    // The held bandage and BandageOnLeg have the same picture, so parking the one and showing the
    // other at the same place looks as if it had been laid down.
    UTool13->runAction(act::sequence(act::moveTo(0.5, BandageOnLeg->position()), act::place(kParked),
                                     std::move(lay), std::move(swap)));
}

// --- steps 21 and 22: four patches, then the level is done ----------------------------------------

void View2::PatchToolToWound() {
    // The open wound is hidden since the first stitch; its box still marks the place.
    if (!Hits(TipProbe, CutBack)) return;
    EndDrag(PatchToolDrag);
    UTool14->runAction(act::moveTo(0.5, {156, 542}));
    GoToStep(22, 0.5f);
}

void View2::Patch() {
    const int k = DoneCount++;
    if (k >= 4) return;
    Pato[k]->runAction(act::fadeIn(0.35));
    PlaySound(kPatchSound);
    // The tool presses at a[k] and then moves to b[k], ready for the next patch. b has one entry
    // less because after the fourth patch the tool goes home instead. The fade lasts as long as
    // the first move, so the patch is fully there when the cheer comes.
    const Vec2 a[4] = {{480, 462}, {476, 392}, {462, 322}, {458, 276}};
    const Vec2 b[3] = {{150, 463}, {178, 358}, {202, 303}};
    auto cheer = act::call([this, k] { Cheer(Pato[k]->position()); });
    if (k < 3) {
        UTool14->runAction(act::sequence(act::moveTo(0.35, a[k]), std::move(cheer), act::delay(0.1),
                                         act::moveTo(0.25, b[k])));
        GoToStep(22, 0.8f);
        return;
    }
    // Follows the same course as PutAway but with a quicker way home, and no swap comes after it:
    // the tray slides out for good, and the level is reported complete when it has left.
    UTool14->runAction(act::sequence(
        act::moveTo(0.35, a[k]), std::move(cheer), act::delay(0.1), act::moveTo(0.25, InLayer(Tool14)),
        act::place(kParked), act::call([this] {
            Tool14->setVisible(true);
            Tray->runAction(act::sequence(act::delay(0.2), act::backIn(act::moveBy(0.5, kTrayOut)),
                                          act::call([this] { LevelComplete(); })));
        })));
}
