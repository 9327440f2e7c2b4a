/*
 * Plays one treatment level as a fixed chain of steps, 0 to 19, in which tools are dragged from a
 * tray, tapped in place or rubbed over the skin. StepArming decides which sprite a step offers,
 * and the handler tied to it in RegisterTools checks for contact, ends the drag and plays the
 * animation. That handler then either arms the next step with GoToStep or changes the tray's tools
 * through SilentSwap, which arms it once the swap is over. DoneCount is shared by the tapping
 * steps, so it must be zero when each of them begins. The delays given to GoToStep are tuned to
 * outlast the animations before them.
 */
#include "levels/level5/view5.h"

#include <algorithm>
#include <cassert>
#include <string>

#include "app/globals.h"
#include "app/sound.h"
#include "engine/scene/layer.h"
#include "engine/scene/progress_bar.h"
#include "engine/scene/skeleton_animation.h"
#include "engine/scene/sprite.h"
#include "toolkit/asset_names.h"
#include "toolkit/generator_class2.h"

using namespace eng;

namespace {
constexpr std::string_view kLaserSound = "QRV_120521_V4LaserSfx.mp3";
constexpr std::string_view kCreamDropSound = "QRV_120521_V1CreamDropSFX.mp3";
constexpr std::string_view kCreamRubSound = "QRV_120521_V1creamRubSFX.mp3";
constexpr std::string_view kInjectionSound = "QRV_120521_V2InjectionSnd.mp3";
constexpr std::string_view kPenSound = "QRV_120521_V3PenLineDrawSFX.mp3";
constexpr std::string_view kCutterSound = "QRV_120521_V3CutterSFX.mp3";
constexpr std::string_view kTowelLoop = "QRV_120521_V3TowelrubSFX.mp3";
constexpr std::string_view kGunSound = "QRV_120521_V5MLaserGunSFX.mp3";
constexpr std::string_view kRollSound = "Qrv_120521_V1_RollSfx.mp3";
constexpr std::string_view kStitchSound = "QRV_120521_V1Stichsnd.mp3";
constexpr std::string_view kPatchSound = "QRV_120521_V1PatoSFX.mp3";

// An offset, not a position. The tray is built at x 1478 and comes in by the negative of this, to
// 578; swaps and the end of the level use it to send the tray out again.
constexpr Vec2 kTrayOut{900, 0};
// The jar's place on the level: the dipping tool's drop area, and where the dipped tool waits above it.
constexpr Vec2 kJarZone{517, 387};
constexpr Vec2 kOverJar{517, 488};
// The cut runs through this point; the line, the cut and its creams are drawn about it.
constexpr Vec2 kSite{114, 540};
// The dipped tool lies turned while it rubs.
constexpr float kDippedTurn = 90;
// Germs this high up (plus the tall screen's offset) are out of the gun's reach.
constexpr float kHittableUpTo = 850;

// The three numbers are half those of the other two rubs, in line with the opacity steps:
// RubSkinCream changes the cream by 2 a move, the other two rubs by 4. Change a rub's numbers and
// its opacity step together.
const TreatmentLevel::Rub kSkinCreamRub{kCreamRubSound, 0.78f, 2.97f, 3.6f};
const TreatmentLevel::Rub kTowelRub{kTowelLoop, 1.56f, 5.94f, 7.2f};
const TreatmentLevel::Rub kWoundCreamRub{kCreamRubSound, 1.56f, 5.94f, 7.2f};

// Starts from the base class's default rules and overrides seven of them, so a rule not named here
// keeps its default.
TreatmentLevel::Rules Level5Rules() {
    TreatmentLevel::Rules r;
    r.firstArmDelay = 1.2f;
    r.tipProbeScale = 1.0f;
    r.zoneMarkerScale = 3.0f;
    r.probeZ = 200;
    r.nextDisablesInput = false;
    r.moreGamesGated = false;
    // With this off, a pick-up that has to lock touches must do so itself, as the dipped tool's
    // onPickUp does by setting TouchLock.
    r.pickUpLocks = false;
    return r;
}
}  // namespace

std::unique_ptr<Scene> View5::createScene() {
    auto scene = Scene::create();
    scene->addChild(create());
    return scene;
}

// BuildFrame runs on the finished object rather than in a constructor: a virtual call made while
// the base class is being constructed would not reach View5's overrides.
std::unique_ptr<View5> View5::create() {
    std::unique_ptr<View5> layer(new View5());
    layer->BuildFrame();
    return layer;
}

View5::View5() : TreatmentLevel(Level5Rules()) {}

// --- building -------------------------------------------------------------------------------------

void View5::BuildLayout() {
    // RegisterTools has to come last. It hands over the sprite pointers by value, so each sprite
    // it names, the close-up's gun included, must already exist.
    MakeLeg();
    MakeTray();
    MakeHeldTools();
    MakeCloseUp();
    RegisterTools();
}

