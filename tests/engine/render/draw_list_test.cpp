#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/render/scene_walk.h"
#include "engine/scene/draw_list.h"
#include "engine/scene/layer.h"

using namespace eng;

namespace {
// A node that draws one coloured quad whose red channel names it, so the draw list shows the order.
class Marker : public Node {
  public:
    explicit Marker(std::uint8_t name, int texture = kNoTexture) : name_(name), texture_(texture) {
        setContentSize({10, 10});
    }
    void draw(DrawList& list, const Affine& world, float alpha) const override {
        list.addRect(texture_, BlendMode::Normal, world, contentSize(),
                     {name_, 0, 0, eng::unitToByte(alpha)});
    }

  private:
    std::uint8_t name_;
    int texture_;
};

struct Drawn {
    int name;
    int alpha;
};
std::vector<Drawn> drawn(const DrawList& list) {
    std::vector<Drawn> out;
    for (std::size_t i = 0; i < list.vertices().size(); i += 4) {
        out.push_back({list.vertices()[i].color.r, list.vertices()[i].color.a});
    }
    return out;
}
std::vector<int> names(const DrawList& list) {
    std::vector<int> out;
    for (const Drawn& d : drawn(list)) out.push_back(d.name);
    return out;
}
}  // namespace

TEST(SceneWalk, DrawsNegativeZBeforeTheParentAndTiesInOrderOfAddition) {
    Marker root(1);
    auto* a = root.addChild(std::make_unique<Marker>(2), 1);
    root.addChild(std::make_unique<Marker>(3), -1);
    root.addChild(std::make_unique<Marker>(4), 1);
    root.addChild(std::make_unique<Marker>(5), -2);
    a->addChild(std::make_unique<Marker>(6), -1);
    a->addChild(std::make_unique<Marker>(7), 0);
    DrawList list;
    render::collect(root, list);
    EXPECT_EQ(names(list), (std::vector<int>{5, 3, 1, 6, 2, 7, 4}));

    // A change of z-order while running re-sorts.
    a->setLocalZOrder(-5);
    list.clear();
    render::collect(root, list);
    EXPECT_EQ(names(list), (std::vector<int>{6, 2, 7, 5, 3, 1, 4}));
}

TEST(SceneWalk, HiddenNodesSkipTheirSubtreeAndOpacityIsEachNodesOwn) {
    Marker root(1);
    auto* hidden = root.addChild(std::make_unique<Marker>(2));
    hidden->addChild(std::make_unique<Marker>(3));
    hidden->setVisible(false);
    auto* faded = root.addChild(std::make_unique<Marker>(4));
    faded->setOpacity(0);
    auto* child = faded->addChild(std::make_unique<Marker>(5));
    child->setOpacity(128);
    DrawList list;
    render::collect(root, list);
    const auto d = drawn(list);
    ASSERT_EQ(d.size(), 3u);
    EXPECT_EQ(d[0].name, 1);
    EXPECT_EQ(d[1].name, 4);
    EXPECT_EQ(d[1].alpha, 0);
    EXPECT_EQ(d[2].name, 5);
    EXPECT_EQ(d[2].alpha, 128);  // a parent at opacity 0 does not fade its child
}

TEST(SceneWalk, VerticesAreInWorldDesignUnits) {
    Marker root(1);
    root.setPosition(100, 200);
    auto* child = root.addChild(std::make_unique<Marker>(2));
    child->setScale(2.0f);
    child->setPosition(5, 5);
    DrawList list;
    render::collect(root, list);
    ASSERT_EQ(list.vertices().size(), 8u);
    // The child's bottom-left corner: parent at (100, 200) plus (5, 5) (anchor 0, 0).
    EXPECT_FLOAT_EQ(list.vertices()[4].position.x, 105.0f);
    EXPECT_FLOAT_EQ(list.vertices()[4].position.y, 205.0f);
    // Its top-right corner, 20 x 20 further.
    EXPECT_FLOAT_EQ(list.vertices()[6].position.x, 125.0f);
    EXPECT_FLOAT_EQ(list.vertices()[6].position.y, 225.0f);
}

