/*
 * Plays a leg operation as a chain of steps numbered 0 to 20, some done by dragging a tool and
 * others by tapping. StepArming picks the target and hint for a step; RegisterTools ties the drags
 * and taps to the methods that carry it out, and these end in HandOver or GoToStep, which lead to
 * the next step. Steps done by repeated taps or drops share TapCount, so it has to be 0 again
 * before another such step begins. Pictures also hold state: hidden ones serve as hit zones and
 * landing places, and a screw's visibility tells whether its hole is filled.
 */
#include "levels/level6/view6.h"

#include <cassert>
#include <string>
#include <utility>
#include <vector>

#include "app/globals.h"
#include "app/sound.h"
#include "engine/action/actions.h"
#include "engine/scene/progress_bar.h"
#include "engine/scene/sprite.h"
#include "toolkit/asset_names.h"
#include "toolkit/generator_class2.h"

using namespace eng;

namespace {
constexpr std::string_view kSwabSound = "QRV_120521_V3TowelrubSFX.mp3";
constexpr std::string_view kCreamRubSound = "QRV_120521_V1creamRubSFX.mp3";
constexpr std::string_view kDropSound = "QRV_120521_V1CreamDropSFX.mp3";
constexpr std::string_view kInjectionSound = "QRV_120521_V2InjectionSnd.mp3";
constexpr std::string_view kPenSound = "QRV_120521_V3PenLineDrawSFX.mp3";
constexpr std::string_view kCutterSound = "QRV_120521_V3CutterSFX.mp3";
constexpr std::string_view kHandleSound = "QRV_120521_V3HandleOpenSFX.mp3";
constexpr std::string_view kCementSound = "QRV_120521_V3CementGunSFX.mp3";
constexpr std::string_view kDrillSound = "QRV_120521_V6DrillSnd.mp3";
constexpr std::string_view kStitchSound = "QRV_120521_V1Stichsnd.mp3";
constexpr std::string_view kBandageSound = "QRV_120521_V1PatoSFX.mp3";

// The antiseptic, the numbing spot, the cut (and the line, the cream, the plate), the cement.
constexpr Vec2 kSpot{394, 505};
constexpr Vec2 kNumbing{384, 584};
constexpr Vec2 kCut{387, 531};
constexpr Vec2 kBruise{388, 540};
constexpr Vec2 kCement{388, 531};
constexpr Vec2 kBandage{405, 506};
// The drilling places on the bone, and where the screws first stand in them.
constexpr Vec2 kHoles[View6::kScrews] = {{384, 788}, {384, 709}, {384, 358}, {385, 279}};
constexpr Vec2 kScrewsAt[View6::kScrews] = {{388, 749}, {388, 668}, {388, 323}, {388, 240}};
// The tray waits off to the right and comes in by the opposite.
constexpr Vec2 kTrayOut{900, 0};
// The exact opposite of kTrayOut: the tray is built at x 1478 and comes in to 1478 - 900 = 578.
// These are offsets, not places, so a ComeIn needs a tray that is out.
constexpr Vec2 kTrayIn{-900, 0};
// The retractor's blades on its rack, closed and open.
constexpr Vec2 kLeftClosed{291, 328}, kRightClosed{393, 328};
// Both blades travel 120 from the closed places, the left from 291 to 171 and the right from 393
// to 513. The coordinates are inside PluckerB, so they hold wherever the rack stands.
constexpr Vec2 kLeftOpen{171, 328}, kRightOpen{513, 328};
// The cut closes in six frames.
constexpr int kClosingFrames = 6;
constexpr float kClosingFrameTime = 0.2f;

const TreatmentLevel::Rub kToolRub{kSwabSound, 0.78f, 2.97f, 3.6f};
const TreatmentLevel::Rub kFingerRub{kCreamRubSound, 1.56f, 5.94f, 3.6f};

// Builds the names for numbers first to last, both included: 1 and 6 give six names. If first is
// greater than last the list is empty.
std::vector<std::string> Frames(const char* pattern, int first, int last) {
    std::vector<std::string> names;
    for (int k = first; k <= last; ++k) names.push_back(NumberedName(pattern, k));
    return names;
}

// Sets just the three rules in which this level departs from the defaults of Rules. The result
// goes to the base constructor.
TreatmentLevel::Rules Level6Rules() {
    TreatmentLevel::Rules r;
    r.firstArmDelay = 0.7f;
    r.tipProbeScale = 1.0f;
    r.zoneMarkerScale = 3.0f;
    return r;
}
}  // namespace

std::unique_ptr<Scene> View6::createScene() {
    auto scene = Scene::create();
    auto* layer = scene->addChild(std::unique_ptr<View6>(new View6()));
    // Building waits until the object is complete and in the scene, because a virtual call from a
    // base constructor would not reach View6's overrides. The scene owns the layer; the pointer
    // here is only borrowed.
    layer->BuildFrame();
    return scene;
}