void View5::MakeLeg() {
    Background = Gen.GetSprite(this, 1, "QRV_120521_V1BG.png", {384, 512});
    Patient = Gen.GetSkeletonAnimation(this, 1, PatientSkeleton(), {576, -250}, "Idle_eb_sad");
    Table = Gen.GetSprite(this, 1, "QRV_120521_V1Table.png", {384, 512});
    Leg = Gen.GetSprite(this, 1, CHARACTER_NO == 2 ? "QRV_120521_V1Leg2.png" : "QRV_120521_V1Leg1.png",
                        {276, 488});
    LegShade = Gen.GetSprite(Leg, 1, "QRV_120521_V1LegS.png", Gen.GetCenter(Leg), -1);

    // The index is also the order of treatment, from the top flap at y 667 down to the lowest at
    // 244. Laser and DropCreamOnFlap use DoneCount as this index, and the marks in Sojo follow the
    // same order.
    const Vec2 flaps[3] = {{315, 667}, {290, 398}, {120, 244}};
    for (int k = 0; k < 3; ++k) {
        DropSkin[k] = Gen.GetSprite(this, 1, "QRV_120521_V5DropSkin.png", flaps[k]);
        DropCream[k] = Gen.GetSprite(this, 1, "QRV_120521_V5Cream1.png", flaps[k]);
        DropCream[k]->setVisible(false);
    }
    // Characters 1 and 3 share one skin; character 2 has her own.
    const char* const marks = CHARACTER_NO == 2 ? "QRV_120521_V5C2Sojo%d.png" : "QRV_120521_V5C1Sojo%d.png";
    const Vec2 markAt[3] = {{309, 667}, {292, 398}, {120, 244}};
    for (int k = 0; k < 3; ++k) Sojo[k] = Gen.GetSprite(this, 1, NumberedName(marks, k + 1), markAt[k]);
    ExtSkin = Gen.GetSprite(
        this, 1, CHARACTER_NO == 2 ? "QRV_120521_V5C2ExtSkin.png" : "QRV_120521_V5C1ExtSkin.png", {78, 536});
    Cream2 = Gen.GetSprite(this, 1, "QRV_120521_V5Cream2.png", {85, 532});
    // Made transparent instead of hidden because the opacity doubles as the rub's progress:
    // RubSkinCream counts it up from 0.
    Cream2->setOpacity(0);
    LineBar = Gen.GetVerticalProgress(this, 1, "QRV_120521_V5Line.png", kSite);
    // Half a turn reverses the direction in which the bar fills. The pen and the cutter travel
    // downwards while their bars fill.
    LineBar->setRotation(-180);
    LineBar->setPercentage(0);
    CutBar = Gen.GetVerticalProgress(this, 1, "QRV_120521_V5Cut.png", kSite);
    CutBar->setRotation(-180);
    CutBar->setPercentage(0);
    // The same picture as the full CutBar, at the same place. Cut exchanges the bar for this
    // sprite without a visible jump, and Stitch then replaces its image stitch by stitch.
    CutPicture = Gen.GetSprite(this, 1, "QRV_120521_V5Cut.png", kSite);
    CutPicture->setVisible(false);
    WoundCream1 = Gen.GetSprite(this, 1, "QRV_120521_V5UTool11Cream1.png", kSite);
    WoundCream1->setVisible(false);
    WoundCream2 = Gen.GetSprite(this, 1, "QRV_120521_V5UTool11Cream2.png", kSite);
    // Lies on the same spot as WoundCream1 and gains opacity as that one loses it, so the two
    // pictures cross-fade during the finger rub.
    WoundCream2->setOpacity(0);
    for (int k = 0; k < 3; ++k) {
        Pato[k] = Gen.GetSprite(this, 1, NumberedName("QRV_120521_V5Pato%d.png", k + 1), {204, 514});
        Pato[k]->setOpacity(0);
    }
    Blood = Gen.GetSprite(this, 1, "QRV_120521_V5Blood.png", kSite);
    Blood->setOpacity(0);
}

void View5::MakeTray() {
    // Built out of place to the right. The tools are its children, so their places are in the
    // tray's own coordinates and they travel with it; InLayer gives their place on the level when
    // a held tool has to fly back.
    Tray = Gen.GetSprite(this, 1, "QRV_120521_CommonTray.png", {1478, 225});
    // clang-format off
    const Vec2 places[13] = {{213, 114}, {195, 138}, {136, 147}, {201, 139}, {194, 82}, {193, 83}, {194, 74},
                             {181, 97},  {180, 78},  {167, 108}, {217, 138}, {190, 111}, {176, 123}};
    // clang-format on
    Sprite** tools[13] = {&Tool1, &Tool2, &Tool3,  &Tool4,  &Tool5,  &Tool6, &Tool7,
                          &Tool8, &Tool9, &Tool10, &Tool11, &Tool12, &Tool13};
    // Tool1 alone is shown at the start; the later tools wait hidden in the tray until SilentSwap
    // shows them.
    for (int k = 0; k < 13; ++k) {
        *tools[k] = Gen.GetSprite(Tray, 1, NumberedName("QRV_120521_V5Tool%d.png", k + 1), places[k]);
        (*tools[k])->setVisible(k == 0);
    }
    // A child of the level and not of the tray, so that its z-order can be weighed against
    // UTool4's, which is what DipTool relies on.
    Tool3Up = Gen.GetSprite(this, 1, "QRV_120521_V5Tool3U.png", {519, 302});
    Tool3Up->setVisible(false);
    Tray->runAction(act::sequence(act::delay(0.5), act::backOut(act::moveBy(0.5, kTrayOut * -1.0f))));
}

