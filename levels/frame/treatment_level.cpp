#include "levels/frame/treatment_level.h"

#include <algorithm>
#include <string>
#include <tuple>
#include <utility>

#include "app/ad/admob_manager.h"
#include "app/globals.h"
#include "app/routing.h"
#include "app/screen_rules.h"
#include "app/sound.h"
#include "engine/action/actions.h"
#include "engine/base/affine.h"
#include "engine/base/random.h"
#include "engine/runtime/director.h"
#include "engine/scene/particle_system.h"
#include "engine/scene/progress_bar.h"
#include "engine/scene/skeleton_animation.h"
#include "engine/scene/sprite.h"
#include "toolkit/button_motion.h"
#include "toolkit/generator_class2.h"

using namespace eng;

namespace {
constexpr int kButtonZ = 20;
constexpr int kProgressZ = 10;
constexpr int kCelebrationZ = 500;
constexpr int kBarShownY = 950;
constexpr float kBarLift = 900;   // the bar waits this far above its shown place
constexpr float kKnobStart = 43;  // knob x at 0 %
constexpr float kKnobEnd = 410;   // knob x at 100 %
constexpr std::string_view kEntrySound = "entry_sfx.mp3";
constexpr std::string_view kExitSound = "exit_sfx.mp3";
// How far inside the screen or card a hand's points stay.
constexpr float kHintMargin = 24;

float ButtonRowY() {
    return static_cast<float>(950 + BtnPosI5);
}

act::Finite Eased(act::Finite move, TreatmentLevel::Ease ease) {
    switch (ease) {
        case TreatmentLevel::Ease::BackIn:
            return act::backIn(std::move(move));
        case TreatmentLevel::Ease::BackOut:
            return act::backOut(std::move(move));
        case TreatmentLevel::Ease::Linear:
            break;
    }
    return move;
}
}  // namespace

// --- building -------------------------------------------------------------------------------------

void TreatmentLevel::BuildFrame() {
    ListenToInput(
        this, [this](const Touch& t) { return OnTouchBegan(t); }, [this](int code) { OnKeyReleased(code); },
        [this](const Touch& t) { OnTouchMoved(t); }, [this](const Touch& t) { OnTouchEnded(t); });

    ApplyTallScreenRule(this);
    StartBannerFit(this);

    BuildLayout();

    TouchLock = true;
    StepNo = 0;
    ScheduleArming(rules_.firstArmDelay);

    LevelBtn = Gen.GetSprite(this, 1, "UI_Level.png", {60, ButtonRowY()}, kButtonZ);
    const Vec2 moreHome = IS_MORE_GAMES ? Vec2{180, ButtonRowY()} : kParked;
    MoreGamesBtn = Gen.GetSprite(this, 1, "UI_MoreGames.png", moreHome, kButtonZ);
    MoreGamesBtn->runAction(MoreGamesIdle(moreHome));
    NextBtn = Gen.GetSprite(this, 1, "UI_Next.png", kParked, kButtonZ);

    ProgressBack = Gen.GetSprite(this, 1, "QRV_120521_V5PBBck.png",
                                 {474, static_cast<float>(kBarShownY + ToolPosI5) + kBarLift}, kProgressZ);
    const Vec2 middle = Gen.GetCenter(ProgressBack);
    ProgressBar = Gen.GetHorizontalProgress(ProgressBack, 1, "QRV_120521_V5PBMid.png", middle);
    ProgressFront = Gen.GetSprite(ProgressBack, 1, "QRV_120521_V5PBFrnt.png", middle);
    ProgressKnob = Gen.GetSprite(ProgressBack, 1, "QRV_120521_V5PBBtn.png", {kKnobStart, 45});

    TipProbe = Gen.GetSprite(this, rules_.tipProbeScale, "CloseNormal.png", kParked, rules_.probeZ);
    TipProbe->setVisible(false);
    ZoneMarker = Gen.GetSprite(this, rules_.zoneMarkerScale, "CloseNormal.png", kParked, rules_.probeZ);
    ZoneMarker->setVisible(false);
    RubLoop = SoundLoop::AddTo(this);

    FrameBuilt();
}

