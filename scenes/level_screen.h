#pragma once

#include <memory>

#include "engine/scene/layer.h"

class SoundLoop;

namespace eng {
class SkeletonAnimation;
class Sprite;
struct Touch;
}  // namespace eng

/// The hall with the lift: the doors open, the patient walks in, and a panel of six level buttons pops
/// up. A pick sets LEVEL_NO and sends the patient up in the lift to the X-ray room.
class LevelScreen : public eng::Layer {
  public:
    static std::unique_ptr<eng::Scene> createScene();
    std::string_view className() const override { return "LevelScreen"; }

  private:
    LevelScreen() = default;
    void init();
    bool onTouchBegan(const eng::Touch& touch);
    void onKeyReleased(int code);
    /// The patient walks to the front once the doors are open; the panel opens at the end.
    void Walk();
    void OpenPanel();
    void PickLevel(int level);
    /// The doors close over the lift, which rises; then the X-ray room.
    void Depart();
    /// Home and Back: the running story stops and the title comes.
    void Leave();

    eng::Sprite* background = nullptr;
    eng::Sprite* lift = nullptr;
    eng::SkeletonAnimation* liftPatient = nullptr;
    eng::SkeletonAnimation* patient = nullptr;
    eng::Sprite* leftDoor = nullptr;
    eng::Sprite* rightDoor = nullptr;
    eng::Sprite* foreground = nullptr;
    eng::Sprite* table = nullptr;
    eng::Sprite* dimmer = nullptr;
    eng::Layer* levelPanel = nullptr;
    eng::Sprite* levelButtons[6] = {};
    eng::Sprite* homeButton = nullptr;
    eng::Sprite* moreButton = nullptr;
    SoundLoop* walkLoop = nullptr;
    bool buttonsLocked = true;
};
