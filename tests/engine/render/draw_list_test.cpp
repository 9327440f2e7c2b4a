/*
 * Checks what a walk over a node tree puts into a draw list: the order of nodes, what is culled,
 * and where the vertices land. Test nodes write a number into the red channel of their quads, so
 * the order can be read back from the vertices and nothing has to be rendered. render::collect
 * calls the nodes' draw, which fills the list through addRect or append; the list groups the
 * triangles into batches whose indices count from the batch's own first vertex. The last tests
 * cover that batching directly, and the texture ids that batches carry.
 */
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
    // The name has to fit a byte, as it travels in a colour channel. The 10 x 10 content size is
    // the quad's extent, which the culling cases below count on.
    explicit Marker(std::uint8_t name, int texture = kNoTexture) : name_(name), texture_(texture) {
        setContentSize({10, 10});
    }
    // The alpha comes in as a fraction and goes back to a byte, so a node at opacity 128 shows up
    // in the list as 128.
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
// Reads one entry per four vertices, taking the first corner because all four share a colour. This
// holds only for lists made purely of quads; a lone triangle would shift whatever follows it.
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
    // Children below zero come first, lowest z leading: 5 (-2), 3 (-1), then the root 1. Nodes 2
    // and 4 tie at z 1, so 2 goes first as it was added first, and it brings its own subtree in
    // the same manner: 6, 2, 7.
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
    // Node 3 is visible itself but goes with its parent, whereas opacity 0 on node 4 below drops
    // that node alone.
    hidden->setVisible(false);
    auto* faded = root.addChild(std::make_unique<Marker>(4));
    faded->setOpacity(0);
    auto* child = faded->addChild(std::make_unique<Marker>(5));
    child->setOpacity(128);
    DrawList list;
    render::collect(root, list);
    const auto d = drawn(list);
    ASSERT_EQ(d.size(), 2u);  // the node at opacity 0 adds nothing
    EXPECT_EQ(d[0].name, 1);
    EXPECT_EQ(d[1].name, 5);
    EXPECT_EQ(d[1].alpha, 128);  // a parent at opacity 0 does not fade its child
}

