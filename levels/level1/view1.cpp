/*
 * Runs a leg treatment as a fixed chain of steps 0 to 18, from plucking glass shards to putting on
 * plasters. The layout code creates the sprites and registers the drags and taps; StepArming then
 * gives, for a step number, the tool or finger rub to arm and its hint. A drag or tap handler
 * checks for a hit, changes pictures and opacities, and hands over with GoToStep, often from the
 * last callback of an animation. DoneCount and Holding are shared by several steps, so a step that
 * uses them relies on an earlier one having left them at zero and false.
 */
#include "levels/level1/view1.h"

#include <algorithm>
#include <cassert>
#include <string>

#include "app/globals.h"
#include "app/sound.h"
#include "engine/action/actions.h"
#include "engine/scene/skeleton_animation.h"
#include "engine/scene/sprite.h"
#include "toolkit/asset_names.h"
#include "toolkit/generator_class2.h"

using namespace eng;

namespace {
constexpr std::string_view kPluckerSound = "QRV_120521_V1PluckerSnd.mp3";
constexpr std::string_view kCreamDropSound = "QRV_120521_V1CreamDropSFX.mp3";
constexpr std::string_view kCreamRubSound = "QRV_120521_V1creamRubSFX.mp3";
constexpr std::string_view kPimpleSound = "QRV_120521_V1PimpleSFX.mp3";
constexpr std::string_view kRollSound = "Qrv_120521_V1_RollSfx.mp3";
constexpr std::string_view kKnifeSound = "QRV_120521_V1KnifeCuttting.mp3";
constexpr std::string_view kStitchSound = "QRV_120521_V1Stichsnd.mp3";
constexpr std::string_view kPlasterSound = "QRV_120521_V1PatoSFX.mp3";

// Where a plucking tool that holds a piece is left lying when the finger lets go.
constexpr Vec2 kRestOnLeg{445, 585};
// The bruised toe's drop area.
constexpr Vec2 kToeZone{209, 755};
// Tools wait this far right of their place and come in by the opposite.
constexpr Vec2 kToolIn{-900, 0};
constexpr Vec2 kToolOut{900, 0};
// Trays wait to the left instead: from x -374, kTrayIn brings one to 126 and kTrayOut sends it
// back to -374.
constexpr Vec2 kTrayIn{500, 0};
constexpr Vec2 kTrayOut{-500, 0};

// Rub amounts per accepted move: about 100 % over a sub-target's full count.
const TreatmentLevel::Rub kCutsRub{kCreamRubSound, 0.52f, 2.0f, 1.2f};
// The first number is the share of the bar per move. CrackCream gains 4 opacity a move and is done
// at 248, after 62 moves, and 62 x 1.56 is about 97. The cuts need 3 x 62 = 186 moves, hence a
// third of that, 0.52. CompleteProgress covers the remainder, so a change to an opacity step or
// threshold needs a new amount here.
const TreatmentLevel::Rub kCrackRub{kCreamRubSound, 1.56f, 5.94f, 3.6f};
// StitchCream gains only 2 a move, so it takes 123 moves to reach 246, and 123 x 0.78 is about 96.
const TreatmentLevel::Rub kStitchRub{kCreamRubSound, 0.78f, 2.97f, 3.6f};

// A free function, because the result is an argument of the base class constructor, which runs
// before any View1 member exists. Fields not set here keep the defaults of Rules.
TreatmentLevel::Rules Level1Rules() {
    TreatmentLevel::Rules r;
    r.firstArmDelay = 0.7f;
    r.tipProbeScale = 1.5f;
    r.zoneMarkerScale = 3.0f;
    return r;
}
}  // namespace

std::unique_ptr<Scene> View1::createScene() {
    auto scene = Scene::create();
    // The scene takes ownership of the layer; the raw pointer that addChild returns is used only
    // to finish the set-up. BuildFrame is called after construction and not from the base
    // constructor, where virtual calls would not reach View1.
    auto* layer = scene->addChild(std::unique_ptr<View1>(new View1()));
    layer->BuildFrame();
    return scene;
}

View1::View1() : TreatmentLevel(Level1Rules()) {}

// --- building -------------------------------------------------------------------------------------