float TreatmentLevel::ProgressShownBottom() const {
    return static_cast<float>(kBarShownY + ToolPosI5) - ProgressBack->contentSize().height / 2;
}

// The returned index is what AddPickUp, KeepWhileHolding, ArmFingerRub and ForTip expect. Adding a
// drag may reallocate drags_, so a reference obtained from drag(i) must not be kept across another
// AddDrag.
int TreatmentLevel::AddDrag(Sprite* held, Sprite* home, int step, std::optional<Vec2> probe,
                            std::function<void()> onMove) {
    Drag d;
    d.held = held;
    d.home = home;
    d.step = step;
    d.probe = probe;
    d.onMove = std::move(onMove);
    drags_.push_back(std::move(d));
    return static_cast<int>(drags_.size()) - 1;
}

// The pointer is stored and read at each release, so the flag it points to must live as long as
// the drag.
void TreatmentLevel::KeepWhileHolding(int i, const bool* holding, Vec2 rest, int restStep) {
    Drag& d = drag(i);
    d.holding = holding;
    d.restPlace = rest;
    d.restStep = restStep;
}

void TreatmentLevel::AddPickUp(Sprite* sprite, int dragIndex, Opacities opacities) {
    grips_.push_back({sprite, opacities, dragIndex, {}, nullptr, nullptr});
}

void TreatmentLevel::AddTap(Sprite* sprite, std::string_view sound, std::function<void()> action,
                            Opacities opacities) {
    // Drag index -1 is what makes OnTouchBegan treat the grip as a tap. The sound is kept as a
    // view, so its characters must outlive the grip, as a string literal does.
    grips_.push_back({sprite, opacities, -1, sound, std::move(action), nullptr});
}

void TreatmentLevel::AddTouchTest(std::function<bool(Vec2)> test) {
    // The sprite stays null here; OnTouchBegan checks for a test before it touches the sprite.
    grips_.push_back({nullptr, {}, -1, {}, nullptr, std::move(test)});
}

// Also true for a finger rub that is armed but not yet touched, since ArmStep sets its flag in
// advance.
bool TreatmentLevel::dragging() const {
    return std::any_of(drags_.begin(), drags_.end(), [](const Drag& d) { return d.on; });
}

// --- arming ---------------------------------------------------------------------------------------

void TreatmentLevel::ArmStep() {
    std::optional<Arming> arming = StepArming(StepNo);
    // A tool still sliding in (or a pop-up still opening) would leave the hand where it was: wait a frame.
    if (arming && !AtRest(*arming)) {
        ScheduleArming(0);
        return;
    }
    TouchLock = false;
    armed_.clear();
    if (!arming) return;
    armed_ = arming->armed;
    for (Sprite* s : arming->armed) s->setOpacity(arming->opacity);
    if (arming->fingerDrag >= 0) drag(arming->fingerDrag).on = true;
    if (arming->zone) ZoneMarker->setPosition(*arming->zone);
    ShowHint(ForFinger(*arming));
}

bool TreatmentLevel::AtRest(const Arming& arming) const {
    auto moving = [this](const Node* n) {
        for (; n && n != this; n = n->parent()) {
            if (n->numberOfEndingActions() > 0) return true;
        }
        return false;
    };
    if (std::any_of(arming.armed.begin(), arming.armed.end(), moving)) return false;
    return !moving(arming.hint.viaTarget) && !moving(arming.hint.toTarget) && !moving(arming.card);
}

int TreatmentLevel::DragOf(const Arming& arming) const {
    if (arming.fingerDrag >= 0) return arming.fingerDrag;
    if (arming.armed.empty()) return -1;
    for (const Grip& grip : grips_) {
        if (grip.sprite == arming.armed.front() && grip.drag >= 0 && grip.opacities.armed == arming.opacity)
            return grip.drag;
    }
    return -1;
}

Rect TreatmentLevel::HintArea() const {
    constexpr float kMargin = kHintMargin;
    const Size seen = Director::instance().visibleSize();
    const Rect canvas = worldToNode().applyToRect({0, 0, seen.width, seen.height});
    // What lies below the layer's own bottom edge is the banner's (on a tall screen the layer sits on it).
    const float minX = std::max(canvas.minX(), 0.0f) + kMargin;
    const float minY = std::max(canvas.minY(), 0.0f) + kMargin;
    const float maxX = std::min(canvas.maxX(), seen.width) - kMargin;
    const float maxY = std::min(canvas.maxY(), seen.height) - kMargin;
    return {minX, minY, maxX - minX, maxY - minY};
}

