// Where the frame puts a hint's hand, shown on a small level made for the test: the hand ends where a finger
// put exactly there makes the drag's working point (its probe, or the held tool's own box) meet the target,
// inside the screen or the open card; and a step is armed only once its tool has come to rest.
#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>

#include "engine/action/actions.h"
#include "engine/scene/layer.h"
#include "level_fixture.h"
#include "levels/frame/treatment_level.h"

namespace {

using Hint = TreatmentLevel::Hint;

constexpr const char* kSmall = "CloseNormal.png";

/// One drag to one target.
struct EndCase {
    const char* name;
    std::optional<eng::Vec2> probe;  // none: the held tool's own box works
    eng::Vec2 grip;                  // the held tool at the finger plus this
    eng::Vec2 target;                // on the layer (or on the card, when there is one)
    const char* image;               // the target's picture
    bool onCard;
};
void PrintTo(const EndCase& c, std::ostream* os) {
    *os << c.name;
}

class EndsLevel : public TreatmentLevel {
  public:
    static std::unique_ptr<eng::Scene> createScene(const EndCase& c) {
        auto scene = eng::Scene::create();
        auto* layer = scene->addChild(std::unique_ptr<EndsLevel>(new EndsLevel(c)));
        layer->BuildFrame();
        return scene;
    }
    std::string_view className() const override { return "EndsLevel"; }

    enum Step { ToTarget, SlidIn };

    eng::Sprite* Tray = nullptr;
    eng::Sprite* Tool = nullptr;
    eng::Sprite* UTool = nullptr;
    eng::Layer* Popup = nullptr;
    eng::Sprite* Card = nullptr;
    eng::Sprite* Target = nullptr;
    /// The working point met the target on the last move.
    bool Met = false;

    /// The tray comes back in from the right in 0.5 s, and the step is asked for at the same moment it stops.
    void SlideTrayIn() {
        Tray->setPosition(Tray->position() + eng::Vec2{400, 0});
        Tray->runAction(eng::act::backIn(eng::act::moveBy(0.5, {-400, 0})));
        GoToStep(SlidIn, 0.5f);
    }

  private:
    explicit EndsLevel(const EndCase& c) : TreatmentLevel(Rules{}), case_(c) {}

    void BuildLayout() override {
        Background = Gen.GetSprite(this, 1, "QRV_120521_V1BG.png", {384, 512});
        Tray = Gen.GetSprite(this, 1, "QRV_120521_V1Tray.png", {300, 150});
        Tool = Gen.GetSprite(Tray, 1, "QRV_120521_V1Tool1.png", {115, 120});
        UTool = Gen.GetSprite(this, 1, "QRV_120521_V1UTool1.png", kParked);
        Popup = addChild(eng::Layer::create(), 30);
        Card = Gen.GetSprite(Popup, 1, "QRV_120521_V4GPopup.png", {384, 512});
        Card->setVisible(case_.onCard);
        Target = Gen.GetSprite(Popup, 1, case_.image, case_.target);
        const int d = AddDrag(UTool, Tool, ToTarget, case_.probe, [this] {
            const eng::Node* working = drags().front().probe ? static_cast<eng::Node*>(TipProbe) : UTool;
            Met = Hits(working, Target);
        });
        drag(d).grip = case_.grip;
        AddPickUp(Tool, d);
    }

    std::optional<Arming> StepArming(int step) override {
        if (step != ToTarget && step != SlidIn) return std::nullopt;
        Arming a = ArmTool(Tool, MoveHint(Tool, Target));
        if (case_.onCard) a.card = Card;
        return a;
    }