void View1::BuildLayout() {
    Background = Gen.GetSprite(this, 1, "QRV_120521_V1BG.png", {384, 512});
    Patient = Gen.GetSkeletonAnimation(this, 1, PatientSkeleton(), {576, -250}, "Idle_eb_sad");
    Table = Gen.GetSprite(this, 1, "QRV_120521_V1Table.png", {384, 512});
    Leg = Gen.GetSprite(this, 1, CHARACTER_NO == 2 ? "QRV_120521_V1Leg2.png" : "QRV_120521_V1Leg1.png",
                        {276, 488});
    LegShade = Gen.GetSprite(Leg, 1, "QRV_120521_V1LegS.png", Gen.GetCenter(Leg), -1);
    FingInj = Gen.GetSprite(this, 1, "QRV_120521_V1FingInj.png", {276, 488});
    LegCrack = Gen.GetSprite(this, 1, "QRV_120521_V1LegCrack.png", {276, 488});
    // Cream2 starts hidden at full opacity, because it appears at once when the tube is squeezed
    // and then fades under the finger. CrackCream starts visible at opacity 0, because its opacity
    // is the measure of how far the rub has come.
    Cream2 = Gen.GetSprite(this, 1, "QRV_120521_V1Cream2.png", {218, 189});
    Cream2->setVisible(false);
    CrackCream = Gen.GetSprite(this, 1, "QRV_120521_V1CrackCream.png", {276, 487});
    CrackCream->setOpacity(0);

    const Vec2 cuts[3] = {{307, 776}, {253, 448}, {133, 568}};
    for (int k = 0; k < 3; ++k)
        CutInj[k] = Gen.GetSprite(this, 1, NumberedName("QRV_120521_V1CutInj%d.png", k + 1), cuts[k]);
    const Vec2 cutCreams[3] = {{317, 774}, {253, 448}, {133, 568}};
    for (int k = 0; k < 3; ++k) {
        CutInjCream[k] =
            Gen.GetSprite(this, 1, NumberedName("QRV_120521_V1CutInjCream%d.png", k + 1), cutCreams[k]);
        // Opacity 0 is the starting count of the rub: RubCuts raises it, and StepArming reads it
        // to tell finished cuts from open ones.
        CutInjCream[k]->setOpacity(0);
    }
    const Vec2 pimples[4] = {{280, 384}, {210, 274}, {144, 419}, {220, 667}};
    for (int k = 0; k < 4; ++k)
        Pimple[k] = Gen.GetSprite(this, 1, NumberedName("QRV_120521_V1Pimple%d.png", k + 1), pimples[k]);
    Glass[0] = Gen.GetSprite(this, 1, "QRV_120521_V1Glass.png", {347, 798});
    Glass[1] = Gen.GetSprite(this, 1, "QRV_120521_V1Glass.png", {287, 473});
    // Both pictures share one place: CuttedInj2 is the skin that is trimmed and carried off, and
    // CuttedInj1 stays to be stitched.
    CuttedInj1 = Gen.GetSprite(this, 1, "QRV_120521_V1CuttedInj1.png", {287, 603});
    CuttedInj2 = Gen.GetSprite(this, 1, "QRV_120521_V1CuttedInj2.png", {287, 603});
    const Vec2 drops[3] = {{317, 782}, {260, 457}, {134, 573}};
    for (int k = 0; k < 3; ++k) {
        // The drops are placed from the start but hidden. DropCream tests hits against these
        // hidden sprites and uses their visibility as the mark that a cut has its cream.
        NormalCream[k] = Gen.GetSprite(this, 1, "QRV_120521_V1NormalCream.png", drops[k]);
        NormalCream[k]->setVisible(false);
    }
    // Kept apart from the NormalCream array because steps 2 and 3 go through that array as the
    // three cuts; this one belongs to the stitches of step 15.
    NormalCream4 = Gen.GetSprite(this, 1, "QRV_120521_V1NormalCream.png", {287, 603});
    NormalCream4->setVisible(false);
    StitchCream = Gen.GetSprite(this, 1, "QRV_120521_V1StitchCream.png", {287, 603});
    StitchCream->setOpacity(0);
    for (int k = 0; k < 2; ++k) {
        Patto[k] = Gen.GetSprite(this, 1, NumberedName("QRV_120521_V1Patto%d.png", k + 1), {211, 571});
        Patto[k]->setOpacity(0);
    }

    MakeTools();

    // Both dishes start from the same point off the left edge and come to the same place, so the
    // first has to leave before the second comes in at the end of TrimCut.
    const Vec2 trayStart{-374, static_cast<float>(207 - ToolPosI5)};
    Tray = Gen.GetSprite(this, 1, "QRV_120521_V1Tray.png", trayStart);
    TrayGlass[0] = Gen.GetSprite(Tray, 1, "QRV_120521_V1TrayGlass.png", {140, 107});
    TrayGlass[1] = Gen.GetSprite(Tray, 1, "QRV_120521_V1TrayGlass.png", {88, 68});
    for (Sprite* piece : TrayGlass) piece->setVisible(false);
    Tray2 = Gen.GetSprite(this, 1, "QRV_120521_V1Tray.png", trayStart);
    TraySkin = Gen.GetSprite(Tray2, 1, "QRV_120521_V1TraySkin.png", {110, 92});
    TraySkin->setVisible(false);
    ComeIn(Tray, kTrayIn);

    MakeHeldTools();
    // Waits below the canvas. PlaceSqueezer lifts it by 900, from y -1055 to -155, and the last
    // squeeze lowers it by the same amount.
    Bottle = Gen.GetSprite(this, 1, "QRV_120521_V1UTool3Bottle.png", {566, -1055});

    RegisterTools();
}