namespace {
// lo..hi narrowed to keepLo..keepHi where the two overlap; where they do not, keepLo..keepHi.
std::pair<float, float> Within(float lo, float hi, float keepLo, float keepHi) {
    if (std::max(lo, keepLo) > std::min(hi, keepHi)) return {keepLo, keepHi};
    return {std::max(lo, keepLo), std::min(hi, keepHi)};
}

// The point nearest to p that lies in `area` and in `within`, as far as the two overlap on each axis (where
// they do not, `within` wins: the hand must point where the tool works).
Vec2 Keep(Vec2 p, const Rect& area, const std::optional<Rect>& within) {
    auto [minX, maxX] = std::pair{area.minX(), area.maxX()};
    auto [minY, maxY] = std::pair{area.minY(), area.maxY()};
    if (within) {
        std::tie(minX, maxX) = Within(minX, maxX, within->minX(), within->maxX());
        std::tie(minY, maxY) = Within(minY, maxY, within->minY(), within->maxY());
    }
    return {std::clamp(p.x, minX, maxX), std::clamp(p.y, minY, maxY)};
}

// A box shrunk toward its middle by up to `by` on each side (never past the middle).
Rect Inset(const Rect& r, float by) {
    const float dx = std::min(by, r.size.width / 2);
    const float dy = std::min(by, r.size.height / 2);
    return {r.minX() + dx, r.minY() + dy, r.size.width - 2 * dx, r.size.height - 2 * dy};
}
}  // namespace

TreatmentLevel::Hint TreatmentLevel::ForFinger(const Arming& arming) const {
    Hint hint = arming.hint;
    if (hint.kind == Hint::Kind::None) return hint;
    const Rect screen = HintArea();
    // The tools lie on the tray whatever card is open; the hand's ends stay on the card.
    const Rect area = arming.card ? Inset(BoxInLayer(arming.card), kHintMargin) : screen;
    // The hand starts on the armed sprite, on the part of it that is seen.
    if (!arming.armed.empty()) {
        const Vec2 start = hint.from;
        hint.from = Keep(hint.from, screen, BoxInLayer(arming.armed.front()));
        // A slide goes with its press, and not beyond the screen's sides.
        if (hint.kind == Hint::Kind::HoldSlide) {
            hint.via = {std::clamp(hint.via.x - start.x + hint.from.x, screen.minX(), screen.maxX()),
                        hint.from.y};
            hint.to = {std::clamp(hint.to.x - start.x + hint.from.x, screen.minX(), screen.maxX()),
                       hint.from.y};
        }
    }
    if (hint.kind == Hint::Kind::Tap || hint.kind == Hint::Kind::HoldSlide) return hint;

    // Where the working point sits from the finger, and the box it hits with.
    const int dragIndex = DragOf(arming);
    Vec2 offset;
    Size size;
    if (dragIndex >= 0) {
        const Drag& d = drags_[static_cast<std::size_t>(dragIndex)];
        if (d.probe) {
            offset = *d.probe;
            size = BoxInLayer(TipProbe).size;
        } else if (d.held) {
            const Rect box = BoxInLayer(d.held);
            offset = d.grip + Vec2{box.minX() + box.size.width / 2, box.minY() + box.size.height / 2} -
                     InLayer(d.held);
            size = box.size;
        }
    }
    // The finger's end: the working point on the target, inside the area, and where the working point
    // still meets the target's box by a good margin (a target that wanders a little stays hit), or at
    // least meets it.
    auto end = [&](Vec2 target, const Node* box) {
        const Vec2 ideal = target - offset;
        if (!box) return Keep(ideal, area, std::nullopt);
        const Rect b = BoxInLayer(box);
        const Rect meets{b.minX() - size.width / 2 - offset.x, b.minY() - size.height / 2 - offset.y,
                         b.size.width + size.width, b.size.height + size.height};
        const Rect well = Inset(meets, std::min(meets.size.width, meets.size.height) / 4);
        const Vec2 p = Keep(ideal, area, well);
        return area.containsPoint(p) ? p : Keep(ideal, area, meets);
    };
    const auto zoneBox = [&](Vec2 point, const Node* given) -> const Node* {
        if (given) return given;
        return arming.zone && point.distance(*arming.zone) < 0.01f ? ZoneMarker : nullptr;
    };
    if (hint.kind == Hint::Kind::DoubleMove) hint.via = end(hint.via, zoneBox(hint.via, hint.viaTarget));
    hint.to = end(hint.to, zoneBox(hint.to, hint.toTarget));
    // A finger rub has no tool to start from: its whole stroke moves with the finger.
    if (arming.armed.empty()) hint.from = Keep(hint.from - offset, area, std::nullopt);
    return hint;
}

