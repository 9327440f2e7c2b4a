/*
 * Runs a leg operation as a chain of numbered steps, 0 to 22, from washing the skin to the last
 * bandage. The build functions make the pictures first, then the drags and taps are registered
 * against them. StepArming says what may be touched in the current step. The matching drag or tap
 * function then does the work and asks for the next step through HandOver or GoToStep. The
 * functions share the tray, the TipProbe that follows the finger, and TapCount, which the puzzle,
 * the stitches and the bandage use in turn and which has to be zero before a new count starts.
 */
#include "levels/level3/view3.h"

#include <cassert>
#include <string>

#include "app/globals.h"
#include "app/sound.h"
#include "engine/action/actions.h"
#include "engine/scene/layer.h"
#include "engine/scene/particle_system.h"
#include "engine/scene/progress_bar.h"
#include "engine/scene/sprite.h"
#include "toolkit/asset_names.h"
#include "toolkit/generator_class2.h"

using namespace eng;

namespace {
constexpr std::string_view kSpraySound = "QRV_120521_V3WaterSpraySFX.mp3";
constexpr std::string_view kTrimmerSound = "QRV_120521_V3TrimmerSFX.mp3";
constexpr std::string_view kTowelSound = "QRV_120521_V3TowelrubSFX.mp3";
constexpr std::string_view kCreamRubSound = "QRV_120521_V1creamRubSFX.mp3";
constexpr std::string_view kLaserSound = "QRV_120521_V3LesarLightSFX.mp3";
constexpr std::string_view kDropSound = "QRV_120521_V1CreamDropSFX.mp3";
constexpr std::string_view kInjectionSound = "QRV_120521_V2InjectionSnd.mp3";
constexpr std::string_view kPenSound = "WQ_020120_V1_PenLineDrawSFX.mp3";
constexpr std::string_view kCutterSound = "QRV_120521_V3CutterSFX.mp3";
constexpr std::string_view kHandleSound = "QRV_120521_V3HandleOpenSFX.mp3";
constexpr std::string_view kMatchSound = "WQ_020120_V1_Bone_MatchSFX.mp3";
constexpr std::string_view kCementSound = "QRV_120521_V3CementGunSFX.mp3";
constexpr std::string_view kStitchSound = "QRV_120521_V1Stichsnd.mp3";
constexpr std::string_view kBandageSound = "QRV_120521_V1PatoSFX.mp3";
constexpr std::string_view kEntrySound = "entry_sfx.mp3";

// The place of the skin overlays (wet skin, foam, hair), of the antiseptic and of the cut.
constexpr Vec2 kSkin{339, 397};
constexpr Vec2 kSpot{307, 583};
constexpr Vec2 kCut{323, 660};
constexpr Vec2 kOpenCut{322, 653};
// The tray waits off to the right and comes in by the opposite.
constexpr Vec2 kTrayOut{900, 0};
// Undoes kTrayOut exactly, so the tray can go out and in repeatedly without drifting.
constexpr Vec2 kTrayIn{-900, 0};
// The retractor's arms, closed and open, and its handle on the left arm.
constexpr Vec2 kLeftClosed{167, 214}, kRightClosed{234, 214};
// Opening moves the left arm 34 to the left (167 to 133) and the right arm 43 to the right (234 to
// 277), so the gap grows from 67 to 144.
constexpr Vec2 kLeftOpen{133, 214}, kRightOpen{277, 214};

// The amounts shared by the rubs done with a tool. The sound is filled in by RubWith, which works
// on a copy, so this constant stays as it is.
const TreatmentLevel::Rub kToolRub{"", 0.78f, 2.97f, 3.6f};
TreatmentLevel::Rub RubWith(std::string_view sound, const TreatmentLevel::Rub& amounts = kToolRub) {
    TreatmentLevel::Rub r = amounts;
    r.sound = sound;
    return r;
}
// The first two amounts are twice those of kToolRub. The finger rub changes opacity by 4 a move
// where the tool rubs change it by 2, so it needs about half as many moves to finish.
const TreatmentLevel::Rub kFingerRub{kCreamRubSound, 1.56f, 5.94f, 3.6f};

// Both ends are included: Frames(pattern, 1, 6) gives six names, 1 to 6. If first is greater than
// last the list is empty.
std::vector<std::string> Frames(const char* pattern, int first, int last) {
    std::vector<std::string> names;
    for (int k = first; k <= last; ++k) names.push_back(NumberedName(pattern, k));
    return names;
}

TreatmentLevel::Rules Level3Rules() {
    TreatmentLevel::Rules r;
    r.firstArmDelay = 0.7f;
    r.tipProbeScale = 1.0f;
    r.zoneMarkerScale = 3.0f;
    return r;
}
}  // namespace

std::unique_ptr<Scene> View3::createScene() {
    auto scene = Scene::create();
    auto* layer = scene->addChild(std::unique_ptr<View3>(new View3()));
    // Called on the finished object. A virtual call made inside the base constructor would not yet
    // reach this class's BuildLayout.
    layer->BuildFrame();
    return scene;
}

View3::View3() : OperationLevel(Level3Rules()) {}

// --- building -------------------------------------------------------------------------------------

void View3::BuildLayout() {
    // RegisterTools must come after the functions that make pictures, because it copies the sprite
    // pointers as they are at that moment. A sprite made later would be registered with a stale
    // pointer.
    MakeScene();
    MakeTray();
    MakeHeldTools();
    MakePuzzle();
    ComeIn(Tray, kTrayIn);
    RegisterTools();
}

