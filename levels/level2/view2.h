#pragma once

#include <memory>

#include "engine/action/actions.h"
#include "levels/frame/treatment_level.h"
#include "levels/germ_shooter/germ_shooter.h"

namespace eng {
class ParticleSystem;
}

/// How a level-2 tray swap moves: with its short wait first, and with the coming-in move eased.
struct TraySwapStyle {
    bool leadingDelay = true;
    bool easedIn = false;
};

/// Level 2: a leg seen from close by, with hair over the work area, three glass shards in small cuts, three
/// rashes, three pimples, two small cuts and an open wound with germs in it. Fourteen tools come one or two
/// at a time on a tray from the right; a small dish comes in from the left for the shards. Halfway, a
/// close-up of the wound opens and the germs in it are shot with a gun.
class View2 : public TreatmentLevel {
  public:
    static std::unique_ptr<eng::Scene> createScene();
    /// The layer factory.
    static std::unique_ptr<View2> create();
    std::string_view className() const override { return "View2"; }

    /// The arming operation.
    void AllTouchSet() { ArmStep(); }
    /// The mini-game's spawner and collision check (scheduled while it runs).
    void DownGerms() { Mini.DownGerms(); }
    void update() { Mini.update(); }

    /// The held uses, in the order touch-ended looks at them.
    enum DragId {
        ScissorsDrag,
        PluckerDrag,
        GlassSprayDrag,
        RashSprayDrag,
        PimpleToolDrag,
        CutCreamDrag,
        DryDipDrag,
        DippedDrag,
        InjectionDrag,
        CloseUpDrag,
        StitcherDrag,
        WoundCreamDrag,
        FingerRubDrag,
        BandageDrag,
        PatchToolDrag,
    };
    static constexpr int kLastStep = 22;
    /// The step whose tool opens the close-up.
    static constexpr int kCloseUpStep = 15;
    /// The shot: no second one within this time (seconds).
    static constexpr float kShotCooldown = 0.15f;

    // --- pictures (arrays hold the numbered ones from 1 at index 0) ---------------------------------
    eng::Sprite* Leg = nullptr;
    eng::Sprite* CutBack = nullptr;
    eng::Sprite* CutPurple = nullptr;
    eng::Sprite* CutLiquid = nullptr;
    eng::Sprite* CutCell = nullptr;
    eng::Sprite* CutBone = nullptr;
    eng::Sprite* CutGerm2 = nullptr;
    eng::Sprite* CutGerm3 = nullptr;
    eng::Sprite* CutTop = nullptr;
    eng::Sprite* StitchOverlay = nullptr;
    eng::Sprite* Cream1 = nullptr;
    eng::Sprite* Cream2 = nullptr;
    eng::Sprite* BandageOnLeg = nullptr;
    eng::Sprite* Pato[4] = {};
    eng::Sprite* Rash[3] = {};
    eng::Sprite* Pimple[3] = {};
    eng::Sprite* Hair[5] = {};
    eng::Sprite* CutRash[2] = {};
    eng::Sprite* HealCream[2] = {};
    eng::Sprite* GlassCut[3] = {};
    eng::Sprite* Glass[3] = {};
    eng::Sprite* Tray = nullptr;
    eng::Sprite* Tool1 = nullptr;   // scissors
    eng::Sprite* Tool2 = nullptr;   // plucker
    eng::Sprite* Tool3 = nullptr;   // spray for the glass cuts
    eng::Sprite* Tool4 = nullptr;   // spray for the rashes
    eng::Sprite* Tool5 = nullptr;   // pimple tool
    eng::Sprite* Tool6 = nullptr;   // cream tube
    eng::Sprite* Tool7 = nullptr;   // container
    eng::Sprite* Tool8 = nullptr;   // dipping tool
    eng::Sprite* Tool9 = nullptr;   // injection
    eng::Sprite* Tool10 = nullptr;  // close-up tool
    eng::Sprite* Tool11 = nullptr;  // stitcher
    eng::Sprite* Tool12 = nullptr;  // cream tube
    eng::Sprite* Tool13 = nullptr;  // bandage
    eng::Sprite* Tool14 = nullptr;  // patch tool
    eng::Sprite* Tool7Up = nullptr;
    eng::Sprite* ShardTray = nullptr;
    eng::Sprite* TrayGlass[3] = {};
    eng::Sprite* UTool1 = nullptr;
    eng::Sprite* UTool2 = nullptr;
    eng::Sprite* UTool3 = nullptr;
    eng::Sprite* UTool4 = nullptr;
    eng::ParticleSystem* SprayMist = nullptr;
    eng::Sprite* UTool5 = nullptr;
    eng::Sprite* UTool6 = nullptr;
    eng::Sprite* UTool8 = nullptr;
    eng::Sprite* RedMark = nullptr;
    eng::Sprite* UTool9 = nullptr;
    eng::Sprite* UTool10 = nullptr;
    eng::Sprite* UTool11 = nullptr;
    eng::Sprite* UTool12 = nullptr;
    eng::Sprite* UTool13 = nullptr;
    eng::Sprite* UTool14 = nullptr;
    eng::Sprite* Bottle = nullptr;

    // --- the close-up -------------------------------------------------------------------------------
    /// The layer, its picture, the falling germs, the bullets and the kills.
    GermShooter Mini;
    eng::ParticleSystem* BloodCells = nullptr;
    eng::Sprite* GunBack = nullptr;
    eng::Sprite* GunTop = nullptr;

    // --- state --------------------------------------------------------------------------------------
    /// Taps or sub-targets done in the current step.
    int DoneCount = 0;
    /// The plucker holds a shard.
    bool Holding = false;
    /// Which shard the plucker holds: 1, 2 or 3.
    int HeldPiece = 0;

    /// Where a shot aimed at the layer point p flies to.
    static eng::Vec2 ShotTarget(eng::Vec2 p);

  private:
    View2();
    void BuildLayout() override;
    std::optional<Arming> StepArming(int step) override;

    void MakeWound();
    void MakeMarks();
    void MakeTray();
    void MakeHeldTools();
    void MakeCloseUp();
    void RegisterTools();

    /// The silent tray swap: out, the used tools hidden and the next shown (and `whileOut`), in again, then
    /// the next step.
    void SilentSwap(std::vector<eng::Sprite*> used, std::vector<eng::Sprite*> next, int step,
                    TraySwapStyle style = {}, std::function<void()> whileOut = nullptr);
    /// The put-away of a held tool: onto its tray tool, parked, the tray tool shown; then `then`.
    eng::act::Finite PutAway(eng::Sprite* home, std::function<void()> then);

    // The steps' actions while dragging, and the taps.
    void ScissorsToHair();
    void Snip();
    void Pluck();
    void SprayToGlass();
    void SprayGlass();
    void SprayRashes();
    void PimpleToolToPimple();
    void PressPimple();
    void CreamToCut();
    void DropCream();
    void OpenContainer();
    void DipTool();
    void CleanWound();
    void Inject();
    void BringCloseUp();
    void OpenCloseUp();
    bool Shoot(eng::Vec2 p);
    void EndCloseUp();
    void StitcherToWound();
    void Stitch();
    void CreamToStitches();
    void RubCream();
    void Bandage();
    void PatchToolToWound();
    void Patch();
};