View6::View6() : OperationLevel(Level6Rules()) {}

// --- building -------------------------------------------------------------------------------------

void View6::BuildLayout() {
    MakeScene();
    MakeTray();
    MakeHeldTools();
    ComeIn(Tray, kTrayIn);
    // Comes last because the drags and taps are registered with sprite pointers that the Make
    // methods fill in.
    RegisterTools();
}

void View6::MakeScene() {
    Background = Gen.GetSprite(this, 1, "QRV_120521_V3BG.png", {384, 512});
    // Character 2 gets the second leg; any other number gets the first.
    Leg = Gen.GetSprite(this, 1, CHARACTER_NO == 2 ? "QRV_120521_V6Leg2.png" : "QRV_120521_V6Leg1.png",
                        {384, 512});
    Bruise = Gen.GetSprite(this, 1, "QRV_120521_V6Bruise.png", kBruise);
    // Transparent from the start but already needed: its box is the zone where DropAntiseptic
    // accepts the dropper.
    ALOnLeg1 = Gen.GetSprite(this, 1, "QRV_120521_V6ALOnLeg1.png", kSpot);
    ALOnLeg1->setOpacity(0);
    ALOnLeg2 = Gen.GetSprite(this, 1, "QRV_120521_V6ALOnLeg2.png", kSpot);
    ALOnLeg2->setOpacity(0);
    // The line and the cut fill from the top down.
    Line = Gen.GetVerticalProgress(this, 1, "QRV_120521_V6LIne.png", kCut);
    Line->setRotation(180);
    CutLine = Gen.GetVerticalProgress(this, 1, "QRV_120521_V6CutO1.png", kCut);
    CutLine->setRotation(180);
    // The same picture at the same place as CutLine, so CutAlongLine can exchange the filled bar
    // for this sprite without a visible jump. From then on its image is changed to show the cut
    // opening and closing.
    Wound = Gen.GetSprite(this, 1, "QRV_120521_V6CutO1.png", kCut);
    Wound->setVisible(false);
    Cream1 = Gen.GetSprite(this, 1, "QRV_120521_V6Cream1.png", kCut);
    Cream1->setVisible(false);
    Cream2 = Gen.GetSprite(this, 1, "QRV_120521_V6Cream2.png", kCut);
    Cream2->setOpacity(0);
    // The cement rises from the bottom of the cut.
    CutCement = Gen.GetVerticalProgress(this, 1, "QRV_120521_V6CutCement.png", kCement);
    for (int k = 0; k < kScrews; ++k) {
        // Made at scale 0, so no hole shows until DrillHole grows it to 1. Its position still
        // serves as the target for the drill and its hint.
        Hall[k] = Gen.GetSprite(this, 0, "QRV_120521_V6Hall.png", {0, 0});
        Hall[k]->setPosition(kHoles[k]);
    }
    // The plate in its final place. While hidden it is both the hit zone and the destination for
    // PattiHeld in LayPlate.
    Patti = Gen.GetSprite(this, 1, "QRV_120521_V6Patti.png", kCut);
    Patti->setVisible(false);
    for (int k = 0; k < kScrews; ++k) {
        Screw[k] = Gen.GetSprite(this, 1, "QRV_120521_V6UTool10.png", {0, 0});
        // Hidden means the hole is empty. NextScrew and LetGoScrew read this flag, so hiding or
        // showing a screw for another reason during step 11 would change which holes can be
        // filled.
        Screw[k]->setVisible(false);
        Screw[k]->setPosition(kScrewsAt[k]);
    }
    for (int k = 0; k < kLayers; ++k) {
        Patto[k] = Gen.GetSprite(this, 1, NumberedName("QRV_120521_V6Patto%d.png", k + 1), kBandage);
        Patto[k]->setOpacity(0);
    }
    BackgroundTop = Gen.GetSprite(this, 1, "QRV_120521_V3BGU.png", {384, 512});
}

void View6::MakeTray() {
    // The tray keeps its place on a tall screen too: lower, its tools would lie under the banner.
    Tray = Gen.GetSprite(this, 1, "QRV_120521_CommonTray.png", {1478, 37});
    // Places inside the tray, one for each tool in number order, so the tools travel with it.
    const Vec2 slots[kTools] = {{200, 166}, {196, 111}, {203, 78},  {198, 83}, {191, 76},
                                {190, 117}, {192, 86},  {209, 136}, {188, 79}, {193, 80},
                                {208, 83},  {203, 137}, {206, 93},  {206, 101}};
    for (int k = 0; k < kTools; ++k) {
        Tool[k] = Gen.GetSprite(Tray, 1, NumberedName("QRV_120521_V6Tool%d.png", k + 1), {0, 0});
        Tool[k]->setVisible(false);
        Tool[k]->setPosition(slots[k]);
    }
    // Just the first tool shows at the start; later ones appear as the tray is handed over from
    // step to step.
    Tool[0]->setVisible(true);
}

