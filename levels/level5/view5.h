#pragma once

#include <memory>

#include "engine/action/actions.h"
#include "levels/frame/treatment_level.h"
#include "levels/germ_shooter/germ_shooter.h"

/// How a level-5 tray swap moves: out eased back-in and in linear, unless said.
struct Level5Swap {
    bool easedOut = true;
    bool easedBack = false;
};

/// Level 5: the patient's leg on the table, as in level 1. Three marks are lasered, three loose flaps get
/// cream drops, cream from a jar is rubbed into a loose skin piece, an injection is given, a line is drawn
/// and cut, the blood is wiped; a close-up of the cut opens where a laser gun sliding along the bottom
/// shoots the falling germs; then the skin piece is rolled away and the cut stitched, creamed, rubbed and
/// patched. Thirteen tools come one at a time on a tray from the right.
class View5 : public TreatmentLevel {
  public:
    static std::unique_ptr<eng::Scene> createScene();
    /// The layer factory.
    static std::unique_ptr<View5> create();
    std::string_view className() const override { return "View5"; }

    /// The arming operation.
    void AllTouchSet() { ArmStep(); }
    /// The gun's shot (one as it is taken, then every 0.3 s while it is held), the spawner and the
    /// collision check.
    void Bullet();
    void DownGerms() { Mini.DownGerms(); }
    void update() { Mini.update(); }

    /// The held uses, in the order touch-moved and touch-ended look at them.
    enum DragId {
        LaserDrag,
        DropperDrag,
        DryDipDrag,
        DippedDrag,
        InjectionDrag,
        PenDrag,
        CutterDrag,
        TowelDrag,
        CloseUpDrag,
        GunDrag,
        RollerDrag,
        StitcherDrag,
        CreamTubeDrag,
        FingerRubDrag,
        PatchToolDrag,
    };
    static constexpr int kLastStep = 19;
    /// The step of the close-up's gun.
    static constexpr int kGunStep = 12;
    /// The held gun fires this often (seconds); let go, it is offered again after kGunRearm.
    static constexpr float kFireInterval = 0.3f;
    static constexpr float kGunRearm = 0.4f;
    /// How far the gun's hint slides either way.
    static constexpr float kGunHintReach = 150;
    /// The schedule key of the gun's fire on the level layer.
    static constexpr std::string_view kFireKey = "Bullet";

    // --- pictures (arrays hold the numbered ones from 1 at index 0) ---------------------------------
    eng::Sprite* Table = nullptr;
    eng::Sprite* Leg = nullptr;
    eng::Sprite* LegShade = nullptr;
    eng::Sprite* DropSkin[3] = {};
    eng::Sprite* DropCream[3] = {};
    eng::Sprite* Sojo[3] = {};
    eng::Sprite* ExtSkin = nullptr;
    eng::Sprite* Cream2 = nullptr;
    eng::ProgressBar* LineBar = nullptr;
    eng::ProgressBar* CutBar = nullptr;
    eng::Sprite* CutPicture = nullptr;
    eng::Sprite* WoundCream1 = nullptr;
    eng::Sprite* WoundCream2 = nullptr;
    eng::Sprite* Pato[3] = {};
    eng::Sprite* Blood = nullptr;
    eng::Sprite* Tray = nullptr;
    eng::Sprite* Tool1 = nullptr;   // laser
    eng::Sprite* Tool2 = nullptr;   // dropper
    eng::Sprite* Tool3 = nullptr;   // jar
    eng::Sprite* Tool4 = nullptr;   // dipping tool
    eng::Sprite* Tool5 = nullptr;   // injection
    eng::Sprite* Tool6 = nullptr;   // pen
    eng::Sprite* Tool7 = nullptr;   // cutter
    eng::Sprite* Tool8 = nullptr;   // towel
    eng::Sprite* Tool9 = nullptr;   // close-up tool
    eng::Sprite* Tool10 = nullptr;  // roller
    eng::Sprite* Tool11 = nullptr;  // stitcher
    eng::Sprite* Tool12 = nullptr;  // cream tube
    eng::Sprite* Tool13 = nullptr;  // patch tool
    eng::Sprite* Tool3Up = nullptr;
    eng::Sprite* UTool1 = nullptr;
    eng::Sprite* Beam = nullptr;
    eng::Sprite* UTool2 = nullptr;
    eng::Sprite* Drop = nullptr;
    eng::Sprite* UTool4 = nullptr;
    eng::Sprite* RedMark = nullptr;
    eng::Sprite* UTool5 = nullptr;
    eng::Sprite* UTool6 = nullptr;
    eng::Sprite* UTool7 = nullptr;
    eng::Sprite* UTool8 = nullptr;
    eng::Sprite* UTool9 = nullptr;
    eng::Sprite* UTool10 = nullptr;
    eng::Sprite* UTool11 = nullptr;
    eng::Sprite* UTool12 = nullptr;
    eng::Sprite* UTool13 = nullptr;

    // --- the close-up -------------------------------------------------------------------------------
    /// The layer, its picture, the falling germs, the bullets and the kills.
    GermShooter Mini;
    /// The gun, inside the close-up.
    eng::Sprite* MiniGun = nullptr;

    // --- state --------------------------------------------------------------------------------------
    /// Taps done in the current step.
    int DoneCount = 0;

  private:
    View5();
    void BuildLayout() override;
    std::optional<Arming> StepArming(int step) override;

    void MakeLeg();
    void MakeTray();
    void MakeHeldTools();
    void MakeCloseUp();
    void RegisterTools();

    /// The silent tray swap: out, the used tools hidden and the next shown (and `whileOut`), in again, then
    /// the next step armed after `delay`.
    void SilentSwap(std::vector<eng::Sprite*> used, std::vector<eng::Sprite*> next, int step, float delay,
                    Level5Swap style = {}, std::function<void()> whileOut = nullptr);
    /// The put-away of a held tool: onto its tray tool, parked, the tray tool shown; then `then`.
    eng::act::Finite PutAway(eng::Sprite* home, std::function<void()> then);

    // The steps' actions while dragging, and the taps.
    void LaserToMark();
    void Laser();
    void DropperToMark();
    void DropCreamOnFlap();
    void OpenJar();
    void DipTool();
    void RubSkinCream();
    void Inject();
    void DrawLine();
    void Cut();
    void WipeBlood();
    void BringCloseUp();
    void OpenMiniGame();
    void EndMiniGame();
    void RollSkin();
    void StitcherToCut();
    void Stitch();
    void CreamToCut();
    void RubWoundCream();
    void PatchToolToCut();
    void Patch();
    void LeaveWithLastTool();
};