void View1::MakeTools() {
    // Only Tool1 starts at its working place. The others start about 900 further right, so that
    // kToolIn brings them into view when their step is near: Tool2 goes from x 1469 to 569.
    Tool1 = Gen.GetSprite(this, 1, "QRV_120521_V1Tool1.png", {568, 233});
    Tool2 = Gen.GetSprite(this, 1, "QRV_120521_V1Tool2.png", {1469, 231});
    Tool3 = Gen.GetSprite(this, 1, "QRV_120521_V1Tool3.png", {1473, 234});
    Tool4 = Gen.GetSprite(this, 1, "QRV_120521_V1Tool4.png", {1487, 230});
    Tool5 = Gen.GetSprite(this, 1, "QRV_120521_V1Tool5.png", {1499, 234});
    Tool6 = Gen.GetSprite(this, 1, "QRV_120521_V1Tool6.png", {1493, 243});
    Tool7 = Gen.GetSprite(this, 1, "QRV_120521_V1Tool7.png", {1482, 237});
    Tool8 = Gen.GetSprite(this, 1, "QRV_120521_V1Tool8.png", {1493, 245});
    Tool9 = Gen.GetSprite(this, 1, "QRV_120521_V1Tool9.png", {1503, 240});
    Tool10 = Gen.GetSprite(this, 1, "QRV_120521_V1Tool10.png", {1470, 232});
    Tool11 = Gen.GetSprite(this, 1, "QRV_120521_V1Tool11.png", {1481, 231});
}

void View1::MakeHeldTools() {
    // The UTool sprites are what moves over the leg, while the matching Tool sprites mark where
    // they are taken from and returned to. They stay at the parked point until they are used.
    UTool1 = Gen.GetSprite(this, 1, "QRV_120521_V1UTool1.png", kParked);
    UTool2 = Gen.GetSprite(this, 1, "QRV_120521_V1UTool2.png", kParked);
    UTool2->setRotation(-120);
    UTool3 = Gen.GetSprite(this, 1, "QRV_120521_V1UTool3.png", kParked);
    // With the anchor near the top of the picture, positions given to the squeezer refer to a
    // point high on the tool, not to its middle. The probe offset of its drag and the places in
    // Squeeze depend on this.
    UTool3->setAnchorPoint({0.5f, 0.89f});
    UTool4 = Gen.GetSprite(this, 1, "QRV_120521_V1UTool4.png", kParked);
    UTool4->setRotation(-120);
    UTool5 = Gen.GetSprite(this, 1, "QRV_120521_V1UTool5A1.png", kParked);
    UTool5->setRotation(-90);
    // Started once, here, and left running while the tool is parked. Nothing else in this class
    // starts it again, so stopping all actions of UTool5 would freeze the massager on one frame.
    UTool5->runAction(
        act::forever(act::animate({"QRV_120521_V1UTool5A1.png", "QRV_120521_V1UTool5A2.png"}, 0.25)));
    UTool6 = Gen.GetSprite(this, 1, "QRV_120521_V1UTool6.png", kParked);
    UTool7 = Gen.GetSprite(this, 1, "QRV_120521_V1UTool7.png", kParked);
    UTool8 = Gen.GetSprite(this, 1, "QRV_120521_V1UTool8.png", kParked);
    UTool9 = Gen.GetSprite(this, 1, "QRV_120521_V1UTool9.png", kParked);
    UTool10 = Gen.GetSprite(this, 1, "QRV_120521_V1UTool10.png", kParked);
}