void View3::FrameBuilt() {
    // The bar is shown from the start in this level.
    ShowProgress();
}

// Makes the pictures for later steps up front and hides them in one of two ways. Those that fade
// in gradually, such as LegDrop, LegFoam and CreamS, start at opacity 0. Those that are switched
// on at once, such as CutDust and Cream, keep their opacity and are made invisible. A step has to
// undo the same kind of hiding.
void View3::MakeScene() {
    Background = Gen.GetSprite(this, 1, "QRV_120521_V3BG.png", {384, 512});
    // Character 2 gets the second leg; every other number gets the first.
    Leg = Gen.GetSprite(this, 1, CHARACTER_NO == 2 ? "QRV_120521_V3Leg2.png" : "QRV_120521_V3Leg1.png",
                        {384, 512});
    LegHair = Gen.GetSprite(this, 1, "QRV_120521_V3LegHair.png", kSkin);
    LegDrop = Gen.GetSprite(this, 1, "QRV_120521_V3LegDrop.png", kSkin);
    LegDrop->setOpacity(0);
    // The pulse takes one second a round and runs from the start, even while the opacity is 0, so
    // no step has to start it when the wet skin appears.
    LegDrop->runAction(act::forever(act::sequence(act::scaleTo(0.5, 0.95f), act::scaleTo(0.5, 1.0f))));
    auto drops = ParticleSystem::create("QRV_120521_V3_waterDropsP.plist");
    drops->setPosition({315, 565});
    WaterDrops = addChild(std::move(drops));
    WaterDrops->setVisible(false);
    LegFoam = Gen.GetSprite(this, 1, "QRV_120521_V3LegFoam.png", kSkin);
    LegFoam->setOpacity(0);
    YDrop = Gen.GetSprite(this, 1, "QRV_120521_V3YDrop.png", kSpot);
    YDrop->setOpacity(0);
    YDropSpread = Gen.GetSprite(this, 1, "QRV_120521_V3YDropSpread.png", {338, 578});
    YDropSpread->setOpacity(0);
    // The line and the cut fill from the top down.
    MarkLine = Gen.GetVerticalProgress(this, 1, "QRV_120521_V3MarkLine.png", kCut);
    MarkLine->setRotation(180);
    CutLine = Gen.GetVerticalProgress(this, 1, "QRV_120521_V3Cut1.png", kCut);
    CutLine->setRotation(180);
    // Has the same picture and place as CutLine, but is a plain sprite. From here on it is Wound
    // whose image is changed as the cut opens, closes and is stitched, while CutLine only serves
    // for the drawing of the cut.
    Wound = Gen.GetSprite(this, 1, "QRV_120521_V3Cut1.png", kCut);
    Wound->setVisible(false);
    // Keeps its opacity while invisible, because CleanWithLaser wears it down in steps from there.
    CutDust = Gen.GetSprite(this, 1, "QRV_120521_V3CutDust.png", kOpenCut);
    CutDust->setVisible(false);
    CutCrack = Gen.GetSprite(this, 1, "QRV_120521_V3CutCreck.png", kOpenCut);
    CutCrack->setVisible(false);
    CloseCement = Gen.GetHorizontalProgress(this, 1, "QRV_120521_V3CloseCement.png", {324, 656});
    Cream = Gen.GetSprite(this, 1, "QRV_120521_V3Cream.png", kOpenCut);
    Cream->setVisible(false);
    CreamS = Gen.GetSprite(this, 1, "QRV_120521_V3CreamS.png", {334, 661});
    CreamS->setOpacity(0);
    for (int k = 0; k < 3; ++k) {
        Pato[k] = Gen.GetSprite(this, 1, NumberedName("QRV_120521_V3Pato%d.png", k + 1), {334, 661});
        Pato[k]->setOpacity(0);
    }
    BackgroundTop = Gen.GetSprite(this, 1, "QRV_120521_V3BGU.png", {384, 512});
}

void View3::MakeTray() {
    // Starts out of view to the right: 1473 is the resting place 573 plus the 900 that kTrayIn
    // takes away.
    Tray = Gen.GetSprite(this, 1, "QRV_120521_CommonTray.png", {1473, 79});
    const Vec2 slots[16] = {{187, 162}, {192, 165}, {193, 85}, {192, 162}, {182, 88},  {195, 148},
                            {199, 107}, {209, 79},  {198, 79}, {198, 69},  {192, 117}, {199, 113},
                            {197, 89},  {206, 133}, {208, 90}, {216, 117}};
    for (int k = 0; k < 16; ++k) {
        Tool[k] = Gen.GetSprite(Tray, 1, NumberedName("QRV_120521_V3Tool%d.png", k + 1), {573, 79});
        Tool[k]->setVisible(false);
        // Replaces the place given on creation. The slot is in the tray's own coordinates, so the
        // tools travel with the tray whenever it slides.
        Tool[k]->setPosition(slots[k]);
    }
    Tool[0]->setVisible(true);
}