TreatmentLevel::Arming TreatmentLevel::ArmTool(Sprite* armed, Hint hint, std::optional<Vec2> zone) {
    return {{armed}, kArmed, -1, zone, hint};
}

TreatmentLevel::Arming TreatmentLevel::ArmAll(std::vector<Sprite*> armed, Hint hint, unsigned char opacity) {
    return {std::move(armed), opacity, -1, {}, hint};
}

TreatmentLevel::Arming TreatmentLevel::ArmFingerRub(int dragIndex, Hint hint) {
    return {{}, kArmed, dragIndex, {}, hint};
}

void TreatmentLevel::ShowHint(const Hint& hint) {
    // No hint leaves the one on screen (if any) as it is.
    if (hint.kind != Hint::Kind::None) shownHint_ = hint;
    switch (hint.kind) {
        case Hint::Kind::None:
            break;
        case Hint::Kind::Move:
            Gen.SetMoveInstruction(this, hint.from, hint.to, 0);
            break;
        case Hint::Kind::DoubleMove:
            Gen.SetDoubleMoveInstruction(this, hint.from, hint.via, hint.to, 0);
            break;
        case Hint::Kind::Tap:
            Gen.SetScaleInstruction(this, hint.from, 0);
            break;
        case Hint::Kind::HoldSlide:
            Gen.SetHoldSlideInstruction(this, hint.from, hint.to, hint.via, 0);
            break;
    }
}

void TreatmentLevel::ClearHint() {
    Gen.ClearInstruction(this);
    shownHint_ = {};
}

TreatmentLevel::Hint TreatmentLevel::MoveHint(Node* from, Node* to) const {
    return {Hint::Kind::Move, InLayer(from), {}, InLayer(to), nullptr, to};
}

TreatmentLevel::Hint TreatmentLevel::MoveHint(Node* from, Vec2 to) const {
    return {Hint::Kind::Move, InLayer(from), {}, to};
}

TreatmentLevel::Hint TreatmentLevel::DoubleMoveHint(Node* from, Node* via, Node* to) const {
    return {Hint::Kind::DoubleMove, InLayer(from), InLayer(via), InLayer(to), via, to};
}

TreatmentLevel::Hint TreatmentLevel::TapHint(Node* on) const {
    return {Hint::Kind::Tap, InLayer(on), {}, {}};
}

TreatmentLevel::Hint TreatmentLevel::HoldSlideHint(Node* on, float reach) const {
    const Vec2 at = InLayer(on);
    return {Hint::Kind::HoldSlide, at, at - Vec2{reach, 0}, at + Vec2{reach, 0}};
}

TreatmentLevel::Hint TreatmentLevel::RubHint(Node* on) const {
    const Vec2 at = InLayer(on);
    return {Hint::Kind::Move, at + Vec2{0, 10}, {}, at - Vec2{0, 10}, nullptr, on};
}

void TreatmentLevel::ScheduleArming(float delay) {
    scheduleOnce([this](float) { ArmStep(); }, "ArmStep", delay);
}

void TreatmentLevel::GoToStep(int step, float delay) {
    // StepNo changes at once while the arming waits, and ArmStep reads StepNo when the timer
    // fires, so a change made during the delay decides which step is armed.
    StepNo = step;
    ScheduleArming(delay);
}

// --- geometry -------------------------------------------------------------------------------------