// The held uses and what touch-began looks at, each in its fixed order.
void View1::RegisterTools() {
    // Registers one row of the table below. AddDrag's result must equal the DragId named in the
    // row, so the rows have to follow the order of the enum; a row inserted in the wrong place
    // trips the assert in debug builds. Rows without sprites are rubs with the bare finger. Rows
    // without a probe have handlers that test the held sprite itself instead of TipProbe.
    auto drag = [this]([[maybe_unused]] DragId id, Sprite* held, Sprite* home, int step,
                       std::optional<Vec2> probe, void (View1::*onMove)()) {
        // The member pointer is captured by value, since the closure outlives this call; `this`
        // stays valid as long as the layer does.
        [[maybe_unused]] const int added =
            AddDrag(held, home, step, probe, [this, onMove] { (this->*onMove)(); });
        assert(added == id);
    };
    // clang-format off
    //   drag             held     home     step  TipProbe at p +  while dragged
    drag(PluckerDrag,     UTool1,  Tool1,   0,    Vec2{-124, -50}, &View1::PluckShard);
    drag(FirstCreamDrag,  UTool2,  Tool2,   2,    Vec2{-140, -60}, &View1::DropCream);
    drag(CutsRubDrag,     nullptr, nullptr, 3,    Vec2{0, 0},      &View1::RubCuts);
    drag(SqueezerDrag,    UTool3,  Tool3,   4,    Vec2{-8, 171},   &View1::PlaceSqueezer);
    drag(SecondCreamDrag, UTool4,  Tool4,   6,    std::nullopt,    &View1::CreamCrack);
    drag(CrackRubDrag,    nullptr, nullptr, 7,    Vec2{0, 0},      &View1::RubCrack);
    drag(MassagerDrag,    UTool5,  Tool5,   8,    Vec2{-94, 0},    &View1::Massage);
    drag(RollerDrag,      UTool6,  Tool6,   9,    Vec2{0, 0},      &View1::RollToe);
    drag(KnifeDrag,       UTool7,  Tool7,   10,   std::nullopt,    &View1::TrimCut);
    drag(TweezersDrag,    UTool8,  Tool8,   11,   Vec2{-128, -7},  &View1::PullSkin);
    drag(NeedleDrag,      UTool9,  Tool9,   13,   std::nullopt,    &View1::BringNeedle);
    // The first cream tube is used a second time, now with Tool10 as its home, so CreamStitches
    // sends it back there and not to Tool2.
    drag(ThirdCreamDrag,  UTool2,  Tool10,  15,   std::nullopt,    &View1::CreamStitches);
    drag(StitchRubDrag,   nullptr, nullptr, 16,   Vec2{0, 0},      &View1::RubStitches);
    drag(PlastersDrag,    UTool10, Tool11,  17,   std::nullopt,    &View1::BringPlasters);
    // clang-format on

    // The plucker and the tweezers let go with a piece stay lying on the leg.
    KeepWhileHolding(PluckerDrag, &Holding, kRestOnLeg, 1);
    // The flag is passed by address because its value matters when the finger lets go, not now.
    // The last argument is the step for a tool left lying with its piece: case 12 arms UTool8
    // itself, as case 1 does UTool1.
    KeepWhileHolding(TweezersDrag, &Holding, kRestOnLeg, 12);

    AddPickUp(Tool1, PluckerDrag);
    // The same drag can begin on the home tool or on the held one, so a plucker left lying with a
    // shard can be picked up again.
    AddPickUp(UTool1, PluckerDrag);
    AddPickUp(Tool2, FirstCreamDrag);
    AddPickUp(Tool3, SqueezerDrag);
    AddPickUp(Tool4, SecondCreamDrag);
    AddPickUp(Tool5, MassagerDrag);
    AddPickUp(Tool6, RollerDrag);
    AddPickUp(Tool7, KnifeDrag);
    AddPickUp(Tool8, TweezersDrag);
    AddPickUp(Tool9, NeedleDrag);
    AddPickUp(Tool10, ThirdCreamDrag);
    AddPickUp(Tool11, PlastersDrag);
    AddPickUp(UTool8, TweezersDrag);
    // Taps have no hit test of their own in the handler; the cases that arm these sprites, 5, 14
    // and 18, decide when a tap may come.
    AddTap(UTool3, kTapSound, [this] { Squeeze(); });
    AddTap(UTool9, kStitchSound, [this] { Stitch(); });
    AddTap(UTool10, kTapSound, [this] { Plaster(); });
}

// --- arming ---------------------------------------------------------------------------------------

std::optional<TreatmentLevel::Arming> View1::StepArming(int step) {
    // clang-format off
    switch (step) {
        case 0: {
            // The hint points to a shard still in the leg, so it is right again when step 0 is
            // armed for the second shard. With both shards gone the hint is empty.
            Sprite* shard = Glass[0]->visible() ? Glass[0] : Glass[1]->visible() ? Glass[1] : nullptr;
            return ArmTool(Tool1, shard ? DoubleMoveHint(Tool1, shard, Tray) : Hint{});
        }
        case 1:  return ArmTool(UTool1, MoveHint(UTool1, Tray));
        case 2: {
            // Drops may be placed in any order, so the hint goes to the first cut still without
            // one. The end of the array is checked before the iterator is dereferenced.
            auto drop = std::find_if(std::begin(NormalCream), std::end(NormalCream),
                                     [](Sprite* c) { return !c->visible(); });
            return ArmTool(Tool2, drop != std::end(NormalCream) ? MoveHint(Tool2, *drop) : Hint{});
        }
        case 3: {
            // A drop partly rubbed in before the finger was lifted is shown almost whole again.
            Sprite* first = nullptr;
            // A finished cut stands at 255 and an unfinished one at 244 at most, so 246 separates
            // them. The hint goes to the first unfinished cut.
            for (int k = 0; k < 3; ++k) {
                if (CutInjCream[k]->opacity() >= 246) continue;
                NormalCream[k]->setOpacity(254);
                if (!first) first = CutInjCream[k];
            }
            return ArmFingerRub(CutsRubDrag, first ? RubHint(first) : Hint{});
        }
        case 4:  return ArmTool(Tool3, MoveHint(Tool3, Pimple[0]));
        case 5:  return ArmTool(UTool3, TapHint(UTool3));
        case 6:  return ArmTool(Tool4, MoveHint(Tool4, Cream2));
        case 7:  return ArmFingerRub(CrackRubDrag, RubHint(Cream2));
        case 8:  return ArmTool(Tool5, MoveHint(Tool5, Cream2));
        // The zone passed here is what RollToe tests through ZoneMarker. FingInj would not do as a
        // target: it is placed at the centre of the leg, {276, 488}, while the toe is at {209,
        // 755}.
        case 9:  return ArmTool(Tool6, MoveHint(Tool6, kToeZone), kToeZone);
        case 10: return ArmTool(Tool7, MoveHint(Tool7, CuttedInj1), kToeZone);
        case 11: return ArmTool(Tool8, DoubleMoveHint(Tool8, CuttedInj1, Tray2), kToeZone);
        case 12: return ArmTool(UTool8, MoveHint(UTool8, Tray2));
        case 13: return ArmTool(Tool9, MoveHint(Tool9, CuttedInj1), kToeZone);
        case 14: return ArmTool(UTool9, TapHint(UTool9));
        case 15: return ArmTool(Tool10, MoveHint(Tool10, CuttedInj1));
        case 16: return ArmFingerRub(StitchRubDrag, RubHint(NormalCream4));
        case 17: return ArmTool(Tool11, MoveHint(Tool11, CuttedInj1));
        case 18: return ArmTool(UTool10, TapHint(UTool10));
        // No step beyond 18 is armed; the last plaster ends in LevelComplete instead.
        default: return std::nullopt;
    }
    // clang-format on
}