void View3::MakeHeldTools() {
    // One sprayer serves both spray steps, 0 and 3. Its spray is a child of it, so the effect
    // follows the tool while it is dragged.
    UTool11 = Gen.GetSprite(this, 1, "QRV_120521_V3UTool11.png", kParked);
    auto spray = ParticleSystem::create("QRV_120521_V3_waterSprayP.plist");
    spray->setPosition({1, 317});
    spray->setPositionType(ParticleSystem::PositionType::Grouped);
    SprayFx = UTool11->addChild(std::move(spray));
    SprayFx->setVisible(false);

    UTool2 = Gen.GetSprite(this, 1, "QRV_120521_V3UTool2.png", kParked);
    // Needs no member of its own: as a child of the brush it moves and is put away with it.
    Gen.GetSprite(UTool2, 1, "QRV_120521_V3U2Foam.png", {14, 281});

    UTool3 = Gen.GetSprite(this, 1, "QRV_120521_V3UTool3.png", kParked);
    auto trimmings = ParticleSystem::create("QRV_120521_V3_TrimmerP.plist");
    trimmings->setPosition({70, 332});
    TrimmerFx = UTool3->addChild(std::move(trimmings));
    TrimmerFx->setVisible(false);

    UTool4 = Gen.GetSprite(this, 1, "QRV_120521_V3UTool4.png", kParked);
    UTool5 = Gen.GetSprite(this, 1, "QRV_120521_V3UTool5.png", kParked);
    Drop = Gen.GetSprite(UTool5, 1, "QRV_120521_V3_U_AnitSefticDrop.png", {35, 291});
    Drop->setVisible(false);
    Drop->setRotation(30);
    UTool6 = Gen.GetSprite(this, 1, "QRV_120521_V3UTool6.png", kParked);
    InjecRedMark = Gen.GetSprite(this, 1, "QRV_120521_V3InjecRedMark.png", {315, 477});
    InjecRedMark->setVisible(false);
    UTool7 = Gen.GetSprite(this, 1, "QRV_120521_V3UTool7Anim1.png", kParked);
    UTool7->setRotation(30);
    UTool8 = Gen.GetSprite(this, 1, "QRV_120521_V3UTool8.png", kParked);
    UTool9 = Gen.GetSprite(this, 1, "QRV_120521_V3UTool9.png", kParked);

    PluckerB = Gen.GetSprite(this, 1, "QRV_120521_V3PluckerB.png", kParked);
    // Both arms hang on the body and the handle hangs on the left arm. Moving PluckerB therefore
    // moves the whole retractor, and opening the left arm takes the handle along.
    PluckerL = Gen.GetSprite(PluckerB, 1, "QRV_120521_V3PluckerL.png", kLeftClosed);
    PluckerR = Gen.GetSprite(PluckerB, 1, "QRV_120521_V3PluckerR.png", kRightClosed);
    PluckerH = Gen.GetSprite(PluckerL, 1, "QRV_120521_V3PluckerH.png", {20, 49});
    // Puts the turning point near the top end of the handle, so it swings round that point when
    // TurnRetractor spins it.
    PluckerH->setAnchorPoint({0.5f, 0.9f});

    UTool10 = Gen.GetSprite(this, 1, "QRV_120521_V3UTool10.png", kParked);
    UTool10->setAnchorPoint({0.35f, 0.954f});
    auto beam = ParticleSystem::create("QRV_120521_V3LesarP.plist");
    beam->setPosition({239, 1767});
    LaserFx = UTool10->addChild(std::move(beam), -1);
    LaserFx->setVisible(false);

    UTool11A = Gen.GetSprite(this, 1, "QRV_120521_V3UTool11A1.png", kParked);
    UTool12 = Gen.GetSprite(this, 1, "QRV_120521_V3UTool12.png", kParked);
    UTool13 = Gen.GetSprite(this, 1, "QRV_120521_V3UTool13.png", kParked);
    UTool14 = Gen.GetSprite(this, 1, "QRV_120521_V3UTool14.png", kParked);
}

void View3::MakePuzzle() {
    BlackBg = Gen.GetSprite(this, 1, "BlackBg.png", {384, 512});
    BlackBg->setOpacity(0);
    PopupLayer = addChild(Layer::create());
    PopupLayer->setPosition({0, 0});
    // Scale 0 hides the popup with all its children until OpenPuzzle grows it to 1, so the loose
    // pieces need no hiding of their own.
    PopupLayer->setScale(0);
    PopupBG = Gen.GetSprite(PopupLayer, 1, "QRV_120521_V3PopupBG.png", {384, 512});
    // Where the pieces lie at first. The same index in the next table is where that piece belongs:
    // piece 1 goes from (604, 144) to (550, 552). The order must match the numbers of the
    // pictures.
    const Vec2 loose[kPieces] = {{604, 144}, {372, 114}, {147, 144}, {145, 321}, {427, 290},
                                 {608, 342}, {309, 201}, {552, 248}, {279, 357}};
    const Vec2 places[kPieces] = {{550, 552}, {335, 505}, {174, 552}, {497, 647}, {335, 600},
                                  {550, 742}, {336, 695}, {174, 741}, {335, 790}};
    std::vector<BonePuzzle::Piece> pieces;
    for (int k = 0; k < kPieces; ++k) {
        PanObj[k] = Gen.GetSprite(PopupLayer, 1, NumberedName("QRV_120521_V3PanObj%d.png", k + 1), {0, 0});
        BoneObj[k] = Gen.GetSprite(PopupLayer, 1, NumberedName("QRV_120521_V3BoneObj%d.png", k + 1), {0, 0});
        PanObj[k]->setPosition(loose[k]);
        BoneObj[k]->setPosition(places[k]);
        // The fitted bone stays hidden while its loose twin in PanObj is still to be placed.
        BoneObj[k]->setVisible(false);
        pieces.push_back({PanObj[k], BoneObj[k]});
    }
    // One carrier without a picture is shared by all pieces. It belongs to the level and not to
    // PopupLayer, so it is moved in the level's coordinates.
    DragPiece = Gen.GetSprite(this);
    // The puzzle gets a pointer to TapCount, so its count of placed pieces shares the counter with
    // the later steps. That is why PlaceStitcher sets it to zero.
    Puzzle = std::make_unique<BonePuzzle>(BonePuzzle::Setup{
        this, std::move(pieces), DragPiece, "QRV_120521_V3PanObj%d.png", kMatchSound, nullptr, &TapCount});
}