void View6::MakeHeldTools() {
    Dropper = Gen.GetSprite(this, 1, "QRV_120521_V3UTool5.png", kParked);
    Drop = Gen.GetSprite(Dropper, 1, "QRV_120521_V3_U_AnitSefticDrop.png", {35, 291});
    Drop->setVisible(false);
    Drop->setRotation(30);
    UTool2 = Gen.GetSprite(this, 1, "QRV_120521_V6UTool2.png", kParked);
    UTool3Red = Gen.GetSprite(this, 1, "QRV_120521_V6UTool3Red.png", kNumbing);
    UTool3Red->setVisible(false);
    UTool3A = Gen.GetSprite(this, 1, "QRV_120521_V6UTool3A1.png", kParked);
    UTool3A->setRotation(30);
    UTool4 = Gen.GetSprite(this, 1, "QRV_120521_V6UTool4.png", kParked);
    UTool5 = Gen.GetSprite(this, 1, "QRV_120521_V6UTool5.png", kParked);

    PluckerB = Gen.GetSprite(this, 1, "QRV_120521_V6PluckerB.png", kParked);
    // The blades hang on the rack and the handle hangs on the left blade, so moving PluckerB
    // carries everything and the handle follows its blade outwards.
    PluckerL = Gen.GetSprite(PluckerB, 1, "QRV_120521_V6PluckerL.png", kLeftClosed);
    PluckerR = Gen.GetSprite(PluckerB, 1, "QRV_120521_V6PluckerR.png", kRightClosed);
    PluckerH = Gen.GetSprite(PluckerL, 1, "QRV_120521_V6PluckerH.png", {34, 59});
    // The handle makes full turns of 360 degrees about this point, so moving the anchor shifts
    // both its place and its pivot.
    PluckerH->setAnchorPoint({0.49f, 0.74f});

    UTool7A = Gen.GetSprite(this, 1, "QRV_120521_V6UTool7A1.png", kParked);
    UTool8 = Gen.GetSprite(this, 1, "QRV_120521_V6UTool8.png", kParked);
    // The drill's positions in PlaceDrill and DrillHole are given for this point near its top
    // edge. A change here moves the bit away from all four holes.
    UTool8->setAnchorPoint({0.41f, 0.94f});
    // The bit turns behind the drill's nose.
    UTool8A = Gen.GetSprite(UTool8, 1, "QRV_120521_V6UTool8A1.png", Gen.GetCenter(UTool8) + Vec2{0, 5}, -1);
    PattiHeld = Gen.GetSprite(this, 1, "QRV_120521_V6Patti.png", kParked);
    UTool10 = Gen.GetSprite(this, 1, "QRV_120521_V6UTool10.png", kParked);
    UTool11A = Gen.GetSprite(this, 1, "QRV_120521_V6UTool11A1.png", kParked);
    UTool12 = Gen.GetSprite(this, 1, "QRV_120521_V6UTool12.png", kParked);
    UTool13 = Gen.GetSprite(this, 1, "QRV_120521_V6UTool13.png", kParked);
    UTool14 = Gen.GetSprite(this, 1, "QRV_120521_V6UTool14.png", kParked);
}