// --- steps 0 and 1: the glass shards into the first dish ------------------------------------------

void View1::PluckShard() {
    // One move of the plucker can either lift a shard or drop the one it holds. Holding decides
    // which: a second shard can't be lifted while one is held, and once the dish has taken a piece
    // the flag is false, so the other pass of the loop can't count it again.
    for (int k = 0; k < 2; ++k) {
        if (Hits(TipProbe, Glass[k]) && Glass[k]->visible() && !Holding) {
            Holding = true;
            // Counted from 1, hence the -1 when the matching piece in the dish is shown.
            HeldPiece = k + 1;
            PlaySound(kPluckerSound);
            UTool1->setImage("QRV_120521_V1UTool11.png");
            Glass[k]->setVisible(false);
        } else if (Hits(TipProbe, Tray) && Holding) {
            Holding = false;
            ++DoneCount;
            PlaySound(kPluckerSound);
            Cheer(Tray->position());
            UTool1->setImage("QRV_120521_V1UTool1.png");
            TrayGlass[HeldPiece - 1]->setVisible(true);
            // Resetting DoneCount here matters, because DropCream counts its own three drops from
            // zero. The next tool enters only in the callback, after the plucker is back at its
            // place.
            if (DoneCount == 2) {
                EndDrag(PluckerDrag);
                DoneCount = 0;
                Leave(Tray, kTrayOut, Ease::BackIn);
                PutBack(UTool1, Tool1, [this] {
                    ComeIn(Tool2, kToolIn);
                    Leave(Tool1, kToolOut, Ease::BackOut);
                    GoToStep(2, 0.7f);
                });
            }
        }
    }
}

// --- step 2: three cream drops on the cuts --------------------------------------------------------

void View1::DropCream() {
    for (Sprite* drop : NormalCream) {
        // A drop already visible is skipped, so passing over the same cut again neither plays the
        // sound nor counts. DoneCount therefore equals the number of visible drops, even if the
        // finger is lifted in between.
        if (!Hits(TipProbe, drop) || drop->visible()) continue;
        drop->setVisible(true);
        PlaySound(kCreamDropSound);
        UTool2->setImage("QRV_120521_V1UTool21.png");
        // The squeezed picture is shown for 0.2 s; the revert runs as an action on the tube, so
        // the drag goes on meanwhile.
        UTool2->runAction(act::sequence(act::delay(0.2),
                                        act::call([this] { UTool2->setImage("QRV_120521_V1UTool2.png"); })));
        if (++DoneCount == 3) {
            EndDrag(FirstCreamDrag);
            DoneCount = 0;
            PutBack(UTool2, Tool2, [this] {
                Leave(Tool2, kToolOut, Ease::BackOut);
                ShowProgress();
                GoToStep(3, 0.7f);
            });
            return;
        }
    }
}

// --- step 3: rub the drops into the cuts with the finger ------------------------------------------

void View1::RubCuts() {
    for (int k = 0; k < 3; ++k) {
        // Finished cuts are passed over. A cut gains 4 a move: the 61st brings it to 244, which is
        // still open, and the 62nd to 248, which finishes it and sets it to 255. This guard then
        // keeps it from being counted twice.
        if (!Hits(TipProbe, CutInjCream[k]) || CutInjCream[k]->opacity() > 245) continue;
        RubMove(kCutsRub, true);
        AddOpacity(NormalCream[k], -4);
        AddOpacity(CutInjCream[k], 4);
        if (CutInjCream[k]->opacity() <= 244) continue;
        NormalCream[k]->setOpacity(0);
        CutInjCream[k]->setOpacity(255);
        Cheer(NormalCream[k]->position());
        // The steps below run once, with the third cut. Until then the loop goes on, as the probe
        // may touch another cut in the same move.
        if (++DoneCount < 3) continue;
        StopRubSound();
        CompleteProgress();
        EndDrag(CutsRubDrag);
        DoneCount = 0;
        TipProbe->setPosition(kParked);
        for (int j = 0; j < 3; ++j) {
            // Cream and cut fade together and are gone after 0.8 s, before step 4 is armed at 1.0
            // s.
            CutInjCream[j]->runAction(act::sequence(act::delay(0.3), act::fadeOut(0.5)));
            CutInj[j]->runAction(act::sequence(act::delay(0.3), act::fadeOut(0.5)));
        }
        // This tool's entry plays the leaving whoosh.
        Slide(Tool3, kToolIn, "exit_sfx.mp3", Ease::BackOut, 0.3f);
        GoToStep(4, 1.0f);
        return;
    }
}