// The held uses and what touch-began looks at, each in its fixed order.
void View3::RegisterTools() {
    // The rows below must stand in the order of DragId, since drag(id) is used with those numbers
    // afterwards. The assert checks this in debug builds; where asserts are off, a row out of
    // order would quietly attach the effects to the wrong tool.
    auto add = [this]([[maybe_unused]] DragId id, Sprite* held, Sprite* home, int step,
                      std::optional<Vec2> probe, void (View3::*onMove)()) {
        [[maybe_unused]] const int added =
            AddDrag(held, home, step, probe, [this, onMove] { (this->*onMove)(); });
        assert(added == id);
    };
    // clang-format off
    //  drag             held       home      step  TipProbe at p +   while dragged
    add(SprayDrag,       UTool11,   tool(1),  0,    Vec2{-108, 149},  &View3::Spray);
    add(FoamDrag,        UTool2,    tool(2),  1,    Vec2{-83, 140},   &View3::Foam);
    add(TrimmerDrag,     UTool3,    tool(3),  2,    Vec2{-14, 152},   &View3::Trim);
    // The same held sprite as in the first row, but a second entry, because its tray tool and its
    // step differ.
    add(SecondSprayDrag, UTool11,   tool(4),  3,    Vec2{-108, 149},  &View3::SecondSpray);
    add(TowelDrag,       UTool4,    tool(5),  4,    Vec2{0, 0},       &View3::Dry);
    add(DropperDrag,     UTool5,    tool(6),  5,    Vec2{0, 0},       &View3::DropAntiseptic);
    add(SwabDrag,        UTool6,    tool(7),  6,    Vec2{0, 0},       &View3::SpreadAntiseptic);
    // No probe is placed for this drag: InjectNumbing tests the syringe's own picture against the
    // red mark. SqueezeTube does the same with the tube.
    add(SyringeDrag,     UTool7,    tool(8),  7,    std::nullopt,     &View3::InjectNumbing);
    add(PenDrag,         UTool8,    tool(9),  8,    Vec2{-100, 0},    &View3::DrawMark);
    add(CutterDrag,      UTool9,    tool(10), 9,    Vec2{-120, 0},    &View3::CutAlongMark);
    add(RetractorDrag,   PluckerB,  tool(11), 10,   Vec2{0, 0},       &View3::PlaceRetractor);
    add(LaserDrag,       UTool10,   tool(12), 12,   Vec2{185, 30},    &View3::CleanWithLaser);
    // The home given here is just the first piece, whichever one is dragged. It isn't used for the
    // way back: returnsHome is turned off below and the puzzle returns the piece that was taken.
    add(PieceDrag,       DragPiece, PanObj[0], 14,  std::nullopt,     &View3::FitPiece);
    add(CementDrag,      UTool11A,  tool(13), 15,   Vec2{-170, 0},    &View3::ApplyCement);
    add(StitcherDrag,    UTool12,   tool(14), 17,   Vec2{0, 0},       &View3::PlaceStitcher);
    add(CreamDrag,       UTool13,   tool(15), 19,   std::nullopt,     &View3::SqueezeTube);
    // The bare finger does the rubbing, so there is neither a held picture nor a tray tool; the
    // probe sits right at the touch.
    add(FingerRubDrag,   nullptr,   nullptr,  20,   Vec2{0, 0},       &View3::RubCream);
    add(RollDrag,        UTool14,   tool(16), 21,   Vec2{0, 0},       &View3::PlaceRoll);
    // clang-format on

    // The spray and the laser show their effects while held; every effect hides when let go (the laser's
    // beam too: it would otherwise hang in the air by the tray until the laser is picked up again).
    drag(SprayDrag).onPickUp = [this] { SprayFx->setVisible(true); };
    drag(SecondSprayDrag).onPickUp = [this] { SprayFx->setVisible(true); };
    drag(LaserDrag).onPickUp = [this] { LaserFx->setVisible(true); };
    drag(SprayDrag).onRelease = [this] { SprayFx->setVisible(false); };
    drag(SecondSprayDrag).onRelease = [this] { SprayFx->setVisible(false); };
    // There is no matching onPickUp for the trimmer, because Trim itself shows the clippings once
    // the trimmer reaches foam.
    drag(TrimmerDrag).onRelease = [this] { TrimmerFx->setVisible(false); };
    drag(LaserDrag).onRelease = [this] { LaserFx->setVisible(false); };
    // A bone piece let go flies back to where it lay.
    drag(PieceDrag).returnsHome = false;
    drag(PieceDrag).onRelease = [this] { Puzzle->Return(); };

    // In the order of the tray tools, not of DragId. PieceDrag and FingerRubDrag are left out
    // since neither starts from the tray, so Tool[12] leads to CementDrag.
    const DragId trayDrags[16] = {SprayDrag,  FoamDrag,     TrimmerDrag,   SecondSprayDrag,
                                  TowelDrag,  DropperDrag,  SwabDrag,      SyringeDrag,
                                  PenDrag,    CutterDrag,   RetractorDrag, LaserDrag,
                                  CementDrag, StitcherDrag, CreamDrag,     RollDrag};
    for (int k = 0; k < 16; ++k) AddPickUp(Tool[k], trayDrags[k]);
    AddTap(PluckerH, kTapSound, [this] { OpenRetractor(); });
    // The handle has two taps. This one answers to the mark 252, which step 16 arms the handle
    // with, while the one above belongs to the ordinary arming of step 11. Changing 252 here means
    // changing it in StepArming too.
    AddTap(PluckerH, kTapSound, [this] { CloseRetractor(); }, {252, 251});
    AddTap(CutCrack, kTapSound, [this] { OpenPuzzle(); });
    AddTap(UTool12, kStitchSound, [this] { StitchCut(); });
    AddTap(UTool14, kTapSound, [this] { Bandage(); });
    // Pieces can't use AddPickUp because they all share one drag, so PickPiece finds out which
    // piece lies under the touch.
    AddTouchTest([this](Vec2 p) { return PickPiece(p); });
}

