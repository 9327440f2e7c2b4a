#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/vec2.h"

namespace eng {
class Node;
class Sprite;
}  // namespace eng

/// A bone set piece by piece: each loose piece is dragged onto its own place in the bone. Levels 3 (nine
/// pieces) and 4 (four) share it; the level routes its touches here and decides what follows each piece.
///
/// A loose piece that is shown and armed can be picked; the picked piece's picture then follows the finger
/// on the drag sprite, and it fits only its own place while that place is still hidden. A fitted piece
/// flies there, the place shows, the match sound and the cheer play there and the level's counter grows by
/// one; a piece let go elsewhere flies back to where it lay and shows again there.
class BonePuzzle {
  public:
    struct Piece {
        /// Where the piece lies before it is set (its loose place).
        eng::Sprite* loose = nullptr;
        /// Its place in the bone: hidden until the piece is set there.
        eng::Sprite* slot = nullptr;
    };

    struct Setup {
        /// The level layer: cheers play on it, hints and moves are in its space.
        eng::Node* layer = nullptr;
        /// Pieces in number order (piece 1 first).
        std::vector<Piece> pieces;
        /// Follows the finger with the picked piece's picture; parked when no piece is held.
        eng::Sprite* dragged = nullptr;
        /// The picked piece's picture: a pattern with one %d, numbered from 1.
        std::string picture;
        std::string_view matchSound;
        /// Tested against the piece's place while dragged: this node's box (placed by the level, e.g. a
        /// probe at the finger), or, when none, the dragged picture's own box.
        const eng::Node* probe = nullptr;
        /// The level's counter of set pieces (it may share it with other steps).
        int* count = nullptr;
    };

    static constexpr float kFlyTime = 0.5f;

    explicit BonePuzzle(Setup setup);

    int size() const { return static_cast<int>(setup_.pieces.size()); }
    /// Piece k (1-based).
    const Piece& piece(int k) const { return setup_.pieces.at(static_cast<std::size_t>(k - 1)); }
    /// Every place is shown.
    bool complete() const;

    // --- arming ---------------------------------------------------------------------------------------
    /// Every loose piece still shown gets the armed opacity.
    void ArmLoosePieces(unsigned char armed) const;
    /// The piece the hint shows: the lowest-numbered one whose place is still hidden; none when all are set.
    std::optional<int> NextPiece() const;
    /// The hint's two ends for NextPiece, in the layer's space.
    std::optional<std::pair<eng::Vec2, eng::Vec2>> HintPoints() const;

    // --- the touch ------------------------------------------------------------------------------------
    /// Among the shown loose pieces whose box holds the layer point p (tested in the piece's parent's space)
    /// and whose opacity is `armed`, the one seen most under a fingertip at p (each point of the patch
    /// shows the piece drawn on top whose picture is opaque there); the one drawn on top when none shows.
    /// 0 when none.
    int PieceAt(eng::Vec2 p, unsigned char armed) const;
    /// Piece k is taken: it hides and the drag sprite gets its picture at the layer point p. The level does
    /// the rest of its pick-up (sound, opacity, hint, lock, drag flag).
    void Take(int k, eng::Vec2 p);
    /// The piece being dragged (1-based), 0 when none.
    int held() const { return held_; }
    /// While dragged: when the held piece meets its own hidden place, it flies there and true is
    /// returned (the level clears its drag flag); `placed` runs when it has landed, after the count grew.
    bool TryFit(std::function<void(int count)> placed);
    /// Let go before it fits: the piece flies back, then shows again where it lay.
    void Return();

  private:
    eng::Vec2 InLayer(const eng::Node* n) const;
    /// Where n comes in the drawing of the layer's subtree: its and its ancestors' places among their
    /// siblings in drawing order, from the layer down. A greater path is drawn later, over a lesser one.
    std::vector<std::size_t> DrawPath(const eng::Node* n) const;

    Setup setup_;
    int held_ = 0;
};