// --- steps 4 and 5: the squeezer on the four pimples ----------------------------------------------

void View1::PlaceSqueezer() {
    if (!Hits(TipProbe, Pimple[0])) return;
    // The drag ends before the tool is animated, so that the finger and the action don't both set
    // its position.
    EndDrag(SqueezerDrag);
    // The tip lies at the tool's position plus the drag's probe offset {-8, 171}: here {279, 387},
    // close to the first pimple at {280, 384}. Moving a pimple means moving the matching place
    // here or in Squeeze. The 0.9 s before step 5 covers both this move and the bottle's 0.7 s.
    UTool3->runAction(act::moveTo(0.5, {287, 216}));
    Bottle->runAction(act::moveBy(0.7, {0, 900}));
    GoToStep(5, 0.9f);
}

void View1::Squeeze() {
    // The count before the increment is the index of the pimple under the tip, 0 to 3. It relies
    // on DropCream's successor, RubCuts, having reset DoneCount.
    const int tap = DoneCount++;
    Pimple[tap]->runAction(act::fadeOut(1.0));
    // Each place holds the squeezer's tip on the next pimple.
    const Vec2 next[3] = {{211, 103}, {153, 247}, {225, 494}};
    // The fourth tap has no next pimple. `next` holds three places, so the conditional in the move
    // below must not read next[3]; it takes the tool home instead.
    const bool last = tap == 3;
    UTool3->setImage("QRV_120521_V1UTool31.png");
    auto press = act::sequence(act::call([] { PlaySound(kPimpleSound); }), act::delay(0.25));
    // Only the final branch resets the count and changes tools. The other one arms step 5 again,
    // and because it runs after the move, a new tap can't come while the squeezer is still
    // travelling.
    auto after = last ? act::sequence(act::place(kParked), act::call([this] {
                                          DoneCount = 0;
                                          // ComeIn serves here to send the bottle away, undoing
                                          // the lift of 900 from PlaceSqueezer.
                                          ComeIn(Bottle, {0, -900});
                                          Tool3->setVisible(true);
                                          ComeIn(Tool4, kToolIn);
                                          Leave(Tool3, kToolOut, Ease::BackOut);
                                          GoToStep(6, 0.7f);
                                      }))
                      : act::call([this] { GoToStep(5, 0.3f); });
    UTool3->runAction(act::sequence(act::times(std::move(press), 2),
                                    act::call([this] { UTool3->setImage("QRV_120521_V1UTool3.png"); }),
                                    act::moveTo(0.5, last ? InLayer(Tool3) : next[tap]), std::move(after)));
}

// --- steps 6 to 8: cream on the crack, rubbed in, then massaged away ------------------------------

void View1::CreamCrack() {
    if (!Hits(UTool4, Cream2)) return;
    EndDrag(SecondCreamDrag);
    // InLayer(Tool4) is worked out now, while the sequence is being built, so the home tool must
    // still be at its place. That is why it is sent away only in the last callback, after the tube
    // has arrived and the home picture is visible again.
    UTool4->runAction(act::sequence(act::moveTo(0.5, {353, 309}), act::call([this] {
                                        UTool4->setImage("QRV_120521_V1UTool41.png");
                                        Cream2->setVisible(true);
                                        PlaySound(kCreamDropSound);
                                    }),
                                    act::delay(0.2),
                                    act::call([this] { UTool4->setImage("QRV_120521_V1UTool4.png"); }),
                                    act::moveTo(0.5, InLayer(Tool4)), act::place(kParked), act::call([this] {
                                        Tool4->setVisible(true);
                                        ShowProgress();
                                        Leave(Tool4, kToolOut, Ease::BackOut, 0.2f);
                                        GoToStep(7, 0.9f);
                                    })));
}

void View1::RubCrack() {
    // Works like RubCuts with one target: 62 moves take CrackCream to 248 and Cream2 from 255 to
    // 7, and the exact end values are set below. Massage needs that 255 as its starting point.
    if (!Hits(TipProbe, CrackCream) || CrackCream->opacity() > 245) return;
    RubMove(kCrackRub, true);
    AddOpacity(CrackCream, 4);
    AddOpacity(Cream2, -4);
    if (CrackCream->opacity() < 245) return;
    EndDrag(CrackRubDrag);
    StopRubSound();
    // The bar comes straight back for the massage.
    CompleteProgress(true);
    CrackCream->setOpacity(255);
    Cream2->setOpacity(0);
    TipProbe->setPosition(kParked);
    Cheer(Cream2->position());
    ComeIn(Tool5, kToolIn, 0.7f);
    GoToStep(8, 1.3f);
}