// --- arming ---------------------------------------------------------------------------------------

std::optional<TreatmentLevel::Arming> View3::StepArming(int step) {
    // Up to step 10 the tool number is the step plus one. Steps without a tray tool then shift it:
    // step 11 taps the handle, so step 12 uses tool 12, and the two puzzle steps make step 15 use
    // tool 13. The step numbers here must agree with those in RegisterTools.
    switch (step) {
        case 0:
        case 1:
        case 2:
        case 3:
        case 4:
            return ArmTool(tool(step + 1), MoveHint(tool(step + 1), LegDrop));
        case 5:
        case 6:
            return ArmTool(tool(step + 1), MoveHint(tool(step + 1), YDrop));
        case 7:
            return ArmTool(tool(8), MoveHint(tool(8), InjecRedMark));
        case 8:
        case 9:
        case 10:
            return ArmTool(tool(step + 1), MoveHint(tool(step + 1), kCut));
        case 11:
            return ArmTool(PluckerH, TapHint(PluckerH));
        case 12:
            return ArmTool(tool(12), MoveHint(tool(12), CutDust));
        case 13:
            // The hint points at a fixed place a little above the middle of the crack; the touch
            // itself is still tested against CutCrack.
            return ArmTool(CutCrack, Hint{Hint::Kind::Tap, {336, 700}, {}, {}});
        case 14: {
            std::vector<Sprite*> shown;
            for (Sprite* piece : PanObj) {
                // Step 14 is armed anew after each piece that fits, and pieces no longer visible
                // must not become touchable again.
                if (piece->visible()) shown.push_back(piece);
            }
            Hint hint;
            // Without a pair of points from the puzzle the hint stays empty and the pieces are
            // armed all the same.
            if (const auto ends = Puzzle->HintPoints())
                hint = {Hint::Kind::Move, ends->first, {}, ends->second};
            return ArmAll(std::move(shown), hint);
        }
        case 15:
            return ArmTool(tool(13), MoveHint(tool(13), kOpenCut));
        case 16:
            return ArmAll({PluckerH}, TapHint(PluckerH), 252);
        case 17:
            return ArmTool(tool(14), MoveHint(tool(14), Wound));
        case 18:
            return ArmTool(UTool12, TapHint(UTool12));
        case 19:
            return ArmTool(tool(15), MoveHint(tool(15), Cream));
        case 20:
            return ArmFingerRub(FingerRubDrag, RubHint(Cream));
        case 21:
            return ArmTool(tool(16), MoveHint(tool(16), Cream));
        case 22:
            return ArmTool(UTool14, TapHint(UTool14));
        default:
            return std::nullopt;
    }
}

// --- hand-over ------------------------------------------------------------------------------------

namespace {
// For a next step that takes nothing from the tray: tapping the crack after the laser, and tapping
// the handle after the cement. Whoever ends that stretch has to bring the tray back, as FitPiece
// and CloseRetractor do.
View3::HandOverForm TrayStaysOut() {
    View3::HandOverForm f;
    f.trayStaysOut = true;
    return f;
}
/// The bar comes back in the swap (the tray returns), or with the last callback (the tray stays out).
View3::HandOverForm WithBarBack(bool inSwap, std::function<void()> barBack) {
    View3::HandOverForm f;
    if (inSwap) {
        f.inSwap = std::move(barBack);
    } else {
        f.trayStaysOut = true;
        f.atEnd = std::move(barBack);
    }
    return f;
}
}  // namespace

// --- steps 0 to 4: washing, foaming, shaving, washing and drying the skin ---------------------------

void View3::Spray() {
    // The wet skin gains 2 in opacity for a move that counts, up to 255, and the rub is over past
    // 245. From 0 that is 123 moves, which give 246.
    const CountedRub rub{LegDrop, {{LegDrop, 2, 255}}, 245, RubWith(kSpraySound), false, LegDrop};
    if (!RubMoveOn(rub, TipProbe, SprayDrag)) return;
    // The rub can finish while the finger is still down, so the effect is hidden here and not just
    // on release.
    SprayFx->setVisible(false);
    // True where the next step rubs too and goes on using the bar. Steps followed by one without a
    // rub pass false, and a later ShowProgress brings the bar back.
    CompleteProgress(true);
    // The first number is the tool just used, the second the step to go to. They are equal early
    // on but part later, as in HandOver(13, 16). The swap waits until the tool is back on the
    // tray.
    PutBack(UTool11, tool(1), [this] { HandOver(1, 1); });
}