void View5::MakeHeldTools() {
    // Held tools are sprites of their own, apart from their tray pictures, and wait at kParked
    // between uses.
    UTool1 = Gen.GetSprite(this, 1, "QRV_120521_V5UTool1.png", kParked);
    // The anchor decides which point of the picture lands on a moveTo target: here one near the
    // upper right corner, so the coordinates in LaserToMark and Laser are for that point and not
    // for the centre.
    UTool1->setAnchorPoint({0.79f, 0.91f});
    // As a child of UTool1 the beam moves with the tool, so Laser has just to show and hide it.
    Beam = Gen.GetSprite(UTool1, 1, "QRV_120521_V5UTool1L.png", {-43, 1233});
    Beam->setRotation(-120);
    Beam->setVisible(false);
    UTool2 = Gen.GetSprite(this, 1, "QRV_120521_V5UTool2.png", kParked);
    Drop = Gen.GetSprite(UTool2, 1, "QRV_120521_V5UTool2Drop.png", {60, 233});
    Drop->setRotation(90);
    Drop->setVisible(false);
    UTool4 = Gen.GetSprite(this, 1, "QRV_120521_V5Tool4.png", kParked);
    RedMark = Gen.GetSprite(this, 1, "QRV_120521_V5UTool4RedMark.png", {67, 573});
    RedMark->setVisible(false);
    // From UTool5 on, the picture numbers run one behind the member names: UTool5 shows a UTool4
    // picture and UTool13 shows UTool12.
    UTool5 = Gen.GetSprite(this, 1, "QRV_120521_V5UTool4A1.png", kParked);
    UTool5->setRotation(30);
    UTool6 = Gen.GetSprite(this, 1, "QRV_120521_V5UTool5.png", kParked);
    UTool6->setRotation(-90);
    UTool7 = Gen.GetSprite(this, 1, "QRV_120521_V5UTool6.png", kParked);
    UTool8 = Gen.GetSprite(this, 1, "QRV_120521_V5UTool7.png", kParked);
    UTool9 = Gen.GetSprite(this, 1, "QRV_120521_V5UTool8.png", kParked);
    UTool9->setAnchorPoint({0.61f, 0.85f});
    UTool10 = Gen.GetSprite(this, 1, "QRV_120521_V5UTool9.png", kParked);
    UTool11 = Gen.GetSprite(this, 1, "QRV_120521_V5UTool10.png", kParked);
    UTool12 = Gen.GetSprite(this, 1, "QRV_120521_V5UTool11.png", kParked);
    UTool13 = Gen.GetSprite(this, 1, "QRV_120521_V5UTool12.png", kParked);
}

void View5::MakeCloseUp() {
    GermShooter::Rules rules;
    rules.background = "QRV_120521_V5MiniBG.png";
    rules.hittableUpToY = kHittableUpTo + static_cast<float>(ToolPosI5);
    // The gun fires on its own for as long as it is held: finished shots and germs must not pile up.
    rules.dropsFinished = true;
    // The gun made next needs MiniLayer as its parent, so Build must come first. The callback is
    // how the close-up reports its end to the level.
    Mini.Build(this, rules, [this] { EndMiniGame(); });
    MiniGun = Gen.GetSprite(Mini.MiniLayer, 1, "QRV_120521_V5MiniGun.png",
                            {392, static_cast<float>(29 - ToolPosI5)});
}

// The held uses and what touch-began looks at, each in its fixed order.
void View5::RegisterTools() {
    // Registers one drag and checks that AddDrag numbered it as DragId does, so the rows below
    // must stay in the enum's order; the drag(id) lookups depend on it. The assert vanishes in
    // release builds, hence the maybe_unused marks. A null onMove becomes an empty function.
    auto add = [this]([[maybe_unused]] DragId id, Sprite* held, Sprite* home, int step,
                      std::optional<Vec2> probe, void (View5::*onMove)()) {
        [[maybe_unused]] const int added = AddDrag(
            held, home, step, probe,
            onMove ? std::function<void()>([this, onMove] { (this->*onMove)(); }) : std::function<void()>());
        assert(added == id);
    };
    // clang-format off
    //  drag            held     home     step  TipProbe at p +   while dragged
    add(LaserDrag,      UTool1,  Tool1,   0,    Vec2{-110, 79},   &View5::LaserToMark);
    add(DropperDrag,    UTool2,  Tool2,   2,    Vec2{0, 0},       &View5::DropperToMark);
    add(DryDipDrag,     UTool4,  Tool4,   5,    Vec2{0, 0},       &View5::DipTool);
    // Shares UTool4 and Tool4 with the row above. The step number tells the two uses apart: 5 dips
    // the dry tool, 6 rubs with the dipped one.
    add(DippedDrag,     UTool4,  Tool4,   6,    Vec2{-76, 0},     &View5::RubSkinCream);
    add(InjectionDrag,  UTool5,  Tool5,   7,    Vec2{0, 0},       &View5::Inject);
    add(PenDrag,        UTool6,  Tool6,   8,    Vec2{-100, 0},    &View5::DrawLine);
    add(CutterDrag,     UTool7,  Tool7,   9,    Vec2{-120, 0},    &View5::Cut);
    add(TowelDrag,      UTool8,  Tool8,   10,   Vec2{0, 0},       &View5::WipeBlood);
    add(CloseUpDrag,    UTool9,  Tool9,   11,   Vec2{-10, 193},   &View5::BringCloseUp);
    // No tray picture to return to, no probe and no move handler: the firing hangs on pick-up and
    // release, and the hits are left to Mini.
    add(GunDrag,        MiniGun, nullptr, 12,   std::nullopt,     nullptr);
    add(RollerDrag,     UTool10, Tool10,  13,   Vec2{0, 0},       &View5::RollSkin);
    add(StitcherDrag,   UTool11, Tool11,  14,   Vec2{0, 0},       &View5::StitcherToCut);
    add(CreamTubeDrag,  UTool12, Tool12,  16,   Vec2{-100, 0},    &View5::CreamToCut);
    // The finger itself is the tool, so there is no sprite to hold and contact is judged by
    // TipProbe alone.
    add(FingerRubDrag,  nullptr, nullptr, 17,   Vec2{0, 0},       &View5::RubWoundCream);
    add(PatchToolDrag,  UTool13, Tool13,  18,   Vec2{0, 0},       &View5::PatchToolToCut);
    // clang-format on

    // The dipped tool is taken where it lies, turns onto its side and follows from the first move; let go,
    // it stands upright over the jar again. Its pick-up locks, unlike the level's other pick-ups.
    Drag& dipped = drag(DippedDrag);
    dipped.jumpsToFinger = false;
    dipped.onPickUp = [this] {
        TouchLock = true;
        UTool4->runAction(act::rotateTo(0.2, kDippedTurn));
    };
    dipped.onRelease = [this] {
        UTool4->runAction(act::spawn(act::rotateTo(0.5, 0), act::moveTo(0.5, kOverJar)));
    };
    dipped.returnsHome = false;

    // The gun slides along the bottom where it is and fires by itself while held; let go, it stays and
    // is offered again soon.
    Drag& gun = drag(GunDrag);
    gun.jumpsToFinger = false;
    gun.xOnly = true;
    gun.returnsHome = false;
    gun.rearmDelay = kGunRearm;
    // A touch fires at once, so that a tap shoots too; a hold goes on firing.
    gun.onPickUp = [this] {
        Bullet();
        // The repeating shot is scheduled under a key because two places have to stop it: the
        // release below and EndMiniGame, which may come while the gun is still held.
        schedule([this](float) { Bullet(); }, std::string(kFireKey), kFireInterval);
    };
    gun.onRelease = [this] { unschedule(kFireKey); };

    AddPickUp(Tool1, LaserDrag);
    AddPickUp(Tool2, DropperDrag);
    AddTap(Tool3, kTapSound, [this] { OpenJar(); });
    AddPickUp(Tool4, DryDipDrag);
    AddPickUp(Tool5, InjectionDrag);
    AddPickUp(Tool6, PenDrag);
    AddPickUp(Tool7, CutterDrag);
    AddPickUp(Tool8, TowelDrag);
    AddPickUp(Tool9, CloseUpDrag);
    AddPickUp(Tool10, RollerDrag);
    AddPickUp(Tool11, StitcherDrag);
    AddPickUp(Tool12, CreamTubeDrag);
    AddPickUp(Tool13, PatchToolDrag);
    AddPickUp(MiniGun, GunDrag);
    AddPickUp(UTool4, DippedDrag);
    // UTool1, UTool2, UTool11 and UTool13 are used in two stages: dragged to the spot under one
    // step, then tapped where they hang under the next.
    AddTap(UTool1, kTapSound, [this] { Laser(); });
    AddTap(UTool2, kTapSound, [this] { DropCreamOnFlap(); });
    AddTap(UTool11, kStitchSound, [this] { Stitch(); });
    AddTap(UTool13, kTapSound, [this] { Patch(); });
}