void View6::RegisterTools() {
    // Registers one drag and binds its method to be run while the tool is carried. Drags with a
    // probe offset test TipProbe in their method; those with nullopt test the held sprite itself,
    // so the two choices have to be changed together.
    auto add = [this]([[maybe_unused]] DragId id, Sprite* held, Sprite* home, int step,
                      std::optional<Vec2> probe, void (View6::*onMove)()) {
        [[maybe_unused]] const int added =
            AddDrag(held, home, step, probe, [this, onMove] { (this->*onMove)(); });
        // The drags are looked up by DragId, so the calls below must stay in the order of that
        // enum. The assert notices a swapped pair only in builds that keep asserts.
        assert(added == id);
    };
    // clang-format off
    //  drag             held       home      step  TipProbe at p +  while dragged
    add(DropperDrag,     Dropper,   tool(1),  0,    Vec2{0, 0},      &View6::DropAntiseptic);
    add(SwabDrag,        UTool2,    tool(2),  1,    Vec2{0, 0},      &View6::SpreadAntiseptic);
    add(SyringeDrag,     UTool3A,   tool(3),  2,    std::nullopt,    &View6::InjectNumbing);
    add(PenDrag,         UTool4,    tool(4),  3,    Vec2{-100, 0},   &View6::DrawLine);
    add(CutterDrag,      UTool5,    tool(5),  4,    Vec2{-120, 0},   &View6::CutAlongLine);
    add(RetractorDrag,   PluckerB,  tool(6),  5,    Vec2{0, 0},      &View6::PlaceRetractor);
    add(CementDrag,      UTool7A,   tool(7),  7,    Vec2{-150, 0},   &View6::ApplyCement);
    add(DrillDrag,       UTool8,    tool(8),  8,    std::nullopt,    &View6::PlaceDrill);
    add(PlateDrag,       PattiHeld, tool(9),  10,   Vec2{0, 0},      &View6::LayPlate);
    add(ScrewDrag,       UTool10,   tool(10), 11,   Vec2{0, 0},      &View6::PlaceScrew);
    add(ScrewdriverDrag, UTool11A,  tool(11), 12,   std::nullopt,    &View6::PlaceScrewdriver);
    add(StitcherDrag,    UTool12,   tool(12), 15,   Vec2{0, 0},      &View6::PlaceStitcher);
    add(CreamDrag,       UTool13,   tool(13), 17,   std::nullopt,    &View6::SqueezeTube);
    add(FingerRubDrag,   nullptr,   nullptr,  18,   Vec2{0, 0},      &View6::RubCream);
    add(RollDrag,        UTool14,   tool(14), 19,   Vec2{0, 0},      &View6::PlaceRoll);
    // clang-format on
    // A finger lifted from the cream is offered the rub again sooner.
    drag(FingerRubDrag).rearmDelay = 0.5f;
    // The screw is the one drag with a second chance on release: PlaceScrew accepts only the
    // hinted hole while it moves, and this accepts any empty one.
    drag(ScrewDrag).landsOnLetGo = [this] { return LetGoScrew(); };

    // Entry k is the drag started by tray tool k + 1. FingerRubDrag is absent because the finger
    // has no tool on the tray.
    const DragId trayDrags[kTools] = {DropperDrag,     SwabDrag,     SyringeDrag, PenDrag,   CutterDrag,
                                      RetractorDrag,   CementDrag,   DrillDrag,   PlateDrag, ScrewDrag,
                                      ScrewdriverDrag, StitcherDrag, CreamDrag,   RollDrag};
    for (int k = 0; k < kTools; ++k) AddPickUp(Tool[k], trayDrags[k]);
    AddTap(UTool8, "", [this] { DrillHole(); });
    AddTap(UTool12, kStitchSound, [this] { StitchCut(); });
    AddTap(UTool14, kTapSound, [this] { Bandage(); });
    AddTap(UTool11A, kTapSound, [this] { DriveScrew(); });
    AddTap(PluckerH, kTapSound, [this] { OpenRetractor(); });
    // The handle carries two taps, opening for step 6 and closing for step 14. The 252 given here
    // is the number StepArming passes to ArmAll for step 14, so the two must stay equal.
    AddTap(PluckerH, kTapSound, [this] { CloseRetractor(); }, {252, 251});
}

// --- arming ---------------------------------------------------------------------------------------

std::optional<TreatmentLevel::Arming> View6::StepArming(int step) {
    switch (step) {
        case 0:
        case 1:
            // Tool numbers start at 1 and steps at 0, so step 0 arms tool 1 and step 1 arms tool
            // 2.
            return ArmTool(tool(step + 1), MoveHint(tool(step + 1), ALOnLeg1));
        case 2:
            return ArmTool(tool(3), MoveHint(tool(3), UTool3Red));
        case 3:
        case 4:
        case 5:
            return ArmTool(tool(step + 1), MoveHint(tool(step + 1), kCut));
        case 6:
            return ArmTool(PluckerH, TapHint(PluckerH));
        case 7:
            // From here the step no longer gives the tool number plainly, since tap steps use no
            // new tool: step 7 takes tool 7, but step 10 takes tool 9. The numbers have to agree
            // with the table in RegisterTools.
            return ArmTool(tool(7), MoveHint(tool(7), kCement));
        case 8:
            return ArmTool(tool(8), MoveHint(tool(8), Hall[0]));
        case 9:
            return ArmTool(UTool8, TapHint(UTool8));
        case 10:
            return ArmTool(tool(9), MoveHint(tool(9), kCut));
        case 11: {
            // Worked out afresh each time step 11 is armed, because a screw let go over another
            // hole can fill them out of order. With no empty hole left the tool is armed with an
            // empty hint.
            const int next = NextScrew();
            return ArmTool(tool(10), next > 0 ? MoveHint(tool(10), Screw[next - 1]) : Hint{});
        }
        case 12:
            return ArmTool(tool(11), MoveHint(tool(11), Screw[0]));
        case 13:
            return ArmTool(UTool11A, TapHint(UTool11A));
        case 14:
            return ArmAll({PluckerH}, TapHint(PluckerH), 252);
        case 15:
            return ArmTool(tool(12), MoveHint(tool(12), kCut));
        case 16:
            return ArmTool(UTool12, TapHint(UTool12));
        case 17:
            return ArmTool(tool(13), MoveHint(tool(13), Cream1));
        case 18:
            return ArmFingerRub(FingerRubDrag, RubHint(Cream1));
        case 19:
            // By now RubCream has faded Cream1 out, but its position still gives the hint a
            // target.
            return ArmTool(tool(14), MoveHint(tool(14), Cream1));
        case 20:
            return ArmTool(UTool14, TapHint(UTool14));
        default:
            // No step follows the bandage taps, so any other number arms nothing.
            return std::nullopt;
    }
}

