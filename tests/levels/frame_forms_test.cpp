// The frame's forms that levels beyond the first rely on, each shown on a small level made for the test:
// tools on a moved and scaled tray, pieces in a scaled pop-up, per-grip opacities, several pieces armed
// at once, a tool picked up where it lies, an x-only drag with its own re-arm delay, a tap without a
// sound, the tray hand-overs, and the bar shown from the first frame.
#include "engine/action/actions.h"
#include "engine/scene/layer.h"
#include "engine/scene/progress_bar.h"
#include "level_fixture.h"
#include "levels/frame/treatment_level.h"

namespace {

// A throwaway level with one step for each form under test. BuildLayout makes the sprites and
// registers their drags, pick-ups and taps, and StepArming says what a step offers. The tests then
// set StepNo themselves and read the public members and counters, so no step here has to lead on
// to the next.
class FormsLevel : public TreatmentLevel {
  public:
    // The constructor is private, so the layer is made here with new and handed straight to the
    // scene, which owns it. BuildFrame runs only once the layer is in the scene.
    static std::unique_ptr<eng::Scene> createScene() {
        auto scene = eng::Scene::create();
        auto* layer = scene->addChild(std::unique_ptr<FormsLevel>(new FormsLevel()));
        layer->BuildFrame();
        return scene;
    }
    std::string_view className() const override { return "FormsLevel"; }

    // The tests write these values into StepNo. Done has no case in StepArming, so it falls to the
    // default and arms nothing.
    enum Step { TrayTool, Pieces, Marker, Slider, Done };

    eng::Sprite* Tray = nullptr;
    eng::Sprite* Tool = nullptr;   // on the tray
    eng::Sprite* UTool = nullptr;  // held
    eng::Layer* Popup = nullptr;
    eng::Sprite* Piece[2] = {};
    eng::Sprite* HeldPiece = nullptr;
    eng::Sprite* Mark = nullptr;
    eng::Sprite* Rail = nullptr;  // slides in x, picked where it lies
    // Picked stays -1 until a touch finds an armed piece; the piece drag's onPickUp uses it as an
    // index, so it has to be set before that runs.
    int PickUps = 0, Releases = 0, Taps = 0, Picked = -1;
    // Indexes returned by AddDrag, good for drag() and drags() once BuildLayout has run.
    int ToolDrag = -1, PieceDrag = -1, RailDrag = -1;

    using TreatmentLevel::SwapTray;

  private:
    FormsLevel() : TreatmentLevel(Rules{}) {}

    void BuildLayout() override {
        Background = Gen.GetSprite(this, 1, "QRV_120521_V1BG.png", {384, 512});
        Tray = Gen.GetSprite(this, 1, "QRV_120521_V1Tray.png", {560, 200});
        // The scale and the turn matter: the tool is a child of the tray, so a hit test made in
        // the layer's space without them would miss where it is drawn.
        Tray->setScale(1.5f);
        Tray->setRotation(10);
        Tool = Gen.GetSprite(Tray, 0.8f, "QRV_120521_V1Tool1.png", {115, 120});
        UTool = Gen.GetSprite(this, 1, "QRV_120521_V1UTool1.png", kParked);

        Popup = addChild(eng::Layer::create(), 30);
        Popup->setScale(0.5f);
        Piece[0] = Gen.GetSprite(Popup, 1, "QRV_120521_V1Tool2.png", {200, 600});
        Piece[1] = Gen.GetSprite(Popup, 1, "QRV_120521_V1Tool3.png", {560, 600});
        // The held piece lives in the pop-up with the loose ones, so its position is in the
        // pop-up's half-size space and not in the layer's.
        HeldPiece = Gen.GetSprite(Popup, 1, "QRV_120521_V1Tool2.png", kParked);

        Mark = Gen.GetSprite(this, 1, "QRV_120521_V1Tool4.png", {120, 800});
        Rail = Gen.GetSprite(this, 1, "QRV_120521_V1Tool5.png", {384, 300});

        ToolDrag = AddDrag(UTool, Tool, TrayTool, eng::Vec2{0, 0}, nullptr);
        drag(ToolDrag).onPickUp = [this] { ++PickUps; };
        drag(ToolDrag).onRelease = [this] { ++Releases; };

        PieceDrag = AddDrag(HeldPiece, Piece[0], Pieces, std::nullopt, nullptr);
        // The piece goes back to whichever piece it was picked from.
        drag(PieceDrag).onPickUp = [this] { drag(PieceDrag).home = Piece[Picked]; };

        RailDrag = AddDrag(Rail, Rail, Slider, std::nullopt, nullptr);
        drag(RailDrag).jumpsToFinger = false;
        drag(RailDrag).xOnly = true;
        drag(RailDrag).returnsHome = false;
        drag(RailDrag).rearmDelay = 0.4f;

        AddPickUp(Tool, ToolDrag);
        for (int k = 0; k < 2; ++k) {
            // This test ignores the touch point, so it relies on standing right before its own
            // piece's pick-up. With both pieces armed, a touch on piece 1 sets Picked to 0, then
            // to 1, and only then does piece 1's pick-up read it.
            AddTouchTest([this, k](eng::Vec2) {
                // Which piece a touch takes is the level's to know; the pick-up itself is the frame's.
                if (Piece[k]->opacity() == kArmed) Picked = k;
                // False leaves the touch unclaimed, so that the pick-up registered next can still
                // take it.
                return false;
            });
            AddPickUp(Piece[k], PieceDrag);
        }
        // The pair is the opacity the marker must have to take a tap, 252, and the one it is left
        // with, 251. The first must match what StepArming arms it with.
        AddTap(Mark, "", [this] { ++Taps; }, {252, 251});
        AddPickUp(Rail, RailDrag);
    }