void TreatmentLevel::AddOpacity(Node* n, int delta) {
    // The sum is formed as an int and clamped before narrowing, so 250 + 10 gives 255 instead of
    // wrapping round to 4.
    n->setOpacity(static_cast<std::uint8_t>(std::clamp(n->opacity() + delta, 0, 255)));
}

bool TreatmentLevel::Hits(const Node* a, const Node* b) const {
    return BoxInLayer(a).intersectsRect(BoxInLayer(b));
}

Rect TreatmentLevel::BoxInLayer(const Node* n) const {
    // A direct child's bounding box is already in layer space. For deeper nodes the local content
    // rectangle goes through the node's world transform and then the layer's inverse, which takes
    // in the moves and scales of the trays between.
    if (n->parent() == this) return n->boundingBox();
    const Size size = n->contentSize();
    return (worldToNode() * n->nodeToWorld()).applyToRect({0, 0, size.width, size.height});
}

Vec2 TreatmentLevel::InLayer(const Node* n) const {
    if (n->parent() == this) return n->position();
    // A position is expressed in the parent's space, so the parent does the conversion to world;
    // the node must therefore have a parent.
    return toNodeSpace(n->parent()->toWorldSpace(n->position()));
}

// --- touches --------------------------------------------------------------------------------------

bool TreatmentLevel::OnTouchBegan(const Touch& touch) {
    fingerDown_ = true;
    const Vec2 p = toNodeSpace(touch.location);
    // Navigation buttons come before the tools and do not look at TouchLock, so they work while a
    // step is locked.
    if (PressMoreGames(p) || PressLevel(p) || PressNext(p)) return true;
    for (const Grip& grip : grips_) {
        if (grip.test) {
            // A level's own test is asked even while TouchLock is set, so a test that must respect
            // the lock has to check it itself.
            if (grip.test(p)) break;
            continue;
        }
        // Tools on a tray and pieces in a pop-up are tested where they are drawn: in their parent's space.
        const Vec2 local = grip.sprite->parent()->toNodeSpace(touch.location);
        // The opacity must match exactly: with armed at 254, an idle tool at 255 or a used one at
        // 253 is passed over and the next candidate is tried.
        if (!grip.sprite->boundingBox().containsPoint(local) ||
            grip.sprite->opacity() != grip.opacities.armed || TouchLock)
            continue;
        if (grip.drag >= 0) {
            PickUp(grip, p);
        } else {
            Tap(grip);
        }
        break;
    }
    // The touch is claimed even when nothing was hit, because a finger rub may begin anywhere on
    // the layer.
    return true;
}

void TreatmentLevel::PickUp(const Grip& grip, Vec2 p) {
    Drag& d = drag(grip.drag);
    PlaySound(kTapSound);
    grip.sprite->setOpacity(grip.opacities.used);
    // A tray tool is hidden because a separate held sprite stands in for it until PutBack shows it
    // again. When the grip is the held sprite itself, it must stay visible.
    if (grip.sprite != d.held) grip.sprite->setVisible(false);
    ClearHint();
    if (rules_.pickUpLocks) TouchLock = true;
    // The tool is placed before onPickUp runs, so that callback can rely on its position at the
    // finger.
    if (d.held && d.jumpsToFinger) d.held->setPosition(FollowFinger(d, p));
    d.on = true;
    if (d.onPickUp) d.onPickUp();
}

void TreatmentLevel::Tap(const Grip& grip) {
    if (!grip.sound.empty()) PlaySound(grip.sound);
    grip.sprite->setOpacity(grip.opacities.used);
    ClearHint();
    if (rules_.pickUpLocks) TouchLock = true;
    // The action runs last, after the lock is set, so it can schedule the next step or lift the
    // lock without being overruled. It is called unchecked and must not be empty, and it must not
    // register grips, since that could move the list it is being called from.
    grip.action();
}

Vec2 TreatmentLevel::FollowFinger(const Drag& d, Vec2 p) const {
    // The held tool may live in a pop-up of its own: it follows the finger in its parent's space.
    const Node* space = d.held->parent();
    // With the finger at (300, 400) and a grip of (20, -30) the tool goes to (320, 370) in layer
    // space, converted through world space when its parent is another node.
    const Vec2 at = space == this ? p + d.grip : space->toNodeSpace(toWorldSpace(p + d.grip));
    return d.xOnly ? Vec2{at.x, d.held->position().y} : at;
}