void View3::Foam() {
    // Leaves the foam almost opaque, which Trim needs: it counts the foam's opacity down from
    // there.
    const CountedRub rub{LegFoam, {{LegFoam, 2, 255}}, 245, RubWith(kSpraySound), false, LegFoam};
    if (!RubMoveOn(rub, TipProbe, FoamDrag)) return;
    CompleteProgress(true);
    PutBack(UTool2, tool(2), [this] { HandOver(2, 2); });
}

void View3::Trim() {
    // Foam, water and hair fade together, but the foam decides when the step ends. The water has
    // to go down here, because SecondSpray raises it again towards 245 and would otherwise be
    // finished almost at once.
    const CountedRub rub{LegFoam, {{LegFoam, -2, 0}, {LegDrop, -2, 0}, {LegHair, -2, 0}},
                         10,      RubWith(kTrimmerSound),
                         false,   LegFoam};
    // The clippings fly while the trimmer works on the foam.
    const bool counts = Hits(TipProbe, LegFoam) && LegFoam->opacity() >= 10;
    // Once shown, the clippings stay on until the trimmer is let go or the rub ends; moving off
    // the foam does not stop them.
    if (counts) TrimmerFx->setVisible(true);
    if (!RubMoveOn(rub, TipProbe, TrimmerDrag)) return;
    TrimmerFx->setVisible(false);
    CompleteProgress(true);
    PutBack(UTool3, tool(3), [this] { HandOver(3, 3); });
}

void View3::SecondSpray() {
    const CountedRub rub{LegDrop, {{LegDrop, 2, 255}}, 245, RubWith(kSpraySound), false, LegDrop};
    if (!RubMoveOn(rub, TipProbe, SecondSprayDrag)) return;
    // These falling drops stay until Dry hides them.
    WaterDrops->setVisible(true);
    SprayFx->setVisible(false);
    CompleteProgress(true);
    PutBack(UTool11, tool(4), [this] { HandOver(4, 4); });
}

void View3::Dry() {
    const CountedRub rub{LegDrop, {{LegDrop, -2, 0}}, 10, RubWith(kTowelSound), false, LegDrop};
    if (!RubMoveOn(rub, TipProbe, TowelDrag)) return;
    WaterDrops->setVisible(false);
    CompleteProgress(false);
    PutBack(UTool4, tool(5), [this] { HandOver(5, 5); });
}

// --- steps 5 to 7: antiseptic and numbing ---------------------------------------------------------------

void View3::DropAntiseptic() {
    // The drop still has opacity 0 here and serves purely as the target area.
    if (!Hits(TipProbe, YDrop)) return;
    // This function runs on every move of the drag. Ending the drag first keeps further moves from
    // starting the dropper a second time while it is still at work. The other placing steps do the
    // same for this reason.
    EndDrag(DropperDrag);
    // The bar was finished in Dry, so it comes back during the tray swap, ready for the swab's rub
    // in step 6.
    UseDropper({UTool5,
                tool(6),
                Drop,
                {450, 655},
                "QRV_120521_V3UTool51.png",
                "QRV_120521_V3UTool5.png",
                YDrop,
                YDropSpread,
                kDropSound},
               [this] { HandOver(6, 6, WithBarBack(true, [this] { ShowProgress(); })); });
}

void View3::SpreadAntiseptic() {
    // The spread layer appears as the drop under it disappears, both at 2 a move, so the drop
    // seems to be smeared out.
    const CountedRub rub{YDropSpread, {{YDropSpread, 2, 255}, {YDrop, -2, 0}},
                         245,         RubWith(kCreamRubSound),
                         false,       YDropSpread};
    if (!RubMoveOn(rub, TipProbe, SwabDrag)) return;
    // Held and tray pictures change together; otherwise the swab would turn clean again on landing
    // in the tray.
    UTool6->setImage("QRV_120521_V3UTool61.png");
    tool(7)->setImage("QRV_120521_V3Tool71.png");
    // Runs on its own beside the putting away: it waits 0.3 seconds and is gone after 0.8.
    YDropSpread->runAction(act::sequence(act::delay(0.3), act::fadeOut(0.5)));
    CompleteProgress(false);
    PutBack(UTool6, tool(7), [this] { HandOver(7, 7); });
}

void View3::InjectNumbing() {
    if (!Hits(UTool7, InjecRedMark)) return;
    EndDrag(SyringeDrag);
    Inject({UTool7,
            tool(8),
            {424, 669},
            InjecRedMark,
            Frames("QRV_120521_V3UTool7Anim%d.png", 1, 6),
            kInjectionSound,
            [this] { tool(8)->setImage("QRV_120521_V3Tool81.png"); }},
           [this] { HandOver(8, 8); });
}

// --- steps 8 to 12: the line, the cut, the retractor and the laser -----------------------------------

void View3::DrawMark() {
    if (!Hits(TipProbe, MarkLine)) return;
    EndDrag(PenDrag);
    Stroke pen;
    pen.tool = UTool8;
    pen.home = tool(9);
    // These are places of the pen's picture, not of its tip, hence the offset to the right of the
    // line. Going from 828 to 496 has its middle at 662, close to the line's own 660, so pen and
    // bar cover the same stretch.
    pen.from = {489, 828};
    pen.to = {490, 496};
    pen.sound = kPenSound;
    pen.bar = MarkLine;
    pen.pause = 0.2f;
    DrawStroke(pen, [this] { HandOver(9, 9); });
}

