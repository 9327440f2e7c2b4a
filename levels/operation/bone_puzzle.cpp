#include "levels/operation/bone_puzzle.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "app/globals.h"
#include "app/sound.h"
#include "engine/action/actions.h"
#include "engine/scene/images.h"
#include "engine/scene/sprite.h"
#include "toolkit/asset_names.h"
#include "toolkit/generator_class2.h"

using namespace eng;

namespace {
// A pixel at least this opaque shows its piece.
constexpr std::uint8_t kDrawnAlpha = 128;
// The patch a fingertip covers: this far each way from the touch, in layer units, looked at in this many
// steps each way.
constexpr float kFingertip = 12;
constexpr int kPatchSteps = 3;
}  // namespace

BonePuzzle::BonePuzzle(Setup setup) : setup_(std::move(setup)) {}

// Stays false during the last piece's flight, because its slot shows on landing; with no pieces at
// all it is true.
bool BonePuzzle::complete() const {
    return std::all_of(setup_.pieces.begin(), setup_.pieces.end(),
                       [](const Piece& p) { return p.slot->visible(); });
}

void BonePuzzle::ArmLoosePieces(unsigned char armed) const {
    for (const Piece& p : setup_.pieces) {
        if (p.loose->visible()) p.loose->setOpacity(armed);
    }
}

std::optional<int> BonePuzzle::NextPiece() const {
    for (int k = 1; k <= size(); ++k) {
        if (!piece(k).slot->visible()) return k;
    }
    return std::nullopt;
}

std::optional<std::pair<Vec2, Vec2>> BonePuzzle::HintPoints() const {
    const std::optional<int> k = NextPiece();
    if (!k) return std::nullopt;
    return std::make_pair(InLayer(piece(*k).loose), InLayer(piece(*k).slot));
}

int BonePuzzle::PieceAt(Vec2 p, unsigned char armed) const {
    // Boxes of loose pieces overlap where their pictures do not, and a picture's outline may reach over a
    // neighbour's middle. So the finger takes the piece seen most under the fingertip: at each point of a
    // small patch around the touch the piece seen is the one drawn on top whose picture shows there. Where
    // no picture shows at all (a touch by an edge), the box drawn on top.
    struct Candidate {
        int k;
        const Sprite* loose;
        std::vector<std::size_t> path;
        int seen = 0;
    };
    std::vector<Candidate> candidates;
    const Vec2 world = setup_.layer->toWorldSpace(p);
    for (int k = 1; k <= size(); ++k) {
        Sprite* loose = piece(k).loose;
        if (!loose->visible() || loose->opacity() != armed) continue;
        if (!loose->boundingBox().containsPoint(loose->parent()->toNodeSpace(world))) continue;
        candidates.push_back({k, loose, DrawPath(loose)});
    }
    if (candidates.empty()) return 0;
    // Drawn last first.
    std::sort(candidates.begin(), candidates.end(),
              [](const Candidate& a, const Candidate& b) { return a.path > b.path; });
    for (int i = -kPatchSteps; i <= kPatchSteps; ++i) {
        for (int j = -kPatchSteps; j <= kPatchSteps; ++j) {
            const Vec2 at = setup_.layer->toWorldSpace(
                p + Vec2{static_cast<float>(i), static_cast<float>(j)} * (kFingertip / kPatchSteps));
            for (Candidate& c : candidates) {
                if (images::alphaAt(c.loose->image(), c.loose->toNodeSpace(at)) >= kDrawnAlpha) {
                    ++c.seen;
                    break;
                }
            }
        }
    }
    const Candidate* best = &candidates.front();
    for (const Candidate& c : candidates) {
        if (c.seen > best->seen) best = &c;
    }
    return best->k;
}

std::vector<std::size_t> BonePuzzle::DrawPath(const Node* n) const {
    std::vector<std::size_t> path;
    for (const Node* at = n; at && at != setup_.layer && at->parent(); at = at->parent()) {
        const auto& siblings = at->parent()->sortedChildren();
        const auto it =
            std::find_if(siblings.begin(), siblings.end(), [at](const auto& c) { return c.get() == at; });
        path.push_back(static_cast<std::size_t>(it - siblings.begin()));
    }
    std::reverse(path.begin(), path.end());
    return path;
}

void BonePuzzle::Take(int k, Vec2 p) {
    held_ = k;
    piece(k).loose->setVisible(false);
    setup_.dragged->setImage(NumberedName(setup_.picture.c_str(), k));
    setup_.dragged->setPosition(p);
}

bool BonePuzzle::TryFit(std::function<void(int)> placed) {
    if (held_ == 0) return false;
    Sprite* slot = piece(held_).slot;
    const Node* tested = setup_.probe ? setup_.probe : setup_.dragged;
    // Boxes compared in the layer's space: the place may sit in a pop-up layer of its own.
    auto layerBox = [this](const Node* n) {
        // Both corners are converted and then sorted, since a flipped parent can swap them: lo
        // (300, 200) and hi (250, 260) give x 250, y 200, width 50, height 60.
        const Rect b = n->boundingBox();
        const Vec2 lo = setup_.layer->toNodeSpace(n->parent()->toWorldSpace({b.minX(), b.minY()}));
        const Vec2 hi = setup_.layer->toNodeSpace(n->parent()->toWorldSpace({b.maxX(), b.maxY()}));
        return Rect{std::min(lo.x, hi.x), std::min(lo.y, hi.y), std::abs(hi.x - lo.x), std::abs(hi.y - lo.y)};
    };
    if (slot->visible() || !layerBox(tested).intersectsRect(layerBox(slot))) return false;
    // Cleared before the flight, so later moves and the release find nothing held and leave the
    // flying sprite alone.
    held_ = 0;
    const Vec2 at = InLayer(slot);
    // The landing callback reads setup_ through `this`, so the puzzle must outlive the flight.
    setup_.dragged->runAction(act::sequence(act::moveTo(kFlyTime, at), act::place(kParked),
                                            act::call([this, slot, at, placed = std::move(placed)] {
                                                slot->setVisible(true);
                                                PlaySound(setup_.matchSound);
                                                Gen.PlayCompPar(setup_.layer, at, true);
                                                *setup_.count += 1;
                                                if (placed) placed(*setup_.count);
                                            })));
    return true;
}

void BonePuzzle::Return() {
    if (held_ == 0) return;
    Sprite* loose = piece(held_).loose;
    held_ = 0;
    // The loose piece stays hidden until the landing, so PieceAt cannot pick it in mid-flight.
    setup_.dragged->runAction(act::sequence(act::moveTo(kFlyTime, InLayer(loose)), act::place(kParked),
                                            act::call([loose] { loose->setVisible(true); })));
}

Vec2 BonePuzzle::InLayer(const Node* n) const {
    return setup_.layer->toNodeSpace(n->parent()->toWorldSpace(n->position()));
}