void View1::Massage() {
    // Cream2 has opacity 0 by now but still marks the area to massage. CrackCream counts back down
    // from 255: after 61 moves it is at 11, which goes on, and the 62nd brings it to 7, which ends
    // the step. The crack itself fades at the same rate.
    if (!Hits(TipProbe, Cream2) || CrackCream->opacity() <= 9) return;
    RubMove(kCrackRub, false);
    AddOpacity(CrackCream, -4);
    AddOpacity(LegCrack, -4);
    if (CrackCream->opacity() >= 11) return;
    EndDrag(MassagerDrag);
    StopRubSound();
    CompleteProgress();
    CrackCream->setOpacity(0);
    LegCrack->setOpacity(0);
    Cheer(Cream2->position());
    PutBack(UTool5, Tool5, [this] {
        ComeIn(Tool6, kToolIn);
        Leave(Tool5, kToolOut, Ease::BackOut);
        GoToStep(9, 0.7f);
    });
}

// --- step 9: the roller on the bruised toe --------------------------------------------------------

void View1::RollToe() {
    if (!Hits(TipProbe, ZoneMarker)) return;
    EndDrag(RollerDrag);
    // The wait of 1.5 s equals the fade of the bruise, so the roller leaves when the toe has
    // healed.
    UTool6->runAction(act::sequence(act::moveTo(0.5, {214, 797}), act::call([this] {
                                        PlaySound(kRollSound);
                                        FingInj->runAction(act::fadeOut(1.5));
                                    }),
                                    act::delay(1.5), act::moveTo(0.5, InLayer(Tool6)), act::place(kParked),
                                    act::call([this] {
                                        Tool6->setVisible(true);
                                        ComeIn(Tool7, kToolIn, 0.2f);
                                        Leave(Tool6, kToolOut, Ease::BackOut, 0.2f);
                                        GoToStep(10, 0.7f);
                                    })));
}

// --- steps 10 to 12: trim the deep cut and carry the skin to the second dish ----------------------

void View1::TrimCut() {
    if (!Hits(UTool7, CuttedInj2)) return;
    EndDrag(KnifeDrag);
    UTool7->runAction(act::sequence(act::moveTo(0.5, {337, 430}), act::call([this] {
                                        // The blade slides under the skin it trims.
                                        UTool7->setLocalZOrder(1);
                                        // The skin must be above the blade only during the cut;
                                        // the last callback sets other orders for both before the
                                        // next tool comes.
                                        CuttedInj2->setLocalZOrder(2);
                                        PlaySound(kKnifeSound);
                                    }),
                                    act::moveTo(1.7, {274, 430}), act::call([this] {
                                        // The picture changes after the blade has moved from x 337
                                        // to 274, so the skin looks trimmed only at the end of the
                                        // stroke.
                                        CuttedInj2->setImage("QRV_120521_V1CuttedInj21.png");
                                    }),
                                    act::moveTo(0.5, InLayer(Tool7)), act::place(kParked), act::call([this] {
                                        UTool7->setLocalZOrder(2);
                                        CuttedInj2->setLocalZOrder(0);
                                        Tool7->setVisible(true);
                                        ComeIn(Tray2, kTrayIn);
                                        ComeIn(Tool8, kToolIn, 0.2f);
                                        Leave(Tool7, kToolOut, Ease::BackOut, 0.2f);
                                        // PullSkin lifts the skin only while Holding is false, so
                                        // the flag is cleared before step 11 is armed.
                                        Holding = false;
                                        GoToStep(11, 0.7f);
                                    })));
}

void View1::PullSkin() {
    // Lifting and dropping are separate moves, since the first branch returns. The hidden skin
    // would still count as a hit once Holding is false again, so EndDrag below is what keeps it
    // from being lifted a second time.
    if (Hits(TipProbe, CuttedInj2) && !Holding) {
        Holding = true;
        PlaySound(kPluckerSound);
        UTool8->setImage("QRV_120521_V1UTool81.png");
        CuttedInj2->setVisible(false);
        return;
    }
    if (!Hits(TipProbe, Tray2) || !Holding) return;
    Holding = false;
    PlaySound(kPluckerSound);
    Cheer(Tray2->position());
    UTool8->setImage("QRV_120521_V1UTool8.png");
    TraySkin->setVisible(true);
    EndDrag(TweezersDrag);
    // Stitch takes its stitch number from DoneCount, which must start at zero.
    DoneCount = 0;
    Leave(Tray2, kTrayOut, Ease::BackIn);
    PutBack(UTool8, Tool8, [this] {
        ComeIn(Tool9, kToolIn, 0.2f);
        Leave(Tool8, kToolOut, Ease::BackOut, 0.2f);
        GoToStep(13, 0.7f);
    });
}

// --- steps 13 and 14: five stitches ---------------------------------------------------------------

void View1::BringNeedle() {
    if (!Hits(UTool9, CuttedInj1)) return;
    EndDrag(NeedleDrag);
    UTool9->runAction(act::moveTo(0.5, {113, 668}));
    GoToStep(14, 0.7f);
}

