#pragma once

#include <string>

#include "engine/base/vec2.h"
#include "engine/scene/layer.h"

namespace eng {
class Node;
class Sprite;
class ProgressBar;
class SkeletonAnimation;
}  // namespace eng

/// The shared toolkit: builds sprites, skeletons and progress bars, shows hint hands and plays the
/// cheer effects. Stateless; one instance, `Gen`, never added to a scene. Every created node is added to
/// the parent passed in, which owns it; the returned pointer is non-owning.
class GeneratorClass2 : public eng::Layer {
  public:
    GeneratorClass2() = default;

    // --- nodes --------------------------------------------------------------------------------------
    /// An empty sprite (0 x 0) added to parent.
    eng::Sprite* GetSprite(eng::Node* parent);
    /// A sprite of file added to parent, then scaled, then placed.
    eng::Sprite* GetSprite(eng::Node* parent, float scale, const std::string& file, eng::Vec2 pos);
    /// As above, added at z-order z.
    eng::Sprite* GetSprite(eng::Node* parent, float scale, const std::string& file, eng::Vec2 pos, int z);
    /// The middle of a node in its own coordinates (half its unscaled content size).
    eng::Vec2 GetCenter(eng::Node* node);
    /// The skeleton name.json / name.atlas, looping `animation` on track 1, scaled and placed, added at z 0.
    eng::SkeletonAnimation* GetSkeletonAnimation(eng::Node* parent, float scale, const std::string& name,
                                                 eng::Vec2 pos, const std::string& animation);
    /// Bars that start empty: the horizontal one grows from its left edge, the vertical one from its bottom.
    eng::ProgressBar* GetHorizontalProgress(eng::Node* parent, float scale, const std::string& file,
                                            eng::Vec2 pos);
    eng::ProgressBar* GetVerticalProgress(eng::Node* parent, float scale, const std::string& file,
                                          eng::Vec2 pos);

    // --- hint hands (tag 101, z 100 on parent, parked until their first cycle) ----------------------
    void SetScaleInstruction(eng::Node* parent, eng::Vec2 pos, float delay);
    void SetMoveInstruction(eng::Node* parent, eng::Vec2 from, eng::Vec2 to, float delay);
    void SetDoubleMoveInstruction(eng::Node* parent, eng::Vec2 p1, eng::Vec2 p2, eng::Vec2 p3, float delay);
    /// A press held while sliding: the hand presses at pos, slides to one end, then to the other, back to
    /// pos, and lets go (at 300 units per second).
    void SetHoldSlideInstruction(eng::Node* parent, eng::Vec2 pos, eng::Vec2 one, eng::Vec2 other,
                                 float delay);
    /// Removes the first hint hand of parent, if any.
    void ClearInstruction(eng::Node* parent);

    // --- effects ------------------------------------------------------------------------------------
    /// The reward burst at pos on node (z 50) with a completion sound and, if asked and the node is idle,
    /// a praise voice held back 3 s.
    void PlayCompPar(eng::Node* node, eng::Vec2 pos, bool withVoice);
    /// Any particle system: positioned, with its emission duration (-1 endless), added at z, rotated,
    /// tagged 369; relative makes emitted particles follow the emitter.
    void PlayParAny(eng::Node* parent, const std::string& file, eng::Vec2 pos, bool relative, int z,
                    float duration, int rotation);

    /// The hint hand's tag.
    static constexpr int kHintTag = 101;
    static constexpr int kParticleTag = 369;
};

extern GeneratorClass2 Gen;