// --- arming ---------------------------------------------------------------------------------------

std::optional<TreatmentLevel::Arming> View5::StepArming(int step) {
    // The switch sits in a lambda called on the spot, so that its many returns meet again below,
    // where the zone is added in one place.
    auto arming = [&]() -> std::optional<Arming> {
        // clang-format off
        switch (step) {
            case 0:  return ArmTool(Tool1, MoveHint(Tool1, Sojo[0]));
            case 1:  return ArmTool(UTool1, TapHint(UTool1));
            case 2:  return ArmTool(Tool2, MoveHint(Tool2, Sojo[0]));
            case 3:  return ArmTool(UTool2, TapHint(UTool2));
            case 4:  return ArmTool(Tool3, TapHint(Tool3));
            case 5:  return ArmTool(Tool4, MoveHint(Tool4, kJarZone));
            case 6:  return ArmTool(UTool4, MoveHint(UTool4, Cream2));
            case 7:  return ArmTool(Tool5, MoveHint(Tool5, RedMark));
            case 8:  return ArmTool(Tool6, MoveHint(Tool6, LineBar));
            case 9:  return ArmTool(Tool7, MoveHint(Tool7, LineBar));
            case 10: return ArmTool(Tool8, MoveHint(Tool8, Blood));
            // Blood is fully transparent once step 10 is done, but it still sits at kSite. That
            // makes it a usable target for the hints of steps 11, 13, 14 and 16.
            case 11: return ArmTool(Tool9, MoveHint(Tool9, Blood));
            // A gun offered after the close-up's end could never be used: nothing is armed then.
            case 12: if (Mini.Ended()) return std::nullopt;
                     return ArmTool(MiniGun, HoldSlideHint(MiniGun, kGunHintReach));
            case 13: return ArmTool(Tool10, MoveHint(Tool10, Blood));
            case 14: return ArmTool(Tool11, MoveHint(Tool11, Blood));
            case 15: return ArmTool(UTool11, TapHint(UTool11));
            case 16: return ArmTool(Tool12, MoveHint(Tool12, Blood));
            case 17: return ArmFingerRub(FingerRubDrag, RubHint(WoundCream1));
            case 18: return ArmTool(Tool13, MoveHint(Tool13, Pato[0]));
            case 19: return ArmTool(UTool13, TapHint(UTool13));
            default: return std::nullopt;
        }
        // clang-format on
    }();
    // Steps 0 to 4 keep the arming as ArmTool made it. From 5 on each armed step gets the jar as
    // its zone, and DipTool tests the tip against that marker.
    if (arming && step >= 5) arming->zone = kJarZone;
    return arming;
}

// --- hand-overs -----------------------------------------------------------------------------------