void View3::CutAlongMark() {
    if (!Hits(TipProbe, MarkLine)) return;
    EndDrag(CutterDrag);
    Stroke cut;
    cut.tool = UTool9;
    cut.home = tool(10);
    cut.from = {504, 824};
    cut.to = {504, 477};
    cut.sound = kCutterSound;
    cut.bar = CutLine;
    // The drawn line fades while the cut fills over it. It remains the target for PlaceRetractor
    // afterwards.
    cut.fading = MarkLine;
    // From here the plain sprite stands in the cut's place, so that its image can be swapped.
    cut.drawn = [this] { Wound->setVisible(true); };
    cut.pause = 0.2f;
    DrawStroke(cut, [this] { HandOver(10, 10); });
}

void View3::PlaceRetractor() {
    // The faded line still has its box.
    if (!Hits(TipProbe, MarkLine)) return;
    EndDrag(RetractorDrag);
    // The tray leaves after the retractor has settled, and the laser is shown once the tray is out
    // of sight. This step does its own swap because the retractor stays on the leg instead of
    // being put back.
    PluckerB->runAction(act::sequence(act::moveTo(0.5, {327, 405}), act::call([this] {
                                          Leave(Tray, kTrayOut, Ease::BackIn, 0,
                                                [this] { tool(12)->setVisible(true); });
                                      })));
    // Runs beside the move above; 0.7 seconds outlasts its 0.5, so the handle isn't armed before
    // the retractor is in place.
    GoToStep(11, 0.7f);
}

void View3::OpenRetractor() {
    // The time matches the pictures: five frames of 0.28 seconds make 1.4, so the wound is fully
    // open just as the arms stop.
    TurnRetractor({PluckerH, PluckerL, PluckerR, kLeftOpen, kRightOpen, 1.4f, -360, Wound,
                   Frames("QRV_120521_V3Cut%d.png", 1, 5), 0.28f, kHandleSound},
                  [this] {
                      CutDust->setVisible(true);
                      // Visible from now on under the dust, but a tap on it does nothing until
                      // step 13 arms it.
                      CutCrack->setVisible(true);
                      Wound->setImage("QRV_120521_V3Cut6.png");
                      ShowProgress();
                      ComeIn(Tray, kTrayIn);
                      GoToStep(12, 0.7f);
                  });
}

void View3::CleanWithLaser() {
    const CountedRub rub{CutDust, {{CutDust, -2, 0}}, 10, RubWith(kLaserSound), false, CutDust};
    if (!RubMoveOn(rub, TipProbe, LaserDrag)) return;
    LaserFx->setVisible(false);
    CompleteProgress(false);
    PutBack(UTool10, tool(12), [this] { HandOver(12, 13, TrayStaysOut()); });
}

// --- steps 13 and 14: the bone puzzle -----------------------------------------------------------------

void View3::OpenPuzzle() {
    BlackBg->runAction(act::fadeIn(0.5));
    PopupLayer->runAction(
        act::sequence(act::call([] { PlaySound("ZoomIn2.mp3"); }), act::backOut(act::scaleTo(0.5, 1.0f))));
    GoToStep(14, 0.7f);
}

bool View3::PickPiece(Vec2 p) {
    if (TouchLock) return false;
    // Numbers start at 1 and 0 means no piece. Only pieces with the armed mark are found, so
    // nothing can be picked before step 14 is armed.
    const int k = Puzzle->PieceAt(p, kArmed);
    if (k == 0) return false;
    PlaySound(kTapSound);
    // Takes away the armed mark so that the same piece can't be picked again during this drag.
    PanObj[k - 1]->setOpacity(kUsed);
    ClearHint();
    TouchLock = true;
    PieceNo = k;
    Puzzle->Take(k, p);
    // Switched on by hand, as this drag has no tray tool to start it.
    drag(PieceDrag).on = true;
    return true;
}

void View3::FitPiece() {
    const bool fits = Puzzle->TryFit([this](int placed) {
        // While pieces are left the same step is armed again after half a second. The last one
        // closes the popup instead.
        if (placed < kPieces) {
            GoToStep(14, 0.5f);
            return;
        }
        CutCrack->setVisible(false);
        BlackBg->runAction(act::fadeOut(0.5));
        PopupLayer->runAction(act::sequence(act::call([] { PlaySound("ZoomOut1.mp3"); }),
                                            act::backIn(act::scaleTo(0.5, 0.0f)), act::call([this] {
                                                // The wound changes and the tray returns after the
                                                // popup has shrunk away, so the player sees both
                                                // happen.
                                                Wound->setImage("QRV_120521_V3CloseA1.png");
                                                Tray->runAction(act::backIn(act::moveBy(0.5, kTrayIn)));
                                                GoToStep(15, 0.5f);
                                            })));
    });
    // Without a fit the drag goes on, and letting go sends the piece back through onRelease.
    if (fits) EndDrag(PieceDrag);
}

// --- steps 15 and 16: cement and closing the retractor ------------------------------------------------

void View3::ApplyCement() {
    if (!Hits(TipProbe, CloseCement)) return;
    EndDrag(CementDrag);
    CementShot shot;
    shot.gun = UTool11A;
    shot.home = tool(13);
    shot.start = {487, 614};
    shot.frames = Frames("QRV_120521_V3UTool11A%d.png", 1, 7);
    shot.sound = kCementSound;
    shot.bar = CloseCement;
    // The gun starts at (487, 614) and makes two moves of 1.05 seconds, 2.1 in all, while the bar
    // fills.
    shot.path = {{{518, 625}, 1.05f}, {{561, 617}, 1.05f}};
    ShootCement(shot, [this] {
        // This picture takes over from the cement bar, which is hidden right after. It is also the
        // first frame of CloseRetractor.
        Wound->setImage("QRV_120521_V3CloseA2.png");
        CloseCement->setVisible(false);
        HandOver(13, 16, TrayStaysOut());
    });
}

