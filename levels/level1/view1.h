#pragma once

#include <memory>

#include "levels/frame/treatment_level.h"

/// Level 1: a leg with two glass shards, three small cuts, four pimples, a cracked patch, a bruised toe and
/// a deep cut to trim, stitch, cream and plaster. Eleven tools come in one at a time at the bottom right;
/// two kidney dishes slide in from the left for what is taken out.
class View1 : public TreatmentLevel {
  public:
    static std::unique_ptr<eng::Scene> createScene();
    std::string_view className() const override { return "View1"; }

    /// The arming operation.
    void SetTouch() { ArmStep(); }

    /// The held uses, in the order touch-ended looks at them.
    enum DragId {
        PluckerDrag,
        FirstCreamDrag,
        CutsRubDrag,
        SqueezerDrag,
        SecondCreamDrag,
        CrackRubDrag,
        MassagerDrag,
        RollerDrag,
        KnifeDrag,
        TweezersDrag,
        NeedleDrag,
        ThirdCreamDrag,
        StitchRubDrag,
        PlastersDrag,
    };
    /// The last step; the level is complete after it.
    static constexpr int kLastStep = 18;

    // --- pictures (arrays hold the numbered ones from 1 at index 0) ---------------------------------
    eng::Sprite* Table = nullptr;
    eng::Sprite* Leg = nullptr;
    eng::Sprite* LegShade = nullptr;
    eng::Sprite* FingInj = nullptr;
    eng::Sprite* LegCrack = nullptr;
    eng::Sprite* Cream2 = nullptr;
    eng::Sprite* CrackCream = nullptr;
    eng::Sprite* CutInj[3] = {};
    eng::Sprite* CutInjCream[3] = {};
    eng::Sprite* Pimple[4] = {};
    eng::Sprite* Glass[2] = {};
    eng::Sprite* CuttedInj1 = nullptr;
    eng::Sprite* CuttedInj2 = nullptr;
    eng::Sprite* NormalCream[3] = {};
    eng::Sprite* NormalCream4 = nullptr;
    eng::Sprite* StitchCream = nullptr;
    eng::Sprite* Patto[2] = {};
    eng::Sprite* Tool1 = nullptr;   // plucker
    eng::Sprite* Tool2 = nullptr;   // cream tube
    eng::Sprite* Tool3 = nullptr;   // squeezer
    eng::Sprite* Tool4 = nullptr;   // cream tube
    eng::Sprite* Tool5 = nullptr;   // massager
    eng::Sprite* Tool6 = nullptr;   // roller
    eng::Sprite* Tool7 = nullptr;   // knife
    eng::Sprite* Tool8 = nullptr;   // tweezers
    eng::Sprite* Tool9 = nullptr;   // needle
    eng::Sprite* Tool10 = nullptr;  // cream tube
    eng::Sprite* Tool11 = nullptr;  // plasters
    eng::Sprite* Tray = nullptr;
    eng::Sprite* TrayGlass[2] = {};
    eng::Sprite* Tray2 = nullptr;
    eng::Sprite* TraySkin = nullptr;
    eng::Sprite* UTool1 = nullptr;
    eng::Sprite* UTool2 = nullptr;
    eng::Sprite* UTool3 = nullptr;
    eng::Sprite* UTool4 = nullptr;
    eng::Sprite* UTool5 = nullptr;
    eng::Sprite* UTool6 = nullptr;
    eng::Sprite* UTool7 = nullptr;
    eng::Sprite* UTool8 = nullptr;
    eng::Sprite* UTool9 = nullptr;
    eng::Sprite* UTool10 = nullptr;
    eng::Sprite* Bottle = nullptr;

    // --- state --------------------------------------------------------------------------------------
    /// The plucker or the tweezers holds a piece.
    bool Holding = false;
    /// Which shard the plucker holds: 1 or 2.
    int HeldPiece = 0;
    /// Sub-targets done in the current step.
    int DoneCount = 0;

  private:
    View1();
    void BuildLayout() override;
    std::optional<Arming> StepArming(int step) override;

    void RegisterTools();
    void MakeTools();
    void MakeHeldTools();

    // The steps' actions while dragging, and the taps.
    void PluckShard();
    void DropCream();
    void RubCuts();
    void PlaceSqueezer();
    void Squeeze();
    void CreamCrack();
    void RubCrack();
    void Massage();
    void RollToe();
    void TrimCut();
    void PullSkin();
    void BringNeedle();
    void Stitch();
    void CreamStitches();
    void RubStitches();
    void BringPlasters();
    void Plaster();
};