void TreatmentLevel::OnTouchMoved(const Touch& touch) {
    const Vec2 p = toNodeSpace(touch.location);
    for (Drag& d : drags_) {
        if (!d.on) continue;
        if (d.held) d.held->setPosition(FollowFinger(d, p));
        if (d.probe) TipProbe->setPosition(p + *d.probe);
        // Runs after the tool and probe have moved, so its hit test sees this move's positions and
        // not the previous ones.
        if (d.onMove) d.onMove();
        return;
    }
}

void TreatmentLevel::OnTouchEnded(const Touch&) {
    fingerDown_ = false;
    for (Drag& d : drags_) {
        if (!d.on) continue;
        if (d.landsOnLetGo && d.landsOnLetGo()) {
            d.on = false;
            StopRubSound();
            return;
        }
        Release(d);
        return;
    }
}

void TreatmentLevel::Release(Drag& d) {
    // The flag drops first, so onRelease already sees the drag as over and the tool no longer
    // follows the finger.
    d.on = false;
    if (d.onRelease) d.onRelease();
    StopRubSound();
    // A local copy, so that choosing restStep for this release leaves the drag's own step
    // unchanged for the next one.
    int step = d.step;
    if (!d.held) {
        TipProbe->setPosition(kParked);
        ClearHint();
    } else if (d.holding && *d.holding) {
        // The held tool is not parked here, because it must stay on screen to be picked up again;
        // restPlace is in the space of its parent.
        d.held->runAction(act::moveTo(0.5, d.restPlace));
        step = d.restStep;
    } else if (d.returnsHome) {
        // PutBack shows the home tool after 0.5 s and the default re-arm delay is 0.7 s, so it is
        // visible before it is armed. A rearmDelay under 0.5 s would arm a tool that is still
        // hidden, as the touch test does not check visibility.
        PutBack(d.held, d.home);
    }
    if (d.rearms) GoToStep(step, d.rearmDelay);
}

void TreatmentLevel::OnKeyReleased(int code) {
    if (code != static_cast<int>(KeyCode::Back)) return;
    // Back opens the prompt at once; a level button press still on its way then brings no second one, and
    // the effect that press cut short is still the one the prompt gives back.
    if (!promptComing_) cutEffect_ = HoldLastSound();
    promptComing_ = false;
    OpenPrompt();
}

void TreatmentLevel::OpenPrompt() {
    // Under the prompt the finger's lift is lost: let the held tool go now, so that it goes back and is
    // offered again when the level resumes, and nothing it runs goes on without a finger. (A finger rub
    // that is only armed has no finger on it yet and stays as it is.)
    if (fingerDown_) {
        for (Drag& d : drags_) {
            if (d.on) Release(d);
        }
    }
    fingerDown_ = false;
    PushAdPopup(cutEffect_);
}

// --- navigation buttons ---------------------------------------------------------------------------

bool TreatmentLevel::PressMoreGames(Vec2 p) {
    if (!MoreGamesBtn->boundingBox().containsPoint(p)) return false;
    if (!rules_.moreGamesGated) {
        PlaySound(kButtonSound);
        MoreGamesBtn->runAction(PressBounce());
        AdmobManager::ShowMoreGames();
        return true;
    }
    // Returning false lets the touch go on to the other buttons and tools while the earlier press
    // is still running.
    if (MoreGamesBtn->opacity() != kIdle) return false;
    MoreGamesBtn->setOpacity(kMoreGamesBusy);
    PlaySound(kButtonSound);
    // The fade from 250 to 255 follows the bounce, so the button accepts presses again once it has
    // reached the idle value.
    MoreGamesBtn->runAction(act::sequence(PressBounce(), act::fadeTo(0.5, kIdle)));
    AdmobManager::ShowMoreGames();
    return true;
}