    EndCase case_;
};

class HintEnds : public LevelTest, public ::testing::WithParamInterface<std::tuple<EndCase, Screen>> {
  protected:
    void SetUp() override {
        const auto& [c, screen] = GetParam();
        useScreen(screen);
        startScene(EndsLevel::createScene(c));
        ASSERT_TRUE(runUntil([&] { return v().shownHint().kind == Hint::Kind::Move; }));
    }
    EndsLevel& v() { return *levelAs<EndsLevel>(); }
    static eng::Rect worldBox(const eng::Node* n) {
        const eng::Size size = n->contentSize();
        return n->nodeToWorld().applyToRect({0, 0, size.width, size.height});
    }
};

// clang-format off
const EndCase kEnds[] = {
    // name                             probe                 grip      target      picture          on the card
    {"tip_above_the_finger",            eng::Vec2{0, 100},    {0, 0},   {345, 489}, kSmall,          false},
    {"tip_left_of_the_finger",          eng::Vec2{-178, -7},  {0, 0},   {300, 600}, kSmall,          false},
    {"held_tool_beside_the_finger",     std::nullopt,         {200, 130}, {420, 560}, kSmall,          false},
    // Where the tip's middle would meet these, the finger is off the screen or card: it stays on it, where
    // the tip still meets them.
    {"tip_far_left_near_the_right_edge", eng::Vec2{-178, 0},  {0, 0},   {600, 600}, kSmall,          false},
    {"tip_below_near_the_top",          eng::Vec2{0, -120},   {0, 0},   {384, 870}, kSmall,          false},
    {"tip_left_near_the_card_edge",     eng::Vec2{-178, -7},  {0, 0},   {546, 731}, "QRV_120521_V4Germ1.png", true},
};
// clang-format on

TEST_P(HintEnds, AFingerExactlyWhereTheHandEndsMeetsTheTarget) {
    const EndCase& c = std::get<0>(GetParam());
    const Hint h = v().shownHint();
    // On the screen above any banner, or on the card.
    const float bottom = std::max(0.0f, layer().toWorldSpace({0, 0}).y);
    const eng::Rect area = c.onCard ? worldBox(v().Card) : eng::Rect{0, bottom, 768, 1024 - bottom};
    const eng::Vec2 end = worldAt(h.to);
    EXPECT_TRUE(area.containsPoint(end)) << "the hand ends at " << end.x << ", " << end.y;

    down(worldAt(h.from));
    ASSERT_TRUE(v().dragging()) << "the hand starts on the tool";
    move(end);
    EXPECT_TRUE(v().Met) << "one move to where the hand ends";
}

INSTANTIATE_TEST_SUITE_P(Drags, HintEnds,
                         ::testing::Combine(::testing::ValuesIn(kEnds),
                                            ::testing::Values(kPlainScreen, kTallScreen)),
                         [](const auto& p) {
                             return std::string(std::get<0>(p.param).name) + "_" + std::get<1>(p.param).name;
                         });

class ArmedAtRest : public LevelTest, public ::testing::WithParamInterface<Screen> {};

TEST_P(ArmedAtRest, AStepAskedForAsItsTrayStopsShowsTheHandOnTheToolWhereItRests) {
    useScreen(GetParam());
    startScene(EndsLevel::createScene({"", std::nullopt, {0, 0}, {300, 600}, kSmall, false}));
    auto& v = *levelAs<EndsLevel>();
    ASSERT_TRUE(runUntil([&] { return v.shownHint().kind == Hint::Kind::Move; }));
    v.Tool->setOpacity(TreatmentLevel::kIdle);
    v.TouchLock = true;
    v.SlideTrayIn();
    ASSERT_TRUE(runUntil([&] { return v.StepNo == EndsLevel::SlidIn && !v.TouchLock; }, 2.0));
    const eng::Vec2 from = worldAt(v.shownHint().from);
    runFor(0.3);
    EXPECT_TRUE(near(from, worldOf(v.Tool), 0.5f))
        << "the hand starts at " << from.x << ", the tool rests at " << worldOf(v.Tool).x;
}

INSTANTIATE_TEST_SUITE_P(Screens, ArmedAtRest, ::testing::Values(kPlainScreen, kTallScreen),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