namespace {
// Draws its quads the way particle systems do: room taken with append, then filled. Each quad is 10 x 10
// at x = 20 * i, with the alpha given (times the node's opacity); `loose` adds one lone triangle.
class AppendMarker : public Node {
  public:
    // The number of alphas is the number of quads.
    AppendMarker(std::vector<std::uint8_t> alphas, int texture, bool loose = false)
        : alphas_(std::move(alphas)), texture_(texture), loose_(loose) {}
    void draw(DrawList& list, const Affine& world, float alpha) const override {
        const std::size_t n = alphas_.size();
        // Four vertices and six indices a quad, three more of each for the loose triangle: two
        // quads with it ask for 11 and 15.
        DrawList::Slots s =
            list.append(texture_, BlendMode::Additive, n * 4 + (loose_ ? 3 : 0), n * 6 + (loose_ ? 3 : 0));
        for (std::size_t i = 0; i < n; ++i) {
            const float x = 20.0f * static_cast<float>(i);
            const Vec2 c[4] = {{x, 0}, {x + 10, 0}, {x + 10, 10}, {x, 10}};
            // Red holds the quad's place in the node, so a test can tell which quads were left
            // after culling.
            const Color4B col{static_cast<std::uint8_t>(i), 0, 0,
                              unitToByte(static_cast<float>(alphas_[i]) / 255.0f * alpha)};
            for (std::size_t k = 0; k < 4; ++k) s.vertices[i * 4 + k] = {world.apply(c[k]), col, {}};
            // The run may join a batch that already has vertices, so indices start from the base
            // given. With base 0, quad 1 gets b = 4 and the indices 4, 5, 6, 4, 6, 7.
            const int b = s.base + static_cast<int>(i * 4);
            const int q[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
            std::copy(q, q + 6, s.indices.begin() + static_cast<std::ptrdiff_t>(i * 6));
        }
        if (loose_) {
            for (std::size_t k = 0; k < 3; ++k) {
                // All three corners sit on the node's origin at alpha 0, so the triangle shows
                // nothing. It is there to make the index count something other than whole quads.
                s.vertices[n * 4 + k] = {world.apply({0, 0}), {99, 0, 0, 0}, {}};
                s.indices[n * 6 + k] = s.base + static_cast<int>(n * 4 + k);
            }
        }
    }

  private:
    std::vector<std::uint8_t> alphas_;
    int texture_;
    bool loose_;
};

// The division rounds down per batch, so a loose triangle is not counted: 15 indices give 2.
std::size_t quadCount(const DrawList& list) {
    std::size_t n = 0;
    for (const DrawBatch& b : list.batches()) n += b.indexCount / 6;
    return n;
}
}  // namespace

TEST(SceneWalkCulling, NothingThatCannotBeSeenIsAdded) {
    struct Case {
        const char* what;
        std::uint8_t opacity;
        bool visible;
        Vec2 position;
        std::size_t quads;
    };
    // The visible area is 0..100 on both axes; a marker is 10 x 10 from its position.
    const Case cases[] = {
        {"opacity 255", 255, true, {40, 40}, 1},
        {"opacity 1", 1, true, {40, 40}, 1},
        {"opacity 0", 0, true, {40, 40}, 0},
        {"hidden", 255, false, {40, 40}, 0},
        {"wholly left", 255, true, {-11, 40}, 0},
        {"wholly above", 255, true, {40, 100.5f}, 0},
        {"touching the left edge", 255, true, {-10, 40}, 1},
        {"partly below", 255, true, {40, -5}, 1},
    };
    // Touching the edge counts as inside: at x = -10 a marker spans -10..0 and is kept, at -11 it
    // ends at -1 and is dropped.
    const Rect area{0, 0, 100, 100};
    for (const Case& c : cases) {
        // The root is a plain Node with no texture or colour set, so the quads counted are the
        // marker's alone.
        Node root;
        Node* m = root.addChild(std::make_unique<Marker>(7, 3));
        m->setOpacity(c.opacity);
        m->setVisible(c.visible);
        m->setPosition(c.position);
        DrawList list;
        render::collect(root, list, &area);
        EXPECT_EQ(quadCount(list), c.quads) << c.what;
        // Culling has to take the vertices out as well, not just the indices that use them.
        EXPECT_EQ(list.vertices().size(), 4 * c.quads) << c.what;
        if (c.quads == 0) {
            EXPECT_TRUE(list.empty()) << c.what;
        }
    }
}

TEST(SceneWalkCulling, AppendedQuadsAreCulledOneByOneAndBatchesJoinAgain) {
    const Rect area{0, 0, 100, 100};
    Node root;
    root.addChild(std::make_unique<Marker>(1, 5));
    // Of five quads: alpha 0 (culled), 255, 0 (culled), 9, and x = 80..90 moved off by the node.
    auto* mixed =
        root.addChild(std::make_unique<AppendMarker>(std::vector<std::uint8_t>{0, 255, 0, 9, 40}, 6));
    root.addChild(std::make_unique<AppendMarker>(std::vector<std::uint8_t>{0, 0}, 7));  // wholly culled
    root.addChild(std::make_unique<Marker>(2, 5));
    mixed->setPosition(15, 0);  // its last quad spans 95..105: still partly in
    DrawList list;
    render::collect(root, list, &area);
    // The wholly culled node of texture 7 leaves no empty batch behind, so the order is 5, 6, 5.
    ASSERT_EQ(list.batches().size(), 3u);
    EXPECT_EQ(list.batches()[0].texture, 5);
    EXPECT_EQ(list.batches()[1].texture, 6);
    // Three of the five quads remain, at six indices each.
    EXPECT_EQ(list.batches()[1].indexCount, 18u);
    EXPECT_EQ(list.batches()[2].texture, 5);
    // Quads kept in order, renumbered within their batch.
    std::vector<int> kept;
    const DrawBatch& b = list.batches()[1];
    for (std::uint32_t k = 0; k < b.indexCount; k += 6) {
        const int a = list.indices()[b.firstIndex + k];
        // The remaining quads are packed: quad 1, whose first index was 4 when appended, now
        // starts at 0, quad 3 at 4 and quad 4 at 8.
        EXPECT_EQ(a, static_cast<int>(k / 6 * 4));
        // Indices are relative to the batch, so its first vertex is added to reach the list's
        // shared array.
        kept.push_back(list.vertices()[b.firstVertex + static_cast<std::uint32_t>(a)].color.r);
    }
    EXPECT_EQ(kept, (std::vector<int>{1, 3, 4}));

    // With the middle markers gone entirely, the two markers of texture 5 share one batch again.
    mixed->setPosition(200, 0);
    list.clear();
    render::collect(root, list, &area);
    ASSERT_EQ(list.batches().size(), 1u);
    EXPECT_EQ(list.batches()[0].texture, 5);
    EXPECT_EQ(list.batches()[0].indexCount, 12u);
    EXPECT_EQ(list.vertices().size(), 8u);
}

TEST(SceneWalkCulling, TrianglesThatAreNoQuadsAreLeftWhole) {
    Node root;
    // The first quad has alpha 0 and would be culled in a run of quads only. The loose triangle
    // means the run cannot be taken apart in sixes, so that quad stays too.
    root.addChild(std::make_unique<AppendMarker>(std::vector<std::uint8_t>{0, 255}, 6, true));
    DrawList list;
    render::collect(root, list);
    ASSERT_EQ(list.batches().size(), 1u);
    EXPECT_EQ(list.batches()[0].indexCount, 15u);  // two quads and the lone triangle, nothing culled
    EXPECT_EQ(list.vertices().size(), 11u);
}

TEST(SceneWalk, VerticesAreInWorldDesignUnits) {
    Marker root(1);
    root.setPosition(100, 200);
    auto* child = root.addChild(std::make_unique<Marker>(2));
    child->setScale(2.0f);
    child->setPosition(5, 5);
    DrawList list;
    render::collect(root, list);
    // The root's corners are vertices 0 to 3 and the child's 4 to 7. They run round the quad, so 6
    // lies opposite 4, and the child's scale of 2 makes its 10 units 20.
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
    // Only neighbours may join: 1, 2, 1 stays three batches, because merging both quads of texture
    // 1 would change what is drawn over what. A change of blend mode splits just as a change of
    // texture does, and the id -2 is kept apart from kNoTexture.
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
                // In the 1, 2, 1 case the third batch's vertices start at 8 in the list, yet its
                // indices must stay below 4.
                EXPECT_LT(static_cast<std::uint32_t>(list.indices()[b.firstIndex + k]), b.vertexCount);
            }
        }
    }
}

