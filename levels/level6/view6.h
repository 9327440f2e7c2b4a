#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "levels/operation/operation_level.h"

/// Level 6: a second operation on the leg, in level 3's room. The skin is disinfected and numbed, a line
/// is drawn and cut, the cut is held open with a screw retractor and cemented; four holes are drilled, a
/// plate is laid on the bone and fixed with four screws that are then driven in; the retractor is closed
/// and the cut is stitched, creamed and bandaged in five layers. Fourteen tools come one at a time on the
/// common tray from the right.
class View6 : public OperationLevel {
  public:
    static std::unique_ptr<eng::Scene> createScene();
    std::string_view className() const override { return "View6"; }

    /// The arming operation.
    void SetTouch() { ArmStep(); }

    /// The held uses, in the order touch-moved and touch-ended look at them.
    enum DragId {
        DropperDrag,
        SwabDrag,
        SyringeDrag,
        PenDrag,
        CutterDrag,
        RetractorDrag,
        CementDrag,
        DrillDrag,
        PlateDrag,
        ScrewDrag,
        ScrewdriverDrag,
        StitcherDrag,
        CreamDrag,
        FingerRubDrag,
        RollDrag,
    };
    /// The last step; the level is complete after it.
    static constexpr int kLastStep = 20;
    static constexpr int kTools = 14;
    /// Holes drilled, screws placed and driven.
    static constexpr int kScrews = 4;
    static constexpr int kLayers = 5;

    // --- pictures (arrays hold the numbered ones from 1 at index 0) ---------------------------------
    eng::Sprite* Leg = nullptr;
    eng::Sprite* Bruise = nullptr;    // over the break; fades as the cut closes
    eng::Sprite* ALOnLeg1 = nullptr;  // antiseptic spot
    eng::Sprite* ALOnLeg2 = nullptr;  // spread antiseptic
    eng::ProgressBar* Line = nullptr;
    eng::ProgressBar* CutLine = nullptr;
    eng::Sprite* Wound = nullptr;
    eng::Sprite* Cream1 = nullptr;
    eng::Sprite* Cream2 = nullptr;
    eng::ProgressBar* CutCement = nullptr;
    eng::Sprite* Hall[kScrews] = {};  // drill holes, grown from scale 0
    eng::Sprite* Patti = nullptr;     // the plate in place
    eng::Sprite* Screw[kScrews] = {};
    eng::Sprite* Patto[kLayers] = {};
    eng::Sprite* BackgroundTop = nullptr;
    eng::Sprite* Tray = nullptr;
    /// Tool1 .. Tool14: antiseptic dropper, swab, syringe, marker pen, cutter, retractor, cement gun,
    /// drill, bone plate, screw, screwdriver, stitcher, cream tube, bandage roll.
    eng::Sprite* Tool[kTools] = {};
    eng::Sprite* Dropper = nullptr;
    eng::Sprite* Drop = nullptr;
    eng::Sprite* UTool2 = nullptr;     // swab
    eng::Sprite* UTool3Red = nullptr;  // injection mark
    eng::Sprite* UTool3A = nullptr;    // syringe
    eng::Sprite* UTool4 = nullptr;     // marker pen
    eng::Sprite* UTool5 = nullptr;     // cutter
    eng::Sprite* PluckerB = nullptr;
    eng::Sprite* PluckerL = nullptr;
    eng::Sprite* PluckerR = nullptr;
    eng::Sprite* PluckerH = nullptr;
    eng::Sprite* UTool7A = nullptr;    // cement gun
    eng::Sprite* UTool8 = nullptr;     // drill
    eng::Sprite* UTool8A = nullptr;    // its bit
    eng::Sprite* PattiHeld = nullptr;  // bone plate
    eng::Sprite* UTool10 = nullptr;    // screw
    eng::Sprite* UTool11A = nullptr;   // screwdriver
    eng::Sprite* UTool12 = nullptr;    // stitcher
    eng::Sprite* UTool13 = nullptr;    // cream tube
    eng::Sprite* UTool14 = nullptr;    // bandage roll

    // --- state --------------------------------------------------------------------------------------
    /// Holes drilled, screws placed, screws driven, stitches, bandage layers, in turn.
    int TapCount = 0;

  private:
    View6();
    void BuildLayout() override;
    std::optional<Arming> StepArming(int step) override;

    void MakeScene();
    void MakeTray();
    void MakeHeldTools();
    void RegisterTools();

    /// The tray's hand-over from tool k to tool k + 1 (1-based); then step `next` after 0.7 s.
    void HandOver(int k, int next, HandOverForm form) {
        HandOverTray(Tray, tool(k), tool(k + 1), next, std::move(form));
    }
    void HandOver(int k, int next) { HandOver(k, next, HandOverForm()); }
    eng::Sprite* tool(int k) const { return Tool[k - 1]; }
    /// The first screw not yet in its hole (1-based), or 0.
    int NextScrew() const;

    // The steps' actions while dragging, and the taps.
    void DropAntiseptic();
    void SpreadAntiseptic();
    void InjectNumbing();
    void DrawLine();
    void CutAlongLine();
    void PlaceRetractor();
    void OpenRetractor();
    void ApplyCement();
    void PlaceDrill();
    void DrillHole();
    void LayPlate();
    void PlaceScrew();
    /// The finger lifted with a screw: over an empty hole it goes in there (true).
    bool LetGoScrew();
    /// Screw k goes into its hole.
    void DropScrew(int k);
    void PlaceScrewdriver();
    void DriveScrew();
    void CloseRetractor();
    void PlaceStitcher();
    void StitchCut();
    void SqueezeTube();
    void RubCream();
    void PlaceRoll();
    void Bandage();
};