act::Finite View5::PutAway(Sprite* home, std::function<void()> then) {
    // Builds the action without running it. InLayer(home) is worked out at this call, not when the
    // move starts, so the tray must be at rest while the caller puts its sequence together; a
    // place taken during a swap would be wrong on arrival.
    return act::sequence(act::moveTo(0.5, InLayer(home)), act::place(kParked),
                         act::call([home, then = std::move(then)] {
                             // The tray picture appears after the held one has been parked, so the
                             // two are not seen together. The follow-up runs last, which lets a
                             // tray swap carry the returned tool out in view.
                             home->setVisible(true);
                             if (then) then();
                         }));
}

// Changes the tray's tools without the whoosh. The first callback hides the used tools and shows
// the next ones, the second arms the step. The lists are moved into the callback because the swap
// outlives this call.
void View5::SilentSwap(std::vector<Sprite*> used, std::vector<Sprite*> next, int step, float delay,
                       Level5Swap style, std::function<void()> whileOut) {
    TraySwap form;
    form.out = kTrayOut;
    form.whooshes = false;
    form.leadDelay = true;
    form.easedOut = style.easedOut;
    form.easedBack = style.easedBack;
    SwapTray(
        Tray, form,
        [this, used = std::move(used), next = std::move(next), whileOut = std::move(whileOut)] {
            for (Sprite* s : used) s->setVisible(false);
            for (Sprite* s : next) s->setVisible(true);
            // Reset before whileOut and before the step is armed, so that a tapping step reached
            // through a swap counts from 0.
            DoneCount = 0;
            if (whileOut) whileOut();
        },
        [this, step, delay] { GoToStep(step, delay); });
}

// --- steps 0 and 1: the three marks lasered -------------------------------------------------------

void View5::LaserToMark() {
    // Runs on the moves of the drag and does nothing until the tip meets the top mark. EndDrag
    // then closes the drag, so the hand-over below happens once.
    if (!Hits(TipProbe, Sojo[0])) return;
    EndDrag(LaserDrag);
    UTool1->runAction(act::moveTo(0.5, {527, 671}));
    // The tool needs 0.5 s to reach its place, so taps are accepted just after it has arrived.
    GoToStep(1, 0.7f);
}

void View5::Laser() {
    // Each tap takes the next mark, 0 to 2, and raises the count at once. A tap beyond the third
    // leaves here before it can index past the three marks.
    const int k = DoneCount++;
    if (k >= 3) return;
    Beam->setVisible(true);
    PlaySound(kLaserSound);
    Sojo[k]->runAction(act::fadeOut(0.7));
    auto done = act::call([this, k] {
        Cheer(Sojo[k]->position());
        Beam->setVisible(false);
    });
    // Chooses where the tool goes after this mark: to the next one, or home after the last. The
    // third tap arms no step itself; the tray swap does.
    auto on = [&]() -> act::Finite {
        if (k == 0) return act::moveTo(0.5, {495, 387});
        if (k == 1) return act::moveTo(0.5, {305, 227});
        return PutAway(Tool1, [this] {
            DoneCount = 0;
            SilentSwap({Tool1}, {Tool2}, 2, 0.5f, {true, true});
        });
    }();
    UTool1->runAction(act::sequence(act::delay(0.7), std::move(done), std::move(on)));
    // The fade takes 0.7 s and the move 0.5 s, 1.2 s together, so the next tap is armed when the
    // tool is at rest.
    if (k < 2) GoToStep(1, 1.3f);
}

// --- steps 2 and 3: cream drops on the three flaps ------------------------------------------------

void View5::DropperToMark() {
    // The box of the whole tool is tested here, not the tip probe, so any part of it touching the
    // mark is enough.
    if (!Hits(UTool2, Sojo[0])) return;
    EndDrag(DropperDrag);
    UTool2->runAction(act::sequence(act::moveTo(0.5, {437, 745}), act::rotateTo(0.3, -90)));
    GoToStep(3, 0.9f);
}

void View5::DropCreamOnFlap() {
    const int k = DoneCount++;
    if (k >= 3) return;
    // Remembered so that the drop can go back to its start inside the tool after each fall;
    // otherwise every fall would begin 50 units further along. The drop is a child of the tool, so
    // the fall follows the tool's turned axes.
    const Vec2 dropAt = Drop->position();
    auto landed = act::call([this, k] {
        DropCream[k]->setVisible(true);
        DropCream[k]->runAction(act::sequence(act::delay(0.3), act::fadeOut(0.5),
                                              act::call([this, k] { Cheer(DropCream[k]->position()); })));
        DropSkin[k]->runAction(act::sequence(act::delay(0.3), act::fadeOut(0.5)));
    });
    Drop->runAction(act::sequence(act::show(), act::moveBy(0.5, {0, -50}),
                                  act::call([] { PlaySound(kCreamDropSound); }), act::hide(),
                                  act::place(dropAt), std::move(landed)));
    auto on = [&]() -> act::Finite {
        if (k == 0) return act::sequence(act::moveTo(0.5, {411, 471}), act::rotateTo(0.3, -90));
        if (k == 1) return act::sequence(act::moveTo(0.5, {240, 317}), act::rotateTo(0.3, -90));
        return PutAway(Tool2, [this] {
            DoneCount = 0;
            SilentSwap({Tool2}, {Tool3, Tool4}, 4, 0.71f, {true, true});
        });
    }();
    // Waits out the 0.5 s fall before tilting back. With 0.3 s for that, 0.5 s for the move and
    // 0.3 s to tilt again, the tool is ready after 1.6 s, just before the 1.7 s re-arming.
    UTool2->runAction(act::sequence(act::delay(0.5), act::rotateTo(0.3, 0), std::move(on)));
    if (k < 2) GoToStep(3, 1.7f);
}

