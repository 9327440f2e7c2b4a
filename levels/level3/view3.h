#pragma once

#include <memory>
#include <optional>

#include "levels/operation/bone_puzzle.h"
#include "levels/operation/operation_level.h"

namespace eng {
class Layer;
class ParticleSystem;
}  // namespace eng

/// Level 3: an operation on the leg, seen close up. The skin is washed, foamed, shaved, washed and dried,
/// disinfected and numbed; a line is drawn and cut, the cut is held open with a screw retractor and
/// cleaned with a laser; the broken bone is set in a nine-piece puzzle and cemented; the cut is closed,
/// stitched, creamed and bandaged. Sixteen tools come one at a time on a tray from the right.
class View3 : public OperationLevel {
  public:
    static std::unique_ptr<eng::Scene> createScene();
    std::string_view className() const override { return "View3"; }

    /// The arming operation.
    void SetTouch() { ArmStep(); }

    /// The held uses, in the order touch-moved and touch-ended look at them.
    enum DragId {
        SprayDrag,
        FoamDrag,
        TrimmerDrag,
        SecondSprayDrag,
        TowelDrag,
        DropperDrag,
        SwabDrag,
        SyringeDrag,
        PenDrag,
        CutterDrag,
        RetractorDrag,
        LaserDrag,
        PieceDrag,
        CementDrag,
        StitcherDrag,
        CreamDrag,
        FingerRubDrag,
        RollDrag,
    };
    /// The last step; the level is complete after it.
    static constexpr int kLastStep = 22;
    static constexpr int kPieces = 9;

    // --- pictures (arrays hold the numbered ones from 1 at index 0) ---------------------------------
    eng::Sprite* Leg = nullptr;
    eng::Sprite* LegHair = nullptr;
    eng::Sprite* LegDrop = nullptr;
    eng::ParticleSystem* WaterDrops = nullptr;
    eng::Sprite* LegFoam = nullptr;
    eng::Sprite* YDrop = nullptr;
    eng::Sprite* YDropSpread = nullptr;
    eng::ProgressBar* MarkLine = nullptr;
    eng::ProgressBar* CutLine = nullptr;
    eng::Sprite* Wound = nullptr;
    eng::Sprite* CutDust = nullptr;
    eng::Sprite* CutCrack = nullptr;
    eng::ProgressBar* CloseCement = nullptr;
    eng::Sprite* Cream = nullptr;
    eng::Sprite* CreamS = nullptr;
    eng::Sprite* Pato[3] = {};
    eng::Sprite* BackgroundTop = nullptr;
    eng::Sprite* Tray = nullptr;
    /// Tool1 .. Tool16: water spray, foam, trimmer, water spray, towel, antiseptic dropper, swab, syringe,
    /// marker pen, cutter, retractor, laser, cement gun, stitcher, cream tube, bandage roll.
    eng::Sprite* Tool[16] = {};
    eng::Sprite* UTool11 = nullptr;  // spray bottle (steps 0 and 3)
    eng::ParticleSystem* SprayFx = nullptr;
    eng::Sprite* UTool2 = nullptr;  // foam
    eng::Sprite* UTool3 = nullptr;  // trimmer
    eng::ParticleSystem* TrimmerFx = nullptr;
    eng::Sprite* UTool4 = nullptr;  // towel
    eng::Sprite* UTool5 = nullptr;  // dropper
    eng::Sprite* Drop = nullptr;
    eng::Sprite* UTool6 = nullptr;  // swab
    eng::Sprite* InjecRedMark = nullptr;
    eng::Sprite* UTool7 = nullptr;  // syringe
    eng::Sprite* UTool8 = nullptr;  // marker pen
    eng::Sprite* UTool9 = nullptr;  // cutter
    eng::Sprite* PluckerB = nullptr;
    eng::Sprite* PluckerL = nullptr;
    eng::Sprite* PluckerR = nullptr;
    eng::Sprite* PluckerH = nullptr;
    eng::Sprite* UTool10 = nullptr;  // laser
    eng::ParticleSystem* LaserFx = nullptr;
    eng::Sprite* UTool11A = nullptr;  // cement gun
    eng::Sprite* UTool12 = nullptr;   // stitcher
    eng::Sprite* UTool13 = nullptr;   // cream tube
    eng::Sprite* UTool14 = nullptr;   // bandage roll
    eng::Sprite* BlackBg = nullptr;
    eng::Layer* PopupLayer = nullptr;
    eng::Sprite* PopupBG = nullptr;
    eng::Sprite* PanObj[kPieces] = {};
    eng::Sprite* BoneObj[kPieces] = {};
    eng::Sprite* DragPiece = nullptr;

    // --- state --------------------------------------------------------------------------------------
    /// The bone piece being dragged (1 .. 9).
    int PieceNo = 0;
    /// Pieces placed, stitches made, bandage layers laid, in turn.
    int TapCount = 0;

  private:
    View3();
    void BuildLayout() override;
    void FrameBuilt() override;
    std::optional<Arming> StepArming(int step) override;

    void MakeScene();
    void MakeTray();
    void MakeHeldTools();
    void MakePuzzle();
    void RegisterTools();

    /// The tray's hand-over from tool k to tool k + 1 (1-based); then step `next` after 0.7 s.
    void HandOver(int k, int next, HandOverForm form) {
        HandOverTray(Tray, tool(k), tool(k + 1), next, std::move(form));
    }
    void HandOver(int k, int next) { HandOver(k, next, HandOverForm()); }
    eng::Sprite* tool(int k) const { return Tool[k - 1]; }

    // The steps' actions while dragging, and the taps.
    void Spray();
    void Foam();
    void Trim();
    void SecondSpray();
    void Dry();
    void DropAntiseptic();
    void SpreadAntiseptic();
    void InjectNumbing();
    void DrawMark();
    void CutAlongMark();
    void PlaceRetractor();
    void OpenRetractor();
    void CleanWithLaser();
    void OpenPuzzle();
    bool PickPiece(eng::Vec2 p);
    void FitPiece();
    void ApplyCement();
    void CloseRetractor();
    void PlaceStitcher();
    void StitchCut();
    void SqueezeTube();
    void RubCream();
    void PlaceRoll();
    void Bandage();

    std::unique_ptr<BonePuzzle> Puzzle;
};