    void FrameBuilt() override { ShowProgress(); }

    std::optional<Arming> StepArming(int step) override {
        switch (step) {
            case TrayTool:
                return ArmTool(Tool, MoveHint(Tool, Mark));
            case Pieces:
                return ArmAll({Piece[0], Piece[1]}, Hint{});
            case Marker:
                return ArmAll({Mark}, TapHint(Mark), 252);
            case Slider:
                return ArmTool(Rail, Hint{});
            default:
                return std::nullopt;
        }
    }
};

class FrameForms : public LevelTest, public ::testing::WithParamInterface<Screen> {
  protected:
    // The screen is chosen before the scene is built, so that the layout is made for it.
    void SetUp() override {
        useScreen(GetParam());
        startScene(FormsLevel::createScene());
        tick();
    }
    FormsLevel& v() { return *levelAs<FormsLevel>(); }
    // Jumps straight to a step instead of playing up to it; ArmStep reads StepNo, so the number is
    // set first.
    void arm(int step) {
        v().StepNo = step;
        v().ArmStep();
        tick();
    }
    /// A point inside a sprite's drawn picture, off its centre, wherever it lives.
    static eng::Vec2 inside(const eng::Sprite* s, float fx = 0.3f, float fy = 0.7f) {
        // The fractions are of the sprite's own size, and toWorldSpace applies each parent's scale
        // and turn. A fraction above 1 lies outside: 1.15 is 15% of the width past the edge.
        return s->toWorldSpace({s->contentSize().width * fx, s->contentSize().height * fy});
    }
};

TEST_P(FrameForms, TheBarIsShownFromTheStart) {
    runFor(0.6);
    EXPECT_FLOAT_EQ(v().ProgressBack->position().y, static_cast<float>(950 + ToolPosI5));
}

TEST_P(FrameForms, ATrayToolAnswersWhereItIsDrawn) {
    arm(FormsLevel::TrayTool);
    // Just outside its drawn picture, nothing happens; inside, it is taken.
    down(inside(v().Tool, 1.15f, 0.5f));
    EXPECT_EQ(v().Tool->opacity(), TreatmentLevel::kArmed);
    up();
    // Close to a corner, where a box that left out the tray's scale or turn would be likely to
    // miss.
    down(inside(v().Tool, 0.9f, 0.9f));
    EXPECT_EQ(v().Tool->opacity(), TreatmentLevel::kUsed);
    EXPECT_FALSE(v().Tool->visible());
    EXPECT_EQ(v().PickUps, 1);
    EXPECT_TRUE(v().drags()[v().ToolDrag].on);
    EXPECT_TRUE(near(worldOf(v().UTool), finger()));
    up();
    EXPECT_EQ(v().Releases, 1);
    runFor(0.55);
    EXPECT_EQ(v().UTool->position(), kParked);
    EXPECT_TRUE(v().Tool->visible());
    // That makes 0.75 s since the lift: the tool is visible again before it can be taken again.
    runFor(0.2);
    EXPECT_EQ(v().Tool->opacity(), TreatmentLevel::kArmed);
}

TEST_P(FrameForms, PiecesInAScaledPopUpArmTogetherAndGoBackToTheirOwnPlace) {
    arm(FormsLevel::Pieces);
    EXPECT_EQ(v().Piece[0]->opacity(), TreatmentLevel::kArmed);
    EXPECT_EQ(v().Piece[1]->opacity(), TreatmentLevel::kArmed);
    down(inside(v().Piece[1]));
    EXPECT_EQ(v().Picked, 1);
    EXPECT_FALSE(v().Piece[1]->visible());
    EXPECT_TRUE(v().Piece[0]->visible());
    // The move is in world units. On the plain screen, (-30, 40) is (-60, 80) in the pop-up, as
    // that is scaled by 0.5.
    move(finger() + eng::Vec2{-30, 40});
    EXPECT_TRUE(near(worldOf(v().HeldPiece), finger())) << "the held piece follows in the pop-up's space";
    up();
    runFor(0.55);
    // Piece 1 comes back although the drag was made with piece 0 as its home: onPickUp changed it.
    EXPECT_TRUE(v().Piece[1]->visible());
    EXPECT_EQ(v().HeldPiece->position(), kParked);
}

TEST_P(FrameForms, AMarkerArmedAtItsOwnOpacityTakesASilentTap) {
    arm(FormsLevel::Marker);
    EXPECT_EQ(v().Mark->opacity(), 252);
    EXPECT_NE(hint(), nullptr);
    // Empties the record of audio calls, so that playedNow below tells of the tap alone.
    audioCalls();
    tapAt(inside(v().Mark));
    EXPECT_EQ(v().Taps, 1);
    EXPECT_EQ(v().Mark->opacity(), 251);
    EXPECT_EQ(hint(), nullptr);
    EXPECT_TRUE(v().TouchLock);
    EXPECT_TRUE(playedNow().empty());
    // At 254 the same marker is not its step's.
    v().Mark->setOpacity(TreatmentLevel::kArmed);
    // The first tap left the lock on. It is cleared by hand so that only the opacity can turn the
    // second tap away.
    v().TouchLock = false;
    tapAt(inside(v().Mark));
    EXPECT_EQ(v().Taps, 1);
}

TEST_P(FrameForms, ARailToolSlidesInXStaysWhereLetGoAndReturnsAfterItsOwnDelay) {
    arm(FormsLevel::Slider);
    const eng::Vec2 start = worldOf(v().Rail);
    down(inside(v().Rail, 0.9f, 0.9f));
    EXPECT_EQ(worldOf(v().Rail), start) << "picked where it lies";
    // The finger goes both sideways and up; the rail's y must still be the 300 it was laid out at.
    move(finger() + eng::Vec2{-100, 200});
    EXPECT_FLOAT_EQ(v().Rail->position().y, 300);
    EXPECT_NE(worldOf(v().Rail).x, start.x);
    const eng::Vec2 left = v().Rail->position();
    up();
    // 0.35 s is short of the rail's own 0.4 s delay, and the further 0.1 s passes it.
    runFor(0.35);
    EXPECT_EQ(v().Rail->position(), left);
    EXPECT_EQ(v().Rail->opacity(), TreatmentLevel::kUsed);
    runFor(0.1);
    EXPECT_EQ(v().Rail->opacity(), TreatmentLevel::kArmed) << "offered again after 0.4 s";
}

TEST_P(FrameForms, TrayHandOversWithAndWithoutWhooshes) {
    struct Case {
        const char* name;
        TreatmentLevel::TraySwap form;
        std::vector<std::string> heard;
        float endX;
    };
    // The tray starts at x 560 and moves out by 900, so the swap is due at 1460. It ends at 560
    // again, or at 1460 where it stays out.
    const Case cases[] = {
        {"whooshes", {{900, 0}}, {"exit_sfx.mp3", "entry_sfx.mp3"}, 560},
        {"silent", {{900, 0}, false, false, false}, {}, 560},
        {"stays out", {{900, 0}, true, true, true, true}, {"exit_sfx.mp3"}, 1460},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the same place, wherever the one before left the tray.
        v().Tray->setPosition(560, 200);
        audioCalls();
        bool swapped = false, done = false;
        float xAtSwap = 0;
        v().SwapTray(
            v().Tray, c.form,
            [&] {
                swapped = true;
                xAtSwap = v().Tray->position().x;
            },
            [&] { done = true; });
        // Both callbacks write to locals of this pass of the loop, so the run has to be long
        // enough for them to be called before the pass ends.
        runFor(1.6);
        EXPECT_TRUE(swapped);
        EXPECT_TRUE(done);
        EXPECT_NEAR(xAtSwap, 1460, 1e-3);
        EXPECT_NEAR(v().Tray->position().x, c.endX, 1e-3);
        EXPECT_EQ(playedNow(), c.heard);
    }
}

// Each test runs once per screen. The screen's name becomes part of the test's name, so it must be
// unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Screens, FrameForms, ::testing::Values(kPlainScreen, kTallScreen),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