// --- steps 4 to 6: the jar opened, the tool dipped, the cream rubbed into the skin piece ----------

void View5::OpenJar() {
    Tool3->setImage("QRV_120521_V5Tool31.png");
    Tool3Up->setVisible(true);
    GoToStep(5, 0.5f);
}

void View5::DipTool() {
    if (!Hits(TipProbe, ZoneMarker)) return;
    EndDrag(DryDipDrag);
    // Runs beside the movement below. The way to the jar takes 0.5 s and each dip 0.6 s, so 1.3 s
    // falls 0.2 s into the second dip, on its way down: the picture changes while the tool is in
    // the jar.
    UTool4->runAction(
        act::sequence(act::delay(1.3), act::call([this] { UTool4->setImage("QRV_120521_V5Tool41.png"); })));
    // The jar's front is drawn over the tool while it dips.
    auto into = act::call([this] {
        Tool3Up->setLocalZOrder(2);
        UTool4->setLocalZOrder(1);
    });
    // From kOverJar at y 488 a dip reaches 388, level with the centre of the jar's zone, and comes
    // back to where it began, so it can be repeated without drifting.
    auto dip = act::sequence(act::moveBy(0.3, {0, -100}), act::moveBy(0.3, {0, 100}));
    // Undoes the z-order exchange, then brings in the progress bar before step 6 is armed, since
    // the rub that follows is measured on it.
    auto dipped = act::call([this] {
        Cheer(Tool3Up->position());
        Tool3Up->setLocalZOrder(1);
        UTool4->setLocalZOrder(2);
        Tool3Up->setVisible(false);
        ShowProgress();
        GoToStep(6, 0.6f);
    });
    UTool4->runAction(act::sequence(act::moveTo(0.5, kOverJar), std::move(into),
                                    act::times(std::move(dip), 2), std::move(dipped)));
}

// The cream's opacity is the rub's counter. It gains 2 for each move that touches, so from 0 it
// reaches 250 on the 125th, which is the first value past 249 and ends the rub. Moves off the
// cream count for nothing.
void View5::RubSkinCream() {
    if (!Hits(TipProbe, Cream2) || Cream2->opacity() > 250) return;
    RubMove(kSkinCreamRub, false);
    AddOpacity(Cream2, 2);
    if (Cream2->opacity() <= 249) return;
    EndDrag(DippedDrag);
    StopRubSound();
    Cream2->setOpacity(255);
    CompleteProgress();
    Cheer(Cream2->position());
    Cream2->runAction(act::sequence(act::delay(0.3), act::fadeOut(0.5)));
    // Written out instead of using PutAway because the tool still lies turned and has to
    // straighten during the flight home.
    UTool4->runAction(act::sequence(act::spawn(act::rotateTo(0.5, 0), act::moveTo(0.5, InLayer(Tool4))),
                                    act::place(kParked), act::call([this] {
                                        Tool4->setVisible(true);
                                        SilentSwap({Tool3, Tool4}, {Tool5}, 7, 0.6f, {false, false});
                                    })));
}

// --- step 7: the injection ------------------------------------------------------------------------

void View5::Inject() {
    // The mark is hidden until the needle is in; its box is the target all the same.
    if (!Hits(TipProbe, RedMark)) return;
    EndDrag(InjectionDrag);
    auto start = act::call([this] {
        RedMark->setVisible(true);
        std::vector<std::string> frames;
        for (int n = 1; n <= 6; ++n) frames.push_back(NumberedName("QRV_120521_V5UTool4A%d.png", n));
        UTool5->runAction(act::animate(std::move(frames), 0.3));
        PlaySound(kInjectionSound);
        // Changed now, so that PutAway later shows the tray picture already in its used state.
        Tool5->setImage("QRV_120521_V5Tool51.png");
    });
    auto done = act::call([this] {
        Cheer(RedMark->position());
        RedMark->setVisible(false);
    });
    // The 1.8 s wait matches the six injection frames at 0.3 s each, so the mark goes and the tool
    // leaves when the animation has ended.
    UTool5->runAction(act::sequence(act::moveTo(0.5, {184, 779}), std::move(start), act::delay(1.8),
                                    std::move(done),
                                    PutAway(Tool5, [this] { SilentSwap({Tool5}, {Tool6}, 8, 0.6f); })));
}

// --- steps 8 and 9: the line drawn and cut --------------------------------------------------------

void View5::DrawLine() {
    if (!Hits(TipProbe, LineBar)) return;
    EndDrag(PenDrag);
    // Bar and pen are separate actions kept together by equal times: 0.5 s for the pen to arrive,
    // then 2 s for both to run down the line. Change one and the other must follow.
    LineBar->runAction(act::sequence(act::delay(0.5), act::progressTo(2.0, 100)));
    UTool6->runAction(act::sequence(act::moveTo(0.5, {271, 623}), act::call([] { PlaySound(kPenSound); }),
                                    act::moveTo(2.0, {280, 452}),
                                    act::call([this] { Cheer(LineBar->position()); }),
                                    PutAway(Tool6, [this] { SilentSwap({Tool6}, {Tool7}, 9, 0.6f); })));
}

