/*
 * Pins down the geometry and bookkeeping of scene nodes: bounding boxes, conversion between local
 * and world points, edge-inclusive hits, drawing order, tag lookup and delayed destruction.
 * Sprites and progress bars follow, with pictures written into a temporary asset folder. Most node
 * tests place nodes on the layer of a running stage and compare the results with numbers worked
 * out by hand. Stepping a frame matters where work is put off, as when a removed node is finally
 * destroyed.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/scene/images.h"
#include "engine/scene/progress_bar.h"
#include "engine/scene/sprite.h"
#include "stage.h"

using namespace eng;
using stage::Stage;

namespace {

void expectRect(const Rect& r, float x, float y, float w, float h) {
    // Wide enough for float rounding and for expected values given to four decimals.
    constexpr float kTol = 1e-3f;
    EXPECT_NEAR(r.minX(), x, kTol);
    EXPECT_NEAR(r.minY(), y, kTol);
    EXPECT_NEAR(r.size.width, w, kTol);
    EXPECT_NEAR(r.size.height, h, kTol);
}

struct BoxCase {
    const char* name;
    // Runs after the node has its size and position, so a row states just what differs from the
    // plain node.
    std::function<void(Node&)> setup;
    Rect expected;
};
void PrintTo(const BoxCase& c, std::ostream* os) {
    *os << c.name;
}

// A 100 x 50 node at (200, 300), then the case's changes.
const BoxCase kBoxes[] = {
    {"CentreAnchor",
     [](Node& n) {
         // The position names the anchor, so the box starts half a size before it: 200 - 50 = 150
         // and 300 - 25 = 275.
         n.setAnchorPoint({0.5f, 0.5f});
     },
     {150, 275, 100, 50}},
    {"CornerAnchor", [](Node&) {}, {200, 300, 100, 50}},
    {"TopRightAnchor",
     [](Node& n) {
         n.setAnchorPoint({1, 1});
     },
     {100, 250, 100, 50}},
    {"ScaledAboutCentre",
     [](Node& n) {
         n.setAnchorPoint({0.5f, 0.5f});
         // The size doubles to 200 x 100 around (200, 300), which puts the lower left corner at
         // (100, 250).
         n.setScale(2);
     },
     {100, 250, 200, 100}},
    {"ScaledPerAxisFromCorner", [](Node& n) { n.setScale(2, 0.5f); }, {200, 300, 200, 25}},
    {"MirroredByNegativeScale",
     [](Node& n) {
         n.setAnchorPoint({0.5f, 0.5f});
         // Mirroring swaps the left and right edges, yet the box must still come out with a
         // positive width.
         n.setScaleX(-1);
     },
     {150, 275, 100, 50}},
    {"Rotated90AboutCentre",
     [](Node& n) {
         n.setAnchorPoint({0.5f, 0.5f});
         n.setRotation(90);
     },
     {175, 250, 50, 100}},
    // Clockwise: the right edge swings down below the anchor.
    {"Rotated90AboutCorner", [](Node& n) { n.setRotation(90); }, {200, 200, 50, 100}},
    {"Rotated180AboutCorner", [](Node& n) { n.setRotation(180); }, {100, 250, 100, 50}},
    {"Rotated45AboutCentre",
     [](Node& n) {
         n.setAnchorPoint({0.5f, 0.5f});
         // Both sides become (100 + 50) * cos 45 = 106.066, and half of that, 53.033, is taken
         // from 200 and 300.
         n.setRotation(45);
     },
     {146.9670f, 246.9670f, 106.0660f, 106.0660f}},
    {"TurnedAboutVerticalAxis",
     [](Node& n) {
         n.setAnchorPoint({0.5f, 0.5f});
         // The width shrinks by cos 60 to 50 and the height stays 50: the turn is flattened
         // without perspective.
         n.setRotationY(60);
     },
     {175, 275, 50, 50}},
    {"HiddenKeepsItsBox",
     [](Node& n) {
         n.setAnchorPoint({0.5f, 0.5f});
         n.setVisible(false);
     },
     {150, 275, 100, 50}},
};

// Stage already derives from ::testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class BoundingBox : public Stage, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(BoundingBox, IsTheContentThroughTheNodeToParentTransform) {
    Node* n = addNode({100, 50}, {200, 300});
    GetParam().setup(*n);
    const Rect expected = GetParam().expected;
    expectRect(n->boundingBox(), expected.minX(), expected.minY(), expected.size.width, expected.size.height);
}

INSTANTIATE_TEST_SUITE_P(Node, BoundingBox, ::testing::ValuesIn(kBoxes),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(Stage, LayerPlacedByCornerScalesAboutItsAnchor) {
    expectRect(layer->boundingBox(), 0, 0, 768, 1024);
    // The middle, y 512, stays fixed: the bottom edge moves to 512 - 0.8 * 512 = 102.4.
    layer->setScaleY(0.8f);  // the tall-screen rule: shrinks toward the middle of the screen
    expectRect(layer->boundingBox(), 0, 102.4f, 768, 819.2f);
    // With the anchor on the bottom edge, scaling no longer lifts that edge away from the
    // position.
    layer->setAnchorPoint({0.5f, 0});
    layer->setPosition(0, 100);  // now the bottom edge sits at y 100
    expectRect(layer->boundingBox(), 0, 100, 768, 819.2f);
    // At scale 1 the anchor has no effect on the box. A layer's position names its corner, so x is
    // 10 although the anchor's x is 0.5.
    layer->setScaleY(1);
    layer->setPosition(10, 20);
    expectRect(layer->boundingBox(), 10, 20, 768, 1024);
}

TEST_F(Stage, PointsConvertThroughNestedNodes) {
    layer->setScaleY(0.8f);
    Node* child = addNode({50, 50}, {100, 200});
    child->setAnchorPoint({0.5f, 0.5f});
    child->setScale(2);
    // Built by hand because addNode puts its node on the layer, while this one must sit inside the
    // child.
    auto g = std::make_unique<Node>();
    g->setPosition(10, 0);
    Node* grandchild = child->addChild(std::move(g));

    struct Conversion {
        Node* node;
        Vec2 local, world;
    };
    // The child's corner lies at 100 - 25 * 2 = 50 and 200 - 25 * 2 = 150 on the layer. The
    // layer's scale about y 512 then gives 512 + 0.8 * (150 - 512) = 222.4; x is not scaled.
    const Conversion table[] = {
        {child, {0, 0}, {50, 222.4f}},        // (50, 150) on the layer
        {child, {25, 25}, {100, 262.4f}},     // the anchor sits on the position
        {grandchild, {0, 0}, {70, 222.4f}},   // (70, 150) on the layer
        {grandchild, {5, 10}, {80, 238.4f}},  // child's scale 2, layer's 0.8
        {layer, {384, 512}, {384, 512}},      // the layer's centre stays put
        {layer, {0, 0}, {0, 102.4f}},
    };
    for (const auto& c : table) {
        const Vec2 w = c.node->toWorldSpace(c.local);
        EXPECT_NEAR(w.x, c.world.x, 1e-3f);
        EXPECT_NEAR(w.y, c.world.y, 1e-3f);
        // The way back must undo rotation-free scaling of the whole chain of parents, not just the
        // node's own.
        const Vec2 back = c.node->toNodeSpace(c.world);
        EXPECT_NEAR(back.x, c.local.x, 1e-3f);
        EXPECT_NEAR(back.y, c.local.y, 1e-3f);
    }

    child->setRotation(90);  // clockwise: local +x now points down the screen
    // The point is 25 right of the anchor, 50 after scaling. The turn sends that straight down,
    // from (100, 200) to (100, 150) on the layer.
    const Vec2 w = child->toWorldSpace({50, 25});
    EXPECT_NEAR(w.x, 100, 1e-3f);
    EXPECT_NEAR(w.y, 512 + 0.8f * (150 - 512), 1e-3f);
}

TEST_F(Stage, HitTestsIncludeEdges) {
    Node* n = addNode({100, 50}, {200, 300});
    const Rect box = n->boundingBox();
    struct Probe {
        Vec2 p;
        bool inside;
    };
    // The box spans 200 to 300 by 300 to 350; both extreme corners count as inside, and a tenth of
    // a unit beyond an edge does not.
    const Probe probes[] = {{{200, 300}, true},
                            {{300, 350}, true},
                            {{250, 300}, true},
                            {{199.9f, 320}, false},
                            {{250, 350.1f}, false}};
    for (const auto& pr : probes) EXPECT_EQ(box.containsPoint(pr.p), pr.inside) << pr.p.x << "," << pr.p.y;

    // A zero-size probe on the edge hits; the parked position never does.
    EXPECT_TRUE(box.intersectsRect({300, 320, 0, 0}));
    // This rectangle meets the box at the single point (200, 350), which is enough to count as a
    // hit.
    EXPECT_TRUE(box.intersectsRect({150, 350, 50, 10}));
    EXPECT_FALSE(box.intersectsRect({300.5f, 320, 0, 0}));
    Node* parked = addNode({100, 100}, {100000, 100000});
    EXPECT_FALSE(parked->boundingBox().intersectsRect(box));
    EXPECT_FALSE(parked->boundingBox().containsPoint({384, 512}));
}

// Asks for the children in drawing order and copies out raw pointers for comparison. The nodes
// stay owned by their parent.
std::vector<Node*> order(Node* parent) {
    std::vector<Node*> out;
    for (const auto& c : parent->sortedChildren()) out.push_back(c.get());
    return out;
}

TEST_F(Stage, DrawingOrderIsZThenAdditionAndResortsWhileRunning) {
    Node* a = addNode();
    Node* b = addNode();
    Node* below = layer->addChild(std::make_unique<Node>(), -1);
    Node* above = layer->addChild(std::make_unique<Node>(), 1);
    EXPECT_EQ(order(layer), (std::vector<Node*>{below, a, b, above}));

    // Setting the z a node already has is not a no-op: it moves the node to the end of its z
    // group.
    a->setLocalZOrder(0);  // re-ordered: now drawn after the others of z 0
    EXPECT_EQ(order(layer), (std::vector<Node*>{below, b, a, above}));
    // Coming down from z 1, it joins the z 0 group last, so the visible order does not change.
    above->setLocalZOrder(0);
    EXPECT_EQ(order(layer), (std::vector<Node*>{below, b, a, above}));
    below->setLocalZOrder(5);
    EXPECT_EQ(order(layer), (std::vector<Node*>{b, a, above, below}));
    // b was already first, so the list reads as before; localZOrder shows that the new value was
    // kept.
    b->setLocalZOrder(-3);
    frames(1);
    EXPECT_EQ(order(layer), (std::vector<Node*>{b, a, above, below}));
    EXPECT_EQ(b->localZOrder(), -3);
}

TEST_F(Stage, ChildByTagReturnsTheFirstAdded) {
    // Added first but drawn after the others because of z 3, so addition order and drawing order
    // disagree.
    Node* first = layer->addChild(std::make_unique<Node>(), 3);
    Node* second = addNode();
    Node* other = addNode();
    first->setTag(7);
    second->setTag(7);
    other->setTag(8);
    EXPECT_EQ(layer->childByTag(7), first);
    order(layer);  // sorting for drawing puts `second` first
    EXPECT_EQ(layer->childByTag(7), first);
    // A change of z counts as a re-ordering for drawing, but must not cost the node its place in
    // tag lookup.
    first->setLocalZOrder(0);
    EXPECT_EQ(layer->childByTag(7), first);
    EXPECT_EQ(layer->childByTag(8), other);
    EXPECT_EQ(layer->childByTag(9), nullptr);
    first->removeFromParent();
    EXPECT_EQ(layer->childByTag(7), second);
}

TEST_F(Stage, RemovedNodeLivesUntilTheEndOfTheFrame) {
    // The node writes to this local when it dies, so it has to be gone before the test body ends;
    // the frame stepped below sees to that.
    bool destroyed = false;
    Node* n = layer->addChild(std::make_unique<stage::Watched>(&destroyed));
    n->addChild(std::make_unique<Node>());
    n->removeFromParent();
    EXPECT_EQ(layer->childCount(), 0u);
    // Leaving the parent and ceasing to run take effect at once; just the destruction waits, so a
    // callback may remove its own node and still use it until the frame is over.
    EXPECT_FALSE(n->isRunning());
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(n->childCount(), 1u);  // still safe to touch here
    frames(1);
    EXPECT_TRUE(destroyed);
}

// --- sprites ----------------------------------------------------------------------------------------

struct Assets : Stage {
    std::filesystem::path dir;
    void SetUp() override {
        // The stage comes up first and goes down last, so pictures and files are handled while it
        // exists.
        Stage::SetUp();
        dir = stage::useTempAssets();
        images::reset();
        log::setQuiet(true);
        // Taking the list also empties it, so reports left by earlier tests cannot turn up in this
        // one.
        log::takeMissing();
    }
    void TearDown() override {
        log::setQuiet(false);
        images::reset();
        std::filesystem::remove_all(dir);
        Stage::TearDown();
    }
};

TEST_F(Assets, SpriteTakesThePictureSizeAndIsCentred) {
    // The file holds a PNG header and no pixels, so the size has to come from the header alone.
    stage::writePng(dir, "core_leg_100x50.png", 100, 50);
    stage::writePng(dir, "core_leg_30x40.png", 30, 40);
    Sprite* s = layer->addChild(Sprite::create("core_leg_100x50.png"));
    s->setPosition(200, 300);
    EXPECT_EQ(s->contentSize(), Size(100, 50));
    EXPECT_EQ(s->image(), "core_leg_100x50.png");
    EXPECT_GE(s->imageId(), 0);
    expectRect(s->boundingBox(), 150, 275, 100, 50);
    s->setFlippedX(true);  // mirrors the picture, not the box
    EXPECT_TRUE(s->flippedX());
    expectRect(s->boundingBox(), 150, 275, 100, 50);
    // A new picture changes the size but keeps the centre on (200, 300): 200 - 15 = 185 and 300 -
    // 20 = 280.
    s->setImage("core_leg_30x40.png");
    expectRect(s->boundingBox(), 185, 280, 30, 40);
    EXPECT_TRUE(log::takeMissing().empty());

    // The bar takes its size from the sprite it is given and is centred like one.
    auto bar = ProgressBar::create(Sprite::create("core_leg_100x50.png"));
    EXPECT_EQ(bar->contentSize(), Size(100, 50));
    EXPECT_EQ(bar->anchorPoint(), Vec2(0.5f, 0.5f));
}

TEST_F(Assets, UnreadablePictureLeavesAnEmptySpriteAndIsReportedOnce) {
    // Each file is reported once per run: fresh names for each repetition of the test.
    static int repetition = 0;
    const std::string n = std::to_string(++repetition);
    // The temporary stream closes at the end of this statement, so the text is on disk before a
    // sprite tries to read it.
    std::ofstream(dir / ("core_not_a_png" + n + ".png")) << "hello, this is no picture at all";
    // Three ways to fail: no such file, a file that is not a picture, and a name that leads out of
    // the asset folder.
    const std::string bad[] = {"core_missing" + n + ".png", "core_not_a_png" + n + ".png",
                               "../core_outside" + n + ".png"};
    for (const std::string& name : bad) {
        Sprite* s = layer->addChild(Sprite::create(name));
        EXPECT_EQ(s->contentSize(), Size(0, 0)) << name;
        // An id of -1 marks a sprite without a picture; loaded pictures have ids from 0 up.
        EXPECT_EQ(s->imageId(), -1) << name;
        EXPECT_EQ(log::takeMissing(), std::vector<std::string>{name});
        layer->addChild(Sprite::create(name));  // the same file again: no second report
        EXPECT_TRUE(log::takeMissing().empty()) << name;
    }
    EXPECT_EQ(Sprite::create()->contentSize(), Size(0, 0));
}

// --- progress bars ----------------------------------------------------------------------------------

struct BarCase {
    const char* name;
    // The midpoint is the spot the bar grows from, and the rates say how far each axis follows the
    // percentage: 0 leaves an axis full, 1 makes it follow completely.
    Vec2 midpoint, rates;
    float percent;
    // In fractions of the picture, 0 to 1, not in pixels.
    Rect visible;
};
void PrintTo(const BarCase& c, std::ostream* os) {
    *os << c.name;
}

// At 25 percent from midpoint 1, the strip is 0.25 wide and starts at 0.75, against the right
// edge. With both rates 0 the whole picture shows even at 0 percent, and percentages beyond 0 to
// 100 act like the nearer limit.
const BarCase kBars[] = {
    {"HorizontalEmpty", {0, 0.5f}, {1, 0}, 0, {0, 0, 0, 1}},
    {"HorizontalHalf", {0, 0.5f}, {1, 0}, 50, {0, 0, 0.5f, 1}},
    {"HorizontalFull", {0, 0.5f}, {1, 0}, 100, {0, 0, 1, 1}},
    {"VerticalEmpty", {0.5f, 0}, {0, 1}, 0, {0, 0, 1, 0}},
    {"VerticalHalf", {0.5f, 0}, {0, 1}, 50, {0, 0, 1, 0.5f}},
    {"VerticalFull", {0.5f, 0}, {0, 1}, 100, {0, 0, 1, 1}},
    {"FromTheMiddle", {0.5f, 0.5f}, {1, 0}, 50, {0.25f, 0, 0.5f, 1}},
    {"FromTheRight", {1, 0.5f}, {1, 0}, 25, {0.75f, 0, 0.25f, 1}},
    {"NoRatesEmpty", {0, 0.5f}, {0, 0}, 0, {0, 0, 1, 1}},
    {"NoRatesHalf", {0.3f, 0.2f}, {0, 0}, 50, {0, 0, 1, 1}},
    {"ClampedAbove", {0, 0.5f}, {1, 0}, 150, {0, 0, 1, 1}},
    {"ClampedBelow", {0, 0.5f}, {1, 0}, -20, {0, 0, 0, 1}},
};

class ProgressBarFraction : public ::testing::TestWithParam<BarCase> {};

TEST_P(ProgressBarFraction, GrowsFromTheMidpointAlongTheRates) {
    const BarCase& c = GetParam();
    // An empty sprite will do, because the visible fraction does not depend on the picture's size.
    auto bar = ProgressBar::create(Sprite::create());
    bar->setType(ProgressBar::Type::Bar);
    bar->setMidpoint(c.midpoint);
    bar->setBarChangeRate(c.rates);
    bar->setPercentage(c.percent);
    expectRect(bar->visibleFraction(), c.visible.minX(), c.visible.minY(), c.visible.size.width,
               c.visible.size.height);
}

INSTANTIATE_TEST_SUITE_P(ProgressBar, ProgressBarFraction, ::testing::ValuesIn(kBars),
                         [](const auto& c) { return std::string(c.param.name); });

}  // namespace

TEST(SceneName, IsTheFirstAddedLayersEvenWhenSomethingDrawsBelowIt) {
    struct Named : eng::Layer {
        std::string_view className() const override { return "Named"; }
    };
    auto scene = eng::Scene::create();
    scene->addChild(std::make_unique<Named>());
    scene->addChild(eng::Sprite::create(), -5);
    // Called for its sorting, not its result: the name must follow addition order even after the
    // children have been sorted.
    scene->sortedChildren();  // drawing order now puts the sprite first
    EXPECT_EQ(scene->className(), "Named");
}