bool TreatmentLevel::PressLevel(Vec2 p) {
    if (!LevelBtn->boundingBox().containsPoint(p) || LevelBtn->opacity() != kIdle) return false;
    // The prompt gives back the effect cut short here, not the click that follows.
    cutEffect_ = HoldLastSound();
    PlaySound(kButtonSound);
    LevelBtn->setOpacity(kArmed);
    LevelBtn->runAction(PressBounce());
    promptComing_ = true;
    LevelBtn->runAction(act::sequence(act::delay(0.2), act::call([this] {
                                          if (promptComing_) OpenPrompt();
                                          promptComing_ = false;
                                          LevelBtn->setOpacity(kIdle);
                                      })));
    return true;
}

bool TreatmentLevel::PressNext(Vec2 p) {
    if (!NextBtn->boundingBox().containsPoint(p) || NextBtn->opacity() != kIdle) return false;
    // This switches off input for the whole dispatcher, not just this layer, and nothing in this
    // class turns it on again.
    if (rules_.nextDisablesInput) Director::instance().dispatcher().setEnabled(false);
    StopLastSound();
    PlaySound(kButtonSound);
    // Leaving the idle value blocks a second press even under rules that keep input enabled.
    NextBtn->setOpacity(kArmed);
    NextBtn->runAction(PressBounce());
    LEVEL_NO = 1;
    ReplaceWithLoading(0.5);
    return true;
}

// --- rubbing and the progress bar -----------------------------------------------------------------

void TreatmentLevel::RubMove(const Rub& rub, bool finger) {
    if (finger) ClearHint();
    RubLoop->Start(rub.sound);
    // Amounts simply add up: 50 accepted moves with progress 2 and knobStep 7.34 bring the bar
    // from 0 to 100 and the knob from 43 to 410.
    ProgressBar->setPercentage(ProgressBar->percentage() + rub.progress);
    ProgressKnob->setPosition(ProgressKnob->position() + Vec2{rub.knobStep, 0});
    ProgressKnob->setRotation(ProgressKnob->rotation() + rub.knobTurn);
}

void TreatmentLevel::StopRubSound() {
    RubLoop->Stop();
}

bool TreatmentLevel::RubSoundOn() const {
    return RubLoop->on();
}

void TreatmentLevel::RubDone(Vec2 at) {
    // The loop goes on to the next sub-target: it stops once, with the step (CompleteProgress).
    Cheer(at);
}

void TreatmentLevel::Cheer(Vec2 at) {
    Gen.PlayCompPar(this, at, true);
}

void TreatmentLevel::ShowProgress(float seconds) {
    ProgressBack->runAction(act::backOut(act::moveBy(seconds, {0, -kBarLift})));
}

void TreatmentLevel::CompleteProgress(bool comeBack) {
    StopRubSound();
    ProgressBar->setPercentage(100);
    ProgressKnob->setRotation(0);
    ProgressKnob->setPosition(kKnobEnd, ProgressKnob->position().y);
    auto reset = act::call([this] {
        ProgressBar->setPercentage(0);
        ProgressKnob->setPosition(kKnobStart, ProgressKnob->position().y);
    });
    auto up = act::backIn(act::moveBy(0.5, {0, kBarLift}));
    if (comeBack) {
        ProgressBack->runAction(act::sequence(std::move(up), std::move(reset), act::delay(0.3),
                                              act::backOut(act::moveBy(0.5, {0, -kBarLift}))));
    } else {
        ProgressBack->runAction(act::sequence(std::move(up), std::move(reset)));
    }
}

// --- hand-overs -----------------------------------------------------------------------------------

void TreatmentLevel::Slide(Node* n, Vec2 by, std::string_view sound, Ease ease, float wait,
                           std::function<void()> then) {
    std::vector<act::Finite> steps;
    if (wait > 0) steps.push_back(act::delay(wait));
    // The closure holds a view of the sound name, so the characters must still exist when the wait
    // is over.
    steps.push_back(act::call([sound] { PlaySound(sound); }));
    steps.push_back(Eased(act::moveBy(0.5, by), ease));
    if (then) steps.push_back(act::call(std::move(then)));
    n->runAction(act::sequence(std::move(steps)));
}

void TreatmentLevel::ComeIn(Node* n, Vec2 by, float wait) {
    Slide(n, by, kEntrySound, Ease::BackOut, wait);
}