void View3::CloseRetractor() {
    // The frames start at 2 because ApplyCement has already set that picture. Four frames of 0.28
    // seconds give the 1.12 of the turn.
    TurnRetractor({PluckerH, PluckerL, PluckerR, kLeftClosed, kRightClosed, 1.12f, -360, Wound,
                   Frames("QRV_120521_V3CloseA%d.png", 2, 5), 0.28f, kHandleSound},
                  [this] {
                      // Moves the body alone; arms and handle are its children and leave with it.
                      PluckerB->runAction(act::backIn(act::moveBy(0.5, {0, -1300})));
                      ComeIn(Tray, kTrayIn);
                      GoToStep(17, 0.7f);
                  });
}

// --- steps 17 to 22: stitches, cream and bandage --------------------------------------------------------

void View3::PlaceStitcher() {
    if (!Hits(TipProbe, Wound)) return;
    EndDrag(StitcherDrag);
    // The puzzle has used the same counter, so the stitches must start again from zero.
    TapCount = 0;
    UTool12->runAction(act::moveTo(0.5, {148, 840}));
    GoToStep(18, 0.7f);
}

void View3::StitchCut() {
    Stitching s;
    s.tool = UTool12;
    s.home = tool(14);
    s.wound = Wound;
    // One row for each stitch: where the tool goes, the wound's new picture, and where it waits
    // next. The first goes to (179, 841) and waits at (147, 789), level with the second row's 790.
    // The last row has no waiting place, as the tool is finished then.
    s.rows = {{{179, 841}, "QRV_120521_V3Stitch2.png", {Vec2{147, 789}, 0.2f}},
              {{182, 790}, "QRV_120521_V3Stitch3.png", {Vec2{148, 737}, 0.2f}},
              {{181, 736}, "QRV_120521_V3Stitch4.png", {Vec2{146, 685}, 0.2f}},
              {{181, 685}, "QRV_120521_V3Stitch5.png", {Vec2{148, 633}, 0.2f}},
              {{181, 634}, "QRV_120521_V3Stitch6.png", {Vec2{147, 581}, 0.2f}},
              {{180, 582}, "QRV_120521_V3Stitch7.png", {Vec2{146, 529}, 0.2f}},
              {{184, 528}, "QRV_120521_V3Stitch8.png", {std::nullopt, 0.2f}}};
    s.step = 18;
    s.count = &TapCount;
    OperationLevel::Stitch(s, [this] {
        TapCount = 0;
        HandOver(14, 19);
    });
}

void View3::SqueezeTube() {
    if (!Hits(UTool13, Wound)) return;
    EndDrag(CreamDrag);
    TapCount = 0;
    // The next step rubs with the finger, so the tray stays out and the bar comes back at the very
    // end.
    SqueezeCream({UTool13,
                  tool(15),
                  {467, 654},
                  "QRV_120521_V3UTool131.png",
                  "QRV_120521_V3UTool13.png",
                  kDropSound,
                  Cream,
                  true},
                 [this] { HandOver(15, 20, WithBarBack(false, [this] { ShowProgress(); })); });
}

void View3::RubCream() {
    // CreamS gains 4 a move while Cream loses 4. Starting from 0 it passes 250 on the 63rd move,
    // at 252.
    const CountedRub rub{Cream, {{CreamS, 4, 255}, {Cream, -4, 0}}, 250, kFingerRub, true, Cream};
    if (!RubMoveOn(rub, TipProbe, FingerRubDrag)) return;
    CompleteProgress(false);
    // No tool is put away after a finger rub, so the probe is parked here by hand.
    TipProbe->setPosition(kParked);
    Slide(Tray, kTrayIn, kEntrySound, Ease::BackIn, 0);
    GoToStep(21, 0.7f);
}

void View3::PlaceRoll() {
    if (!Hits(TipProbe, Wound)) return;
    EndDrag(RollDrag);
    UTool14->runAction(act::moveTo(0.5, {389, 741}));
    GoToStep(22, 0.7f);
}

void View3::Bandage() {
    Bandaging b;
    b.roll = UTool14;
    b.home = tool(16);
    b.layers = {Pato[0], Pato[1], Pato[2]};
    // Paths and layers go together by index, one pair for each bandage. The first two paths take
    // three moves of 0.25 seconds, 0.75 in all, which fits inside the 0.8 before the next tap is
    // allowed.
    b.paths = {{{Vec2{215, 782}, 0.25f}, {Vec2{15, 737}, 0.25f}, {Vec2{408, 599}, 0.25f}},
               {{Vec2{193, 643}, 0.25f}, {Vec2{0, 607}, 0.25f}, {Vec2{407, 511}, 0.25f}},
               {{Vec2{0, 476}, 0.5f}, {std::nullopt, 0.25f}}};
    b.fadeTime = 0.5f;
    b.sound = kBandageSound;
    b.rearm = 0.8f;
    b.step = 22;
    b.count = &TapCount;
    LayBandage(b, [this] {
        tool(16)->setVisible(true);
        TapCount = 0;
        // The level is completed after the tray has gone out, not with the last tap.
        Leave(Tray, kTrayOut, Ease::BackIn, 0.2f, [this] { LevelComplete(); });
    });
}
