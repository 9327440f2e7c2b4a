#pragma once

#include <memory>
#include <optional>

#include "engine/action/actions.h"
#include "levels/frame/treatment_level.h"
#include "levels/operation/bone_puzzle.h"

namespace eng {
class ParticleSystem;
}

/// Level 4: a big toe. The whole leg is washed and dried, then the view closes in on the toe, whose dirty,
/// infected nail is scraped, sprayed and wiped, whose germs are zapped in a pop-up, whose three glass
/// splinters are pulled into a dish, whose broken bone is set in an X-ray pop-up, and which is creamed,
/// bandaged and plastered. Fifteen tools come one by one in a single tray that slides out and back.
class View4 : public TreatmentLevel {
  public:
    static std::unique_ptr<eng::Scene> createScene();
    std::string_view className() const override { return "View4"; }

    /// The arming operation.
    void SetTouch() { ArmStep(); }

    /// The held uses, in the order of the tool table (touch-ended looks at them in this order).
    enum DragId {
        ShowerDrag,
        TowelDrag,
        InjectionDrag,
        ScraperDrag,
        SprayDrag,
        SecondSprayDrag,
        GermKillerDrag,
        ClothDrag,
        RollOnDrag,
        TweezersDrag,
        ScannerDrag,
        FirstCreamDrag,
        SecondCreamDrag,
        BandageDrag,
        PlastersDrag,
        BoneDrag,
    };
    /// The last step; the level is complete after it.
    static constexpr int kLastStep = 20;
    /// The zone marker's own armed opacities for its three taps (each tap leaves it one lower).
    static constexpr unsigned char kZoomInArmed = 254;
    static constexpr unsigned char kGermPopupArmed = 252;
    static constexpr unsigned char kBonePopupArmed = 250;

    // --- the scene and the close-up (arrays hold the numbered ones from 1 at index 0) ---------------
    eng::Sprite* Leg = nullptr;
    eng::Sprite* LegDust = nullptr;
    eng::ParticleSystem* WaterDrops = nullptr;
    eng::Sprite* ZLeg = nullptr;
    eng::Sprite* ZLegShade = nullptr;
    eng::Sprite* NailEx = nullptr;
    eng::Sprite* NailB1 = nullptr;
    eng::Sprite* NailGerm = nullptr;
    eng::Sprite* NailDirt = nullptr;
    eng::Sprite* Nail = nullptr;
    eng::Sprite* NailInj = nullptr;
    eng::Sprite* NailCut = nullptr;
    eng::Sprite* GlassB[3] = {};
    eng::Sprite* Glass[3] = {};
    eng::Sprite* WaterLine[5] = {};
    eng::Sprite* Cream1 = nullptr;
    eng::Sprite* Cream2 = nullptr;
    eng::Sprite* Bandage = nullptr;
    eng::Sprite* Pato[5] = {};

    // --- the germ pop-up ----------------------------------------------------------------------------
    eng::Sprite* BlackBg = nullptr;
    eng::Layer* GermPopup = nullptr;
    eng::Sprite* GPopup = nullptr;
    eng::Sprite* GPopupS = nullptr;
    eng::Sprite* Germ[4] = {};
    eng::Sprite* GermMouth = nullptr;

    // --- trays and tools ----------------------------------------------------------------------------
    eng::Sprite* Tray2 = nullptr;
    eng::Sprite* TrayGlass[3] = {};
    eng::Sprite* Tray = nullptr;
    /// Tool[k - 1] is tray tool k.
    eng::Sprite* Tool[15] = {};
    eng::Sprite* UTool1 = nullptr;   // shower
    eng::Sprite* UTool2 = nullptr;   // towel
    eng::Sprite* UTool3 = nullptr;   // injection
    eng::Sprite* UTool4 = nullptr;   // scraper
    eng::Sprite* UTool5 = nullptr;   // spray
    eng::Sprite* UTool6 = nullptr;   // second spray
    eng::Sprite* UTool7 = nullptr;   // germ killer
    eng::Sprite* UTool8 = nullptr;   // cloth
    eng::Sprite* UTool9 = nullptr;   // roll-on
    eng::Sprite* UTool10 = nullptr;  // tweezers
    eng::Sprite* UTool11 = nullptr;  // X-ray scanner
    eng::Sprite* UTool12 = nullptr;  // first cream
    eng::Sprite* UTool13 = nullptr;  // second cream
    eng::Sprite* HeldBandage = nullptr;
    eng::Sprite* UTool14 = nullptr;  // plasters
    eng::ParticleSystem* ShowerSpray = nullptr;
    eng::Sprite* UTool8Up = nullptr;
    eng::Sprite* InjectMark = nullptr;

    // --- the X-ray and bone pop-ups -----------------------------------------------------------------
    eng::Sprite* BlackBg2 = nullptr;
    eng::Layer* XrayPopup = nullptr;
    eng::Sprite* BonePop = nullptr;
    eng::Layer* BonePopupLayer = nullptr;
    eng::Sprite* BonePopupBg = nullptr;
    eng::Sprite* LooseBone[4] = {};
    eng::Sprite* BoneSlot[4] = {};
    eng::Sprite* HeldBone = nullptr;

    eng::Sprite* GlassMark[3] = {};

    // --- state --------------------------------------------------------------------------------------
    /// Towel moves, germs killed, splinters dropped, bones set, plasters.
    int DoneCount = 0;
    /// The tweezers hold a splinter.
    bool Holding = false;
    /// Which splinter (1..3) or which bone (1..4) is held.
    int HeldPiece = 0;

  private:
    View4();
    void BuildLayout() override;
    void FrameBuilt() override;
    std::optional<Arming> StepArming(int step) override;

    void MakeScene();
    void MakeGermShade();
    void MakeGermPopup();
    void MakeTools();
    void MakeHeldTools();
    void MakeBonePopup();
    void RegisterTools();
    /// An arming case for one of the zone marker's taps.
    Arming ArmZoneTap(eng::Vec2 at, unsigned char opacity) const;

    /// Shows the used tray tool again, then the tray's usual swap to the next tool and step.
    void SwapTools(int used, int next, int nextStep);
    /// The held tool goes home in 0.5 s and is parked; then the tray tool shows and the tray swaps.
    eng::act::Finite HomeAndSwap(int used, int next, int nextStep);

    // The steps' actions while dragging, and the taps.
    void WashLeg();
    void DryLeg();
    void ZoomIn();
    void Inject();
    void ScrapeDirt();
    void SprayNail();
    void SprayNailAgain();
    void OpenGermPopup();
    void KillGerms();
    void KillGerm(int i);
    void CloseGermPopup();
    void WipeNail();
    void TreatWound();
    void PullSplinters();
    void ScanToe();
    void OpenBonePopup();
    bool TakeBone(eng::Vec2 p);
    void SetBone();
    void BoneSet(int count);
    void CreamBone();
    void CreamNail();
    void WrapBandage();
    void BringPlasters();
    void Plaster();

    std::optional<BonePuzzle> Bones;
};