int View6::NextScrew() const {
    // Returns the number, from 1, of the first empty hole, or 0 when all are filled. With screws 1
    // and 3 in place it returns 2.
    for (int k = 1; k <= kScrews; ++k) {
        if (!Screw[k - 1]->visible()) return k;
    }
    return 0;
}

// --- hand-over ------------------------------------------------------------------------------------

// --- steps 0 to 2: antiseptic and numbing ---------------------------------------------------------

void View6::DropAntiseptic() {
    // Runs again and again while the dropper is carried, and does nothing until the probe meets
    // the zone. The drag is ended before the drop begins, so that further moves cannot start it
    // twice. The other drag methods that test Hits follow the same pattern.
    if (!Hits(TipProbe, ALOnLeg1)) return;
    EndDrag(DropperDrag);
    UseDropper({Dropper,
                tool(1),
                Drop,
                {557, 511},
                "QRV_120521_V3UTool51.png",
                "QRV_120521_V3UTool5.png",
                ALOnLeg1,
                ALOnLeg2,
                kDropSound},
               [this] {
                   HandOverForm form;
                   // The next step is a rub with a progress display, so the display is brought in
                   // during the tray swap. SpreadAntiseptic finishes it with CompleteProgress;
                   // step 18 is prepared the same way in SqueezeTube.
                   form.inSwap = [this] { ShowProgress(); };
                   // The first number is the tool just used, the second the step to go to. They
                   // drift apart later, as in HandOver(7, 8) and HandOver(8, 10).
                   HandOver(1, 1, std::move(form));
               });
}

void View6::SpreadAntiseptic() {
    // Rubbing takes ALOnLeg1 down towards 0 and brings ALOnLeg2 up towards 255 by the same amount,
    // so one picture melts into the other.
    const CountedRub rub{ALOnLeg1, {{ALOnLeg1, -2, 0}, {ALOnLeg2, 2, 255}}, 10, kToolRub, false, ALOnLeg2};
    // RubMoveOn handles each move and is given the drag as well. The lines below run only once it
    // reports the rub finished.
    if (!RubMoveOn(rub, TipProbe, SwabDrag)) return;
    ALOnLeg2->runAction(act::sequence(act::delay(0.2), act::fadeOut(0.5)));
    CompleteProgress(false);
    PutBack(UTool2, tool(2), [this] { HandOver(2, 2); });
}

void View6::InjectNumbing() {
    if (!Hits(UTool3A, UTool3Red)) return;
    EndDrag(SyringeDrag);
    Inject({UTool3A,
            tool(3),
            {496, 775},
            UTool3Red,
            Frames("QRV_120521_V6UTool3A%d.png", 1, 6),
            kInjectionSound,
            nullptr},
           [this] { HandOver(3, 3); });
}

// --- steps 3 to 7: the line, the cut, the retractor and the cement -----------------------------------

void View6::DrawLine() {
    if (!Hits(TipProbe, Line)) return;
    EndDrag(PenDrag);
    // The pen runs 862 - 204 = 658 downwards, and the cutter later runs 933 - 275 = 658 as well,
    // so both strokes cover the same line with tools of different shape.
    Stroke pen;
    pen.tool = UTool4;
    pen.home = tool(4);
    pen.from = {550, 862};
    pen.to = {550, 204};
    pen.sound = kPenSound;
    pen.bar = Line;
    pen.lineFromDrop = true;
    DrawStroke(pen, [this] { HandOver(4, 4); });
}

void View6::CutAlongLine() {
    if (!Hits(TipProbe, Line)) return;
    EndDrag(CutterDrag);
    Stroke cut;
    cut.tool = UTool5;
    cut.home = tool(5);
    cut.from = {586, 933};
    cut.to = {586, 275};
    cut.sound = kCutterSound;
    cut.bar = CutLine;
    // The drawn line fades while the cut fills over it and ends up hidden. It is not removed,
    // because PlaceRetractor still uses its box as the hit zone.
    cut.fading = Line;
    cut.fadeTime = 2.2f;
    cut.hideFaded = true;
    cut.lineFromDrop = true;
    DrawStroke(cut, [this] {
        // The wound is shown before the bar is hidden, and both carry the same picture. Later
        // changes of image need the plain sprite.
        Wound->setVisible(true);
        CutLine->setVisible(false);
        HandOver(5, 5);
    });
}