void TreatmentLevel::Leave(Node* n, Vec2 by, Ease ease, float wait, std::function<void()> then) {
    Slide(n, by, kExitSound, ease, wait, std::move(then));
}

void TreatmentLevel::SwapTray(Node* tray, const TraySwap& form, std::function<void()> swap,
                              std::function<void()> then) {
    // With the default form the tray waits 0.2 s, leaves for 0.5 s, swaps at 0.7 s, pauses 0.2 s
    // and is back at 1.4 s, when the final callback runs.
    std::vector<act::Finite> steps;
    if (form.leadDelay) steps.push_back(act::delay(0.2));
    if (form.whooshes) steps.push_back(act::call([] { PlaySound(kExitSound); }));
    steps.push_back(Eased(act::moveBy(0.5, form.out), form.easedOut ? Ease::BackIn : Ease::Linear));
    // Called unchecked, so a swap callback is required; the final callback may be empty.
    steps.push_back(act::call(std::move(swap)));
    if (!form.staysOut) {
        steps.push_back(act::delay(0.2));
        if (form.whooshes) steps.push_back(act::call([] { PlaySound(kEntrySound); }));
        // The exact opposite of the way out, so repeated swaps end where they began: out by (0,
        // -300), back by (0, 300).
        steps.push_back(
            Eased(act::moveBy(0.5, form.out * -1.0f), form.easedBack ? Ease::BackOut : Ease::Linear));
    }
    if (then) steps.push_back(act::call(std::move(then)));
    tray->runAction(act::sequence(std::move(steps)));
}

void TreatmentLevel::PutBack(Sprite* held, Sprite* home, std::function<void()> then) {
    // The target is worked out once, at the start, so a tray that moves during the half second is
    // not followed.
    const Vec2 homeInHeldSpace = held->parent()->toNodeSpace(home->parent()->toWorldSpace(home->position()));
    // The held sprite is parked before the tray tool appears, so the two are not shown side by
    // side. A caller's callback runs last, with the home tool visible.
    held->runAction(act::sequence(act::moveTo(0.5, homeInHeldSpace), act::place(kParked),
                                  act::call([home, then = std::move(then)] {
                                      home->setVisible(true);
                                      if (then) then();
                                  })));
}

// --- the end --------------------------------------------------------------------------------------

void TreatmentLevel::LevelComplete() {
    if (Patient) {
        // The waiting idle stands the child back, smaller, through its root bone; the happy idle keeps the
        // body plan's place and size. The node takes the stance over so that the child cheers where it
        // waited instead of jumping forward past the screen's edge, a small step in so that the wider cheer
        // stays on the screen too.
        if (const auto stance = Patient->boneTransform("root")) {
            const eng::Affine placed = Patient->nodeToParent() * *stance;
            constexpr float kMiddle = 384;  // of the canvas
            const float stepIn = placed.tx > kMiddle ? -kCheerStepIn : kCheerStepIn;
            Patient->setPosition({placed.tx + stepIn, placed.ty});
            Patient->setScale(placed.a, placed.d);
        }
        Patient->setAnimation(1, "Idle_eb_happy", true);
    }
    Background->runAction(act::sequence(act::delay(1.0), act::call([this] { Celebrate(); })));
    NextBtn->runAction(act::sequence(act::delay(1.5), act::call([this] { ShowNextButton(); })));
}

void TreatmentLevel::Celebrate() {
    if (MUSIC == 1) PlaySound(random::uniformInt(1, 2) == 1 ? "vac_snd_8.mp3" : "vac_snd_9.mp3");
    PlaySound("Level Complete particle.mp3");
    auto burst = ParticleSystem::create("FullSComp.plist");
    burst->setPosition({384, 512});
    // Layer order 500 puts the burst above the buttons at 20 and the progress bar at 10.
    addChild(std::move(burst), kCelebrationZ);
}

void TreatmentLevel::ShowNextButton() {
    NextBtn->setPosition(700, ButtonRowY());
    // PressNext accepts the idle value alone, so this makes the button pressable now that it has
    // left its parking place.
    NextBtn->setOpacity(kIdle);
    NextBtn->runAction(act::forever(PressBounce()));
}