TEST(DrawListBatches, AppendJoinsTheLastBatchAndNumbersFromItsBase) {
    DrawList list;
    list.addRect(7, BlendMode::Additive, Affine::identity(), Size{1, 1}, {});
    DrawList::Slots s = list.append(7, BlendMode::Additive, 3, 3);
    // The rectangle before it has already put four vertices into this batch.
    EXPECT_EQ(s.base, 4);
    ASSERT_EQ(s.vertices.size(), 3u);
    // The caller writes the indices itself and must add the base. The joined batch then has 4 + 3
    // vertices and 6 + 3 indices.
    for (int i = 0; i < 3; ++i) s.indices[static_cast<std::size_t>(i)] = s.base + i;
    ASSERT_EQ(list.batches().size(), 1u);
    EXPECT_EQ(list.batches()[0].vertexCount, 7u);
    EXPECT_EQ(list.batches()[0].indexCount, 9u);
    // Another texture opens a new batch, so numbering starts again at 0 although the list already
    // holds seven vertices.
    s = list.append(8, BlendMode::Additive, 3, 3);
    EXPECT_EQ(s.base, 0);
    EXPECT_EQ(list.batches().size(), 2u);
}

TEST(EncodedTextures, OneIdPerNameAndTheSizeFromThePngHeader) {
    // Signature and IHDR of a 3 x 5 picture: the registry only reads the header.
    std::vector<unsigned char> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13,
                                      'I',  'H', 'D', 'R', 0,    0,    0,    3,    0, 0, 0, 5};
    // These 24 bytes are enough, since width and height are the big-endian numbers at offsets 16
    // and 20.
    const int a = textures::registerEncoded("test-encoded-a", png);
    // Three bytes are no PNG header. The name still gets an id, and its size reads as 0 x 0.
    const int b = textures::registerEncoded("test-encoded-b", {1, 2, 3});
    EXPECT_LE(a, -2);
    EXPECT_LE(b, -2);
    EXPECT_NE(a, b);
    // A known name returns its old id, and the empty data passed here does not replace the first:
    // the size below is still 3 x 5.
    EXPECT_EQ(textures::registerEncoded("test-encoded-a", {}), a);
    ASSERT_NE(textures::encoded(a), nullptr);
    EXPECT_EQ(textures::encoded(a)->size, (Size{3, 5}));
    EXPECT_EQ(textures::encoded(b)->size, (Size{0, 0}));
    EXPECT_EQ(textures::encoded(kNoTexture), nullptr);
    EXPECT_EQ(textures::encoded(0), nullptr);
    EXPECT_EQ(textures::encoded(-1000), nullptr);
}

// An inverted variant's id says which picture it is of and how that picture holds its colours, and
// names neither a picture nor a registered one itself.
TEST(DrawList, InvertedVariantsNameTheirPicture) {
    // Both signs and a wide range, as the id has to give back the texture's sign and full value
    // along with the flag.
    for (const int texture : {0, 1, 7, 40000, -2, -3, -900}) {
        for (const bool premultiplied : {false, true}) {
            const int id = textures::inverted(texture, premultiplied);
            EXPECT_TRUE(textures::isInverted(id)) << texture;
            EXPECT_EQ(textures::invertedOf(id).texture, texture);
            EXPECT_EQ(textures::invertedOf(id).premultiplied, premultiplied) << texture;
            EXPECT_EQ(textures::encoded(id), nullptr);
            // The flag is part of the id, so one picture has two distinct variants.
            EXPECT_NE(id, textures::inverted(texture, !premultiplied));
        }
        // An ordinary id, positive or negative, must not be taken for a variant.
        EXPECT_FALSE(textures::isInverted(texture));
    }
}