void View6::PlaceRetractor() {
    // The hidden line still has its box.
    if (!Hits(TipProbe, Line)) return;
    EndDrag(RetractorDrag);
    PluckerB->runAction(act::sequence(act::moveTo(0.5, {364, 191}), act::call([this] {
                                          // The retractor stays on the leg; the tray waits out of the way.
                                          HandOverForm form;
                                          form.showUsed = false;
                                          // The tray is left outside while the handle is tapped,
                                          // so OpenRetractor has to bring it back before step 7
                                          // can offer the cement gun.
                                          form.trayStaysOut = true;
                                          HandOver(6, 6, std::move(form));
                                      })));
}

void View6::OpenRetractor() {
    TurnRetractor({PluckerH, PluckerL, PluckerR, kLeftOpen, kRightOpen, 1.18f, -360, Wound,
                   Frames("QRV_120521_V6CutO%d.png", 1, 6), 0.2f, kHandleSound},
                  [this] {
                      // Balances the hand-over that left the tray out. Without it tool 7 would be
                      // armed off the screen; with the tray already in, it would be shifted 900
                      // too far.
                      ComeIn(Tray, kTrayIn);
                      GoToStep(7, 0.7f);
                  });
}

void View6::ApplyCement() {
    if (!Hits(TipProbe, CutCement)) return;
    EndDrag(CementDrag);
    CementShot shot;
    shot.gun = UTool7A;
    shot.home = tool(7);
    shot.start = {529, 358};
    shot.frames = Frames("QRV_120521_V6UTool7A%d.png", 1, 7);
    shot.sound = kCementSound;
    shot.bar = CutCement;
    shot.pause = 0.25f;
    // The gun follows the cut upwards.
    shot.path = {{{589, 403}, 0.55f}, {{575, 572}, 0.55f}, {{633, 662}, 0.55f}};
    ShootCement(shot, [this] { HandOver(7, 8); });
}

// --- steps 8 and 9: the drill -----------------------------------------------------------------------

void View6::PlaceDrill() {
    // The first hole has no size yet: the drill's picture must cover its point.
    if (!Hits(UTool8, Hall[0])) return;
    EndDrag(DrillDrag);
    UTool8->runAction(act::moveTo(0.5, {207, 793}));
    GoToStep(9, 0.7f);
}

void View6::DrillHole() {
    // Counts the holes from 1. PlaceDrill does not reset TapCount, so it has to arrive here as 0.
    const int k = ++TapCount;
    // The bit turns without end, so the callback that follows the hole's 0.7 s of growth must stop
    // it. The next tap starts it afresh.
    UTool8A->runAction(act::forever(act::animate(Frames("QRV_120521_V6UTool8A%d.png", 1, 3), 0.2)));
    PlaySound(kDrillSound);
    Hall[k - 1]->runAction(
        act::sequence(act::scaleTo(0.7, 1.0f), act::call([this] { UTool8A->stopAllActions(); })));
    if (k < kScrews) {
        // On to the next drilling place.
        const Vec2 next[kScrews - 1] = {{208, 713}, {213, 363}, {209, 283}};
        UTool8->runAction(act::sequence(act::moveBy(0.7, {8, 0}), act::moveTo(0.5, next[k - 1])));
        // The push of 0.7 s and the move of 0.5 s take 1.2 s, so the next tap is offered only when
        // the drill stands at its new hole.
        GoToStep(9, 1.3f);
        return;
    }
    UTool8->runAction(act::sequence(act::moveBy(0.7, {8, 0}), act::call([this] {
                                        PutBack(UTool8, tool(8), [this] {
                                            TapCount = 0;
                                            HandOver(8, 10);
                                        });
                                    })));
}

// --- steps 10 to 13: the plate and the screws ---------------------------------------------------------

void View6::LayPlate() {
    // The plate in place is hidden; its box counts.
    if (!Hits(TipProbe, Patti)) return;
    EndDrag(PlateDrag);
    // The held plate slides to the fixed one's place, is parked, and only then does the fixed one
    // appear, so two plates are never seen together. DropScrew makes the same exchange.
    PattiHeld->runAction(
        act::sequence(act::moveTo(0.5, Patti->position()), act::place(kParked), act::call([this] {
                          Patti->setVisible(true);
                          HandOverForm form;
                          // The plate stays on the bone, so its tool must not reappear on the
                          // tray.
                          form.showUsed = false;
                          HandOver(9, 11, std::move(form));
                      })));
}

void View6::PlaceScrew() {
    // The holes stand in a column: carried along the hint, the screw passes over others on its way, and
    // takes only the one the hint points to.
    const int k = NextScrew();
    // If hole 2 is next, passing over hole 3 does nothing here, though letting go there fills hole
    // 3 through LetGoScrew. The check for 0 protects the index when no hole is empty.
    if (k > 0 && Hits(TipProbe, Screw[k - 1])) DropScrew(k);
}

