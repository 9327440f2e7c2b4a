// The bone puzzle on its own: three pieces in a pop-up layer that is moved and scaled, so that every test of
// a box has to be made where the pieces are drawn.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/audio/audio_journal.h"
#include "engine/runtime/director.h"
#include "engine/scene/layer.h"
#include "engine/scene/sprite.h"
#include "levels/operation/bone_puzzle.h"
#include "tests/support/game_stage.h"
#include "toolkit/generator_class2.h"

namespace {

using eng::Vec2;

constexpr Vec2 kParked{100000, 100000};
constexpr unsigned char kArmed = 254;

class BonePuzzleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        game_test::ResetGame();
        auto scene = eng::Scene::create();
        layer = scene->addChild(eng::Layer::create());
        popup = layer->addChild(eng::Layer::create());
        popup->setPosition({40, 30});
        popup->setScale(0.8f);
        // Loose pieces in a row below, their places in a column above, far enough apart that no piece's
        // picture reaches a neighbour's place.
        const Vec2 loose[3] = {{150, 150}, {400, 150}, {650, 150}};
        const Vec2 slots[3] = {{384, 500}, {384, 700}, {384, 900}};
        std::vector<BonePuzzle::Piece> pieces;
        for (int k = 0; k < 3; ++k) {
            eng::Sprite* l = Gen.GetSprite(popup, 1, "QRV_120521_V3PanObj5.png", loose[k]);
            eng::Sprite* s = Gen.GetSprite(popup, 1, "QRV_120521_V3PanObj5.png", slots[k]);
            s->setVisible(false);
            pieces.push_back({l, s});
        }
        dragged = Gen.GetSprite(layer);
        dragged->setPosition(kParked);
        puzzle = std::make_unique<BonePuzzle>(BonePuzzle::Setup{
            layer, pieces, dragged, "QRV_120521_V3PanObj%d.png", "match.mp3", nullptr, &count});
        eng::Director::instance().runWithScene(std::move(scene));
        tick();
        eng::takeAudioJournal();
    }
    void TearDown() override { game_test::LeaveGame(); }

    static void tick(int frames = 1) {
        for (int i = 0; i < frames; ++i) eng::Director::instance().tick();
    }
    /// Where piece k's loose picture or place is seen, in the layer's space.
    Vec2 seen(const eng::Node* n) const {
        return layer->toNodeSpace(n->parent()->toWorldSpace(n->position()));
    }
    Vec2 looseAt(int k) const { return seen(puzzle->piece(k).loose); }
    Vec2 slotAt(int k) const { return seen(puzzle->piece(k).slot); }

    eng::Layer* layer = nullptr;
    eng::Layer* popup = nullptr;
    eng::Sprite* dragged = nullptr;
    int count = 0;
    std::unique_ptr<BonePuzzle> puzzle;
};

TEST_F(BonePuzzleTest, APieceFitsOnlyItsOwnPlace) {
    puzzle->ArmLoosePieces(kArmed);
    const int k = puzzle->PieceAt(looseAt(2), kArmed);
    ASSERT_EQ(k, 2);
    puzzle->Take(k, looseAt(2));
    EXPECT_FALSE(puzzle->piece(2).loose->visible());
    EXPECT_EQ(dragged->image(), "QRV_120521_V3PanObj2.png");

    int placedWith = -1;
    dragged->setPosition(slotAt(1));  // over another piece's place
    EXPECT_FALSE(puzzle->TryFit([&](int n) { placedWith = n; }));
    dragged->setPosition(slotAt(2) + Vec2{20, -15});
    EXPECT_TRUE(puzzle->TryFit([&](int n) { placedWith = n; }));
    EXPECT_EQ(puzzle->held(), 0);
    EXPECT_FALSE(puzzle->piece(2).slot->visible());  // still flying
    tick(31);
    EXPECT_TRUE(puzzle->piece(2).slot->visible());
    EXPECT_FALSE(puzzle->piece(1).slot->visible());
    EXPECT_EQ(dragged->position(), kParked);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(placedWith, 1);
    EXPECT_EQ(game_test::PlayedFiles(eng::takeAudioJournal()).front(), "match.mp3");
}

TEST_F(BonePuzzleTest, APieceLetGoFliesBackAndCanBeTakenAgain) {
    puzzle->ArmLoosePieces(kArmed);
    puzzle->Take(3, looseAt(3));
    dragged->setPosition({300, 500});
    puzzle->Return();
    EXPECT_EQ(puzzle->held(), 0);
    tick(31);
    EXPECT_TRUE(puzzle->piece(3).loose->visible());
    EXPECT_EQ(dragged->position(), kParked);
    EXPECT_EQ(count, 0);
    puzzle->ArmLoosePieces(kArmed);
    EXPECT_EQ(puzzle->PieceAt(looseAt(3), kArmed), 3);
}

TEST_F(BonePuzzleTest, TheHintGoesToTheLowestPieceNotSet) {
    ASSERT_EQ(puzzle->NextPiece(), 1);
    const auto ends = puzzle->HintPoints();
    ASSERT_TRUE(ends.has_value());
    EXPECT_NEAR(ends->first.x, looseAt(1).x, 1e-3);
    EXPECT_NEAR(ends->second.y, slotAt(1).y, 1e-3);
    // set piece 2 first: the hint stays on piece 1
    puzzle->Take(2, looseAt(2));
    dragged->setPosition(slotAt(2));
    ASSERT_TRUE(puzzle->TryFit(nullptr));
    tick(31);
    EXPECT_EQ(puzzle->NextPiece(), 1);
    for (int k : {1, 3}) {
        puzzle->Take(k, looseAt(k));
        dragged->setPosition(slotAt(k));
        ASSERT_TRUE(puzzle->TryFit(nullptr));
        tick(31);
    }
    EXPECT_TRUE(puzzle->complete());
    EXPECT_FALSE(puzzle->NextPiece().has_value());
    EXPECT_FALSE(puzzle->HintPoints().has_value());
    EXPECT_EQ(count, 3);
}

TEST_F(BonePuzzleTest, OnlyArmedShownPiecesAreFoundWhereTheyAreDrawn) {
    // nothing armed yet
    EXPECT_EQ(puzzle->PieceAt(looseAt(1), kArmed), 0);
    puzzle->ArmLoosePieces(kArmed);
    EXPECT_EQ(puzzle->PieceAt(looseAt(1), kArmed), 1);
    // the pop-up is scaled: the piece's unscaled place in the layer is not where it is drawn
    EXPECT_EQ(puzzle->PieceAt(puzzle->piece(3).loose->position() + Vec2{0, 0}, kArmed), 0);
    // a taken piece is hidden: not found, whatever its opacity
    puzzle->Take(1, looseAt(1));
    puzzle->ArmLoosePieces(kArmed);
    EXPECT_EQ(puzzle->PieceAt(looseAt(1), kArmed), 0);
}

TEST_F(BonePuzzleTest, APlacedPieceCannotFitTwice) {
    puzzle->Take(1, looseAt(1));
    dragged->setPosition(slotAt(1));
    ASSERT_TRUE(puzzle->TryFit(nullptr));
    tick(31);
    // nothing held: no fit, however the drag sprite lies
    dragged->setPosition(slotAt(1));
    EXPECT_FALSE(puzzle->TryFit(nullptr));
    EXPECT_EQ(count, 1);
}

}  // namespace