void View5::Cut() {
    if (!Hits(TipProbe, CutBar)) return;
    EndDrag(CutterDrag);
    // The blood starts 2 s in, while the cutter is still moving, and is full at 2.7 s, shortly
    // after the cut ends at 2.5 s.
    Blood->runAction(act::sequence(act::delay(2.0), act::fadeIn(0.7)));
    CutBar->runAction(act::sequence(act::delay(0.5), act::progressTo(2.0, 100)));
    LineBar->runAction(act::sequence(act::delay(0.5), act::fadeTo(2.0, 0), act::hide()));
    // From here on CutPicture stands for the cut. The hidden CutBar keeps its place, and
    // BringCloseUp still uses its box as a target.
    auto cut = act::call([this] {
        Cheer(CutPicture->position());
        CutPicture->setVisible(true);
        CutBar->setVisible(false);
    });
    UTool7->runAction(act::sequence(act::moveTo(0.5, {270, 614}), act::call([] { PlaySound(kCutterSound); }),
                                    act::moveTo(2.0, {279, 436}), std::move(cut), PutAway(Tool7, [this] {
                                        LineBar->setOpacity(0);
                                        // The progress bar is brought in during the swap, so that
                                        // it is there before the towel can be used.
                                        SilentSwap({Tool7}, {Tool8}, 10, 0.6f, {},
                                                   [this] { ShowProgress(); });
                                    })));
}

// --- step 10: the blood wiped ---------------------------------------------------------------------

void View5::WipeBlood() {
    // Here the opacity counts down by 4 a touching move. From 255 it is 11 after 61 moves, which
    // still goes on, and 7 after 62, which ends the rub. The lower bound of 9 keeps a finished
    // wipe from running again.
    if (!Hits(TipProbe, Blood) || Blood->opacity() <= 9) return;
    RubMove(kTowelRub, false);
    AddOpacity(Blood, -4);
    if (Blood->opacity() >= 11) return;
    StopRubSound();
    Cheer(Blood->position());
    CompleteProgress();
    EndDrag(TowelDrag);
    // Both the held and the tray picture change, so the towel looks the same in the hand and once
    // it is back.
    UTool8->setImage("QRV_120521_V5UTool71.png");
    Tool8->setImage("QRV_120521_V5Tool81.png");
    Cheer(Blood->position());
    Blood->setOpacity(0);
    UTool8->runAction(PutAway(Tool8, [this] { SilentSwap({Tool8}, {Tool9}, 11, 0.6f); }));
}

// --- step 11 and the close-up (step 12) -----------------------------------------------------------

void View5::BringCloseUp() {
    // The cut picture is not shown yet where the bar has drawn it; the bar's box marks the place.
    if (!Hits(TipProbe, CutBar)) return;
    EndDrag(CloseUpDrag);
    // The tool stays over the cut until the close-up is done.
    UTool9->runAction(act::sequence(act::moveTo(0.5, {133, 349}), act::call([this] { OpenMiniGame(); })));
}

void View5::OpenMiniGame() {
    Mini.Open([this] {
        // The close-up's bar drops in quicker than the rubs' bar.
        ShowProgress(0.25f);
        Mini.Start();
        GoToStep(kGunStep, 0.5f);
    });
}

void View5::Bullet() {
    // The position is the gun's within MiniLayer, yet it is used as it stands for a child of the
    // level, so the two need a common origin. With ToolPosI5 at 0 the gun sits at y 29 and the
    // bullet starts at 310.
    const Vec2 gun = MiniGun->position();
    Sprite* bullet = Gen.GetSprite(this, 1, "QRV_120521_V5MiniBullet.png", {gun.x - 5, gun.y + 281}, 0);
    // The flight takes 0.7 s whatever the starting height, and the x is fixed at firing, so
    // sliding the gun does not bend shots already under way.
    bullet->runAction(act::sequence(act::moveTo(0.7, {gun.x - 5, 1300}), act::place(kParked)));
    Mini.AddBullet(bullet);
    PlaySound(kGunSound);
}

void View5::EndMiniGame() {
    CompleteProgress();
    // A held gun stops firing at once, and its touch end finds nothing to do.
    unschedule(kFireKey);
    EndDrag(GunDrag);
    // Let go just before the end, the gun may still have its re-arming pending: it is used now, its hint
    // goes, and a later let-go (none can come, as it cannot be taken) would set no step.
    MiniGun->setOpacity(kUsed);
    drag(GunDrag).rearms = false;
    ClearHint();
    // UTool9 has hung over the cut since BringCloseUp. It goes home after the close-up has closed,
    // and its return is what leads on to step 13.
    Mini.Close([this] {
        DoneCount = 0;
        Mini.Stop();
        UTool9->runAction(PutAway(Tool9, [this] { SilentSwap({Tool9}, {Tool10}, 13, 0.6f); }));
    });
}

// --- steps 13 to 15: the skin piece rolled away, seven stitches -----------------------------------

void View5::RollSkin() {
    if (!Hits(TipProbe, CutPicture)) return;
    EndDrag(RollerDrag);
    // The fade starts after the roller's 0.5 s approach and lasts the 1 s it stays there, so the
    // cheer comes as the skin piece disappears.
    ExtSkin->runAction(act::sequence(act::delay(0.5), act::fadeOut(1.0)));
    UTool10->runAction(act::sequence(act::moveTo(0.5, {127, 549}), act::call([] { PlaySound(kRollSound); }),
                                     act::delay(1.0), act::call([this] { Cheer(ExtSkin->position()); }),
                                     PutAway(Tool10, [this] { SilentSwap({Tool10}, {Tool11}, 14, 0.6f); })));
}

void View5::StitcherToCut() {
    if (!Hits(UTool11, CutPicture)) return;
    EndDrag(StitcherDrag);
    DoneCount = 0;
    UTool11->runAction(act::moveTo(0.5, {286, 647}));
    GoToStep(15, 0.7f);
}