bool View6::LetGoScrew() {
    // Let go over any empty hole, the screw goes in there.
    for (int k = 1; k <= kScrews; ++k) {
        if (!Screw[k - 1]->visible() && Hits(TipProbe, Screw[k - 1])) {
            DropScrew(k);
            // The result tells the drag whether the screw has found a hole. Filled holes are
            // passed over, and if two empty ones match, the lower number wins.
            return true;
        }
    }
    return false;
}

void View6::DropScrew(int k) {
    EndDrag(ScrewDrag);
    UTool10->runAction(
        act::sequence(act::moveTo(0.5, Screw[k - 1]->position()), act::place(kParked), act::call([this, k] {
                          Screw[k - 1]->setVisible(true);
                          // Counted when the screw lands, not when it is dropped. For screws 1 to
                          // 3 the tray tool is shown again and step 11 repeats; the fourth moves
                          // on.
                          ++TapCount;
                          if (TapCount < kScrews) {
                              tool(10)->setVisible(true);
                              GoToStep(11, 0.5f);
                              return;
                          }
                          HandOverForm form;
                          form.showUsed = false;
                          // DriveScrew counts with the same TapCount, so it must be back at 0
                          // before the first turn of the screwdriver.
                          form.atEnd = [this] { TapCount = 0; };
                          HandOver(10, 12, std::move(form));
                      })));
}

void View6::PlaceScrewdriver() {
    // Screwing starts at the first screw, whichever hole was filled first, because kTurns lists
    // them in fixed order.
    if (!Hits(UTool11A, Screw[0])) return;
    EndDrag(ScrewdriverDrag);
    UTool11A->runAction(act::moveTo(0.5, {544, 739}));
    GoToStep(13, 0.7f);
}

void View6::DriveScrew() {
    struct Turn {
        Vec2 screwTo, driverTo;
        Vec2 driverNext;
    };
    // One row per tap: where the screw sinks to, where the driver goes with it, and where the
    // driver waits for the next one. In row 1 the screw rises from 749 to 801 and the driver from
    // 739 to 793. The last row has no next place because the driver is put away.
    static constexpr Turn kTurns[kScrews] = {{{388, 801}, {545, 793}, {545, 659}},
                                             {{388, 724}, {546, 716}, {545, 312}},
                                             {{388, 372}, {545, 361}, {544, 229}},
                                             {{388, 292}, {547, 281}, {}}};
    const int k = ++TapCount;
    const Turn& turn = kTurns[k - 1];
    UTool11A->runAction(act::animate(Frames("QRV_120521_V6UTool11A%d.png", 1, 2), 0.17, 3));
    Sprite* screw = Screw[k - 1];
    screw->runAction(act::animate(Frames("QRV_120521_V6UTool10%d.png", 1, 2), 0.5));
    screw->runAction(act::moveTo(1.0, turn.screwTo));
    if (k < kScrews) {
        UTool11A->runAction(
            act::sequence(act::moveTo(1.0, turn.driverTo), act::moveTo(0.5, turn.driverNext)));
        // The turn of 1.0 s and the move of 0.5 s end at 1.5 s, so the next tap cannot catch the
        // driver on its way.
        GoToStep(13, 1.7f);
        return;
    }
    UTool11A->runAction(act::sequence(act::moveTo(1.0, turn.driverTo), act::call([this] {
                                          PutBack(UTool11A, tool(11), [this] {
                                              // The fixed bone is painted into the cut from here on.
                                              Wound->setImage("QRV_120521_V6CutC1.png");
                                              // Screws, holes, plate and cement give way together
                                              // with the change of image, since the new wound
                                              // picture already contains them. Left visible, they
                                              // would lie over the closing cut.
                                              for (Sprite* s : Screw) s->setVisible(false);
                                              for (Sprite* h : Hall) h->setVisible(false);
                                              Patti->setVisible(false);
                                              CutCement->setVisible(false);
                                              TapCount = 0;
                                              HandOverForm form;
                                              // As after the retractor was placed, the tray waits
                                              // outside during a handle tap. CloseRetractor brings
                                              // it back.
                                              form.trayStaysOut = true;
                                              HandOver(11, 14, std::move(form));
                                          });
                                      })));
}

// --- steps 14 to 20: closing, stitches, cream and bandage -----------------------------------------------

void View6::CloseRetractor() {
    // The bone is fixed: the bruise goes while the cut closes, so that none shows round the stitches.
    Bruise->runAction(act::fadeOut(kClosingFrames * kClosingFrameTime));
    // The mirror of OpenRetractor: blades back to the closed places, the handle turned the other
    // way, and the wound run through the CutC frames, whose first picture DriveScrew has already
    // set.
    TurnRetractor({PluckerH, PluckerL, PluckerR, kLeftClosed, kRightClosed, 1.18f, 360, Wound,
                   Frames("QRV_120521_V6CutC%d.png", 1, kClosingFrames), kClosingFrameTime, kHandleSound},
                  [this] {
                      // The retractor goes only after the cut has closed, and it goes with its
                      // blades and handle, since they are its children.
                      Leave(PluckerB, {0, -1000}, Ease::BackIn);
                      ComeIn(Tray, kTrayIn);
                      GoToStep(15, 0.7f);
                  });
}