void View1::Stitch() {
    // In through the near edge (a), out at the far one (b), one stitch further down each time.
    const Vec2 a[5] = {{146, 666}, {145, 649}, {146, 630}, {148, 612}, {150, 594}};
    // One place fewer than in `a`, because after the fifth stitch the needle goes home instead of
    // to the far edge.
    const Vec2 b[4] = {{112, 650}, {118, 630}, {117, 613}, {116, 594}};
    const int tap = DoneCount++;
    // The tap number is captured by value, because DoneCount may have moved on when the callback
    // runs. Taps 0 to 4 show pictures 1 to 5.
    auto sew = act::call(
        [this, tap] { CuttedInj1->setImage(NumberedName("QRV_120521_V1CuttedInjStich%d.png", tap + 1)); });
    if (tap < 4) {
        // The two moves take 0.5 s, just under the 0.51 s until the next tap is allowed, so two
        // stitches never move the needle at once.
        UTool9->runAction(act::sequence(act::moveTo(0.3, a[tap]), std::move(sew), act::moveTo(0.2, b[tap])));
        // Armed at the tap: the next stitch can follow as soon as this one is drawn.
        GoToStep(14, 0.51f);
        return;
    }
    UTool9->runAction(act::sequence(act::moveTo(0.3, a[tap]), std::move(sew),
                                    act::moveTo(0.2, InLayer(Tool9)), act::place(kParked), act::call([this] {
                                        Tool9->setVisible(true);
                                        DoneCount = 0;
                                        ComeIn(Tool10, kToolIn, 0.2f);
                                        Leave(Tool9, kToolOut, Ease::BackOut, 0.2f);
                                        GoToStep(15, 0.7f);
                                    })));
}

// --- steps 15 and 16: cream on the stitches, rubbed in --------------------------------------------

void View1::CreamStitches() {
    if (!Hits(UTool2, NormalCream4)) return;
    EndDrag(ThirdCreamDrag);
    UTool2->runAction(act::sequence(act::moveTo(0.5, {426, 680}), act::call([this] {
                                        PlaySound(kCreamDropSound);
                                        UTool2->setImage("QRV_120521_V1UTool21.png");
                                        NormalCream4->setVisible(true);
                                    }),
                                    act::delay(0.2), act::moveTo(0.5, InLayer(Tool10)), act::place(kParked),
                                    act::call([this] {
                                        Tool10->setVisible(true);
                                        // The bar has to be up before RubStitches adds to it.
                                        ShowProgress();
                                        Leave(Tool10, kToolOut, Ease::BackOut, 0.2f);
                                        GoToStep(16, 0.7f);
                                    })));
}

void View1::RubStitches() {
    if (!Hits(TipProbe, NormalCream4) || StitchCream->opacity() > 245) return;
    RubMove(kStitchRub, true);
    // Half the step of the other rubs, so it takes 123 moves: StitchCream reaches 246 and
    // NormalCream4 falls to 9, and then both are set to their end values.
    AddOpacity(NormalCream4, -2);
    AddOpacity(StitchCream, 2);
    if (StitchCream->opacity() < 245) return;
    EndDrag(StitchRubDrag);
    StopRubSound();
    NormalCream4->setOpacity(0);
    CompleteProgress();
    StitchCream->setOpacity(255);
    Cheer(NormalCream4->position());
    // Plaster uses DoneCount as an index into Patto, so it must be zero before step 18.
    DoneCount = 0;
    TipProbe->setPosition(kParked);
    ComeIn(Tool11, kToolIn, 0.3f);
    GoToStep(17, 1.0f);
}

// --- steps 17 and 18: two plasters, then the level is done ----------------------------------------

void View1::BringPlasters() {
    // NormalCream4 has faded out but still marks where the plasters belong.
    if (!Hits(UTool10, NormalCream4)) return;
    EndDrag(PlastersDrag);
    UTool10->runAction(act::moveTo(0.5, {168, 554}));
    GoToStep(18, 0.7f);
}

void View1::Plaster() {
    // Tap 0 or 1 picks the plaster. Step 18 is armed once by BringPlasters and once more after the
    // first tap, which keeps the index within the two pictures.
    const int tap = DoneCount++;
    PlaySound(kPlasterSound);
    Patto[tap]->runAction(act::fadeIn(0.5));
    if (tap == 0) {
        UTool10->runAction(
            act::sequence(act::moveTo(0.3, {441, 624}), act::delay(0.2), act::moveTo(0.3, {167, 471})));
        // The sequence lasts 0.8 s, so the second tap is taken only when the plasters are in place
        // for it.
        GoToStep(18, 0.81f);
        return;
    }
    UTool10->runAction(
        act::sequence(act::moveTo(0.3, {419, 534}), act::delay(0.2), act::moveTo(0.3, InLayer(Tool11)),
                      act::place(kParked), act::call([this] {
                          Tool11->setVisible(true);
                          // LevelComplete waits until the last tool has left.
                          Leave(Tool11, kToolOut, Ease::BackOut, 0.2f, [this] { LevelComplete(); });
                      })));
}