void View5::Stitch() {
    // Seven taps, k from 0 to 6, show pictures Stitch1 to Stitch7. The picture changes after 0.3
    // s, when the tool has reached the near side.
    const int k = DoneCount++;
    if (k >= 7) return;
    CutPicture->runAction(act::sequence(
        act::delay(0.3),
        act::call([this, k] { CutPicture->setImage(NumberedName("QRV_120521_V5Stitch%d.png", k + 1)); })));
    // In at the near side, out at the far side, one stitch further down each time.
    const Vec2 in[6] = {{254, 646}, {256, 620}, {257, 593}, {259, 566}, {259, 540}, {259, 513}};
    // Both tables hold six entries for k 0 to 5. The seventh stitch has its own path below,
    // because the tool goes home from it; a table lookup there would run past the end.
    const Vec2 out[6] = {{287, 620}, {286, 593}, {289, 567}, {288, 541}, {289, 514}, {291, 487}};
    if (k < 6) {
        UTool11->runAction(act::sequence(act::moveTo(0.3, in[k]), act::moveTo(0.2, out[k])));
        // The two moves take 0.5 s, so the next tap is armed a moment after the tool has come out.
        GoToStep(15, 0.51f);
        return;
    }
    UTool11->runAction(act::sequence(act::moveTo(0.3, {260, 486}),
                                     act::call([this] { Cheer(CutPicture->position()); }),
                                     PutAway(Tool11, [this] {
                                         SilentSwap({Tool11}, {Tool12}, 16, 0.6f, {false, false});
                                     })));
}

// --- steps 16 and 17: cream on the stitched cut, rubbed in with the finger ------------------------

void View5::CreamToCut() {
    // The cream is hidden until squeezed out; its box is the target.
    if (!Hits(TipProbe, WoundCream1)) return;
    EndDrag(CreamTubeDrag);
    // The tube shows its squeezed picture for 0.2 s and gets its first picture back before flying
    // home, so the tray and the hand agree.
    auto squeeze = act::call([this] {
        PlaySound(kCreamDropSound);
        UTool12->setImage("QRV_120521_V5UTool111.png");
        WoundCream1->setVisible(true);
    });
    auto squeezed = act::call([this] {
        UTool12->setImage("QRV_120521_V5UTool11.png");
        Cheer(WoundCream1->position());
    });
    UTool12->runAction(act::sequence(act::moveTo(0.5, {288, 537}), std::move(squeeze), act::delay(0.2),
                                     std::move(squeezed), PutAway(Tool12, [this] {
                                         // Tool13 is put on the tray one step early. Step 17 is
                                         // the finger rub, which has no tool, so RubWoundCream can
                                         // go straight to step 18 without another swap.
                                         SilentSwap({Tool12}, {Tool13}, 17, 0.6f, {},
                                                    [this] { ShowProgress(); });
                                     })));
}

// One cream fades by 4 a move while the other rises by 4. After 62 moves they stand at 7 and 248,
// and the lines at the end set them to exactly 0 and 255.
void View5::RubWoundCream() {
    if (!Hits(TipProbe, WoundCream1) || WoundCream1->opacity() <= 9) return;
    RubMove(kWoundCreamRub, true);
    AddOpacity(WoundCream1, -4);
    AddOpacity(WoundCream2, 4);
    if (WoundCream1->opacity() >= 11) return;
    EndDrag(FingerRubDrag);
    StopRubSound();
    CompleteProgress();
    Cheer(WoundCream1->position());
    WoundCream1->setOpacity(0);
    WoundCream2->setOpacity(255);
    // No held sprite goes home after a finger rub, so the probe is sent to the parking place
    // explicitly and does not stay on the wound.
    TipProbe->setPosition(kParked);
    GoToStep(18, 0.6f);
}

// --- steps 18 and 19: three patches, then the level is done ---------------------------------------

void View5::PatchToolToCut() {
    // The first patch is still transparent, but its box is in place and serves as the target. The
    // three patches share one position.
    if (!Hits(TipProbe, Pato[0])) return;
    EndDrag(PatchToolDrag);
    DoneCount = 0;
    UTool13->runAction(act::moveTo(0.5, {159, 564}));
    GoToStep(19, 0.6f);
}

// Each tap fades in the next patch while the tool sweeps across and on to the start of the
// following one. The two moves take 0.6 s, and the next tap is armed at 0.61 s.
void View5::Patch() {
    const int k = DoneCount++;
    if (k >= 3) return;
    Pato[k]->runAction(act::fadeIn(0.3));
    PlaySound(kPatchSound);
    if (k == 0) {
        UTool13->runAction(act::sequence(act::moveTo(0.3, {417, 520}), act::moveTo(0.3, {160, 499})));
    } else if (k == 1) {
        UTool13->runAction(act::sequence(act::moveTo(0.3, {412, 453}), act::moveTo(0.3, {168, 408})));
    } else {
        UTool13->runAction(act::sequence(act::moveTo(0.3, {402, 362}), act::moveTo(0.5, InLayer(Tool13)),
                                         act::place(kParked), act::call([this] { LeaveWithLastTool(); })));
        // Leaves before the GoToStep below: after the third patch nothing more is armed, and the
        // level ends through LeaveWithLastTool.
        return;
    }
    GoToStep(19, 0.61f);
}

// The tool is shown in the tray first, so that it is seen leaving with it. LevelComplete is called
// when the tray has gone, 0.7 s later.
void View5::LeaveWithLastTool() {
    Tool13->setVisible(true);
    Tray->runAction(act::sequence(act::delay(0.2), act::backIn(act::moveBy(0.5, kTrayOut)),
                                  act::call([this] { LevelComplete(); })));
}