void View6::PlaceStitcher() {
    if (!Hits(TipProbe, Wound)) return;
    EndDrag(StitcherDrag);
    TapCount = 0;
    UTool12->runAction(act::moveTo(0.5, {206, 870}));
    GoToStep(16, 0.7f);
}

void View6::StitchCut() {
    Stitching s;
    s.tool = UTool12;
    s.home = tool(12);
    s.wound = Wound;
    // Each row holds the place of a stitch, its picture, and where the stitcher moves next with
    // the time for it. After the stitch at y 870 the tool goes to y 767, level with the second
    // one. The seventh row has no next place.
    s.rows = {{{254, 870}, "QRV_120521_V6Stitch1.png", {Vec2{203, 767}, 0.2f}},
              {{255, 767}, "QRV_120521_V6Stitch2.png", {Vec2{204, 663}, 0.2f}},
              {{253, 663}, "QRV_120521_V6Stitch3.png", {Vec2{207, 559}, 0.2f}},
              {{257, 559}, "QRV_120521_V6Stitch4.png", {Vec2{206, 455}, 0.2f}},
              {{255, 455}, "QRV_120521_V6Stitch5.png", {Vec2{208, 351}, 0.2f}},
              {{254, 351}, "QRV_120521_V6Stitch6.png", {Vec2{207, 247}, 0.2f}},
              {{256, 247}, "QRV_120521_V6Stitch7.png", {std::nullopt, 0.2f}}};
    s.step = 16;
    // The description is rebuilt on each tap, so the progress must live outside it: TapCount
    // remembers how many stitches are done.
    s.count = &TapCount;
    OperationLevel::Stitch(s, [this] {
        TapCount = 0;
        HandOver(12, 17);
    });
}

void View6::SqueezeTube() {
    if (!Hits(UTool13, Cream1)) return;
    EndDrag(CreamDrag);
    TapCount = 0;
    SqueezeCream({UTool13,
                  tool(13),
                  {531, 527},
                  "QRV_120521_V6UTool131.png",
                  "QRV_120521_V6UTool13.png",
                  kDropSound,
                  Cream1,
                  false},
                 [this] {
                     HandOverForm form;
                     form.inSwap = [this] { ShowProgress(); };
                     HandOver(13, 18, std::move(form));
                 });
}

void View6::RubCream() {
    // As with the antiseptic, but at twice the rate per move: Cream1 goes down by 4 while Cream2
    // rises by 4.
    const CountedRub rub{Cream1, {{Cream1, -4, 0}, {Cream2, 4, 255}}, 10, kFingerRub, true, Cream1};
    if (!RubMoveOn(rub, TipProbe, FingerRubDrag)) return;
    CompleteProgress(false);
    // The finger has no held sprite to put back, so the probe is parked by hand. Left over the
    // wound, it could still meet the zone of the next step.
    TipProbe->setPosition(kParked);
    GoToStep(19, 0.7f);
}

void View6::PlaceRoll() {
    if (!Hits(TipProbe, Wound)) return;
    EndDrag(RollDrag);
    TapCount = 0;
    UTool14->runAction(act::moveTo(0.5, {493, 794}));
    GoToStep(20, 0.7f);
}

void View6::Bandage() {
    Bandaging b;
    b.roll = UTool14;
    b.home = tool(14);
    // Layers and paths pair up by index, so a further layer needs a path too.
    b.layers = {Patto[0], Patto[1], Patto[2], Patto[3], Patto[4]};
    // A tap takes the roll off to x -15 in 0.3 s and on to the next start in 0.25 s. That makes
    // 0.55 s, just under the rearm time of 0.6 s below. The last path has no next start.
    b.paths = {{{Vec2{-15, 882}, 0.3f}, {Vec2{484, 626}, 0.25f}},
               {{Vec2{-15, 686}, 0.3f}, {Vec2{456, 501}, 0.25f}},
               {{Vec2{-15, 564}, 0.3f}, {Vec2{429, 371}, 0.25f}},
               {{Vec2{-15, 419}, 0.3f}, {Vec2{409, 204}, 0.25f}},
               {{Vec2{-15, 269}, 0.3f}, {std::nullopt, 0.5f}}};
    b.fadeTime = 0.3f;
    b.sound = kBandageSound;
    b.rearm = 0.6f;
    b.step = 20;
    b.count = &TapCount;
    LayBandage(b, [this] {
        // The roll is shown on the tray again so that it leaves with it. It is hidden only once
        // the tray is out, and then the level is declared complete.
        tool(14)->setVisible(true);
        TapCount = 0;
        Leave(Tray, kTrayOut, Ease::BackIn, 0.2f, [this] {
            tool(14)->setVisible(false);
            LevelComplete();
        });
    });
}