TEST(DrawListBatches, ConsecutiveTrianglesOfOneTextureAndBlendShareABatch) {
    struct Case {
        std::vector<std::pair<int, BlendMode>> quads;
        std::vector<std::pair<int, int>> batches;  // texture, quads in it
    };
    const BlendMode N = BlendMode::Normal, A = BlendMode::Additive;
    const Case cases[] = {
        {{{3, N}, {3, N}, {3, N}}, {{3, 3}}},
        {{{1, N}, {2, N}, {1, N}}, {{1, 1}, {2, 1}, {1, 1}}},
        {{{1, N}, {1, A}, {1, A}, {1, N}}, {{1, 1}, {1, 2}, {1, 1}}},
        {{{kNoTexture, N}, {kNoTexture, N}, {-2, N}}, {{kNoTexture, 2}, {-2, 1}}},
    };
    for (const Case& c : cases) {
        DrawList list;
        for (auto [texture, blend] : c.quads)
            list.addRect(texture, blend, Affine::identity(), Size{4, 4}, {});
        ASSERT_EQ(list.batches().size(), c.batches.size());
        for (std::size_t i = 0; i < c.batches.size(); ++i) {
            const DrawBatch& b = list.batches()[i];
            EXPECT_EQ(b.texture, c.batches[i].first);
            EXPECT_EQ(b.vertexCount, 4u * static_cast<unsigned>(c.batches[i].second));
            EXPECT_EQ(b.indexCount, 6u * static_cast<unsigned>(c.batches[i].second));
            // Indices stay within the batch's own vertices.
            for (std::uint32_t k = 0; k < b.indexCount; ++k) {
                EXPECT_LT(static_cast<std::uint32_t>(list.indices()[b.firstIndex + k]), b.vertexCount);
            }
        }
    }
}

TEST(DrawListBatches, AppendJoinsTheLastBatchAndNumbersFromItsBase) {
    DrawList list;
    list.addRect(7, BlendMode::Additive, Affine::identity(), Size{1, 1}, {});
    DrawList::Slots s = list.append(7, BlendMode::Additive, 3, 3);
    EXPECT_EQ(s.base, 4);
    ASSERT_EQ(s.vertices.size(), 3u);
    for (int i = 0; i < 3; ++i) s.indices[static_cast<std::size_t>(i)] = s.base + i;
    ASSERT_EQ(list.batches().size(), 1u);
    EXPECT_EQ(list.batches()[0].vertexCount, 7u);
    EXPECT_EQ(list.batches()[0].indexCount, 9u);
    s = list.append(8, BlendMode::Additive, 3, 3);
    EXPECT_EQ(s.base, 0);
    EXPECT_EQ(list.batches().size(), 2u);
}

TEST(EncodedTextures, OneIdPerNameAndTheSizeFromThePngHeader) {
    // Signature and IHDR of a 3 x 5 picture: the registry only reads the header.
    std::vector<unsigned char> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13,
                                      'I',  'H', 'D', 'R', 0,    0,    0,    3,    0, 0, 0, 5};
    const int a = textures::registerEncoded("test-encoded-a", png);
    const int b = textures::registerEncoded("test-encoded-b", {1, 2, 3});
    EXPECT_LE(a, -2);
    EXPECT_LE(b, -2);
    EXPECT_NE(a, b);
    EXPECT_EQ(textures::registerEncoded("test-encoded-a", {}), a);
    ASSERT_NE(textures::encoded(a), nullptr);
    EXPECT_EQ(textures::encoded(a)->size, (Size{3, 5}));
    EXPECT_EQ(textures::encoded(b)->size, (Size{0, 0}));
    EXPECT_EQ(textures::encoded(kNoTexture), nullptr);
    EXPECT_EQ(textures::encoded(0), nullptr);
    EXPECT_EQ(textures::encoded(-1000), nullptr);
}
