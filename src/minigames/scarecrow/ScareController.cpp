/*
 * Drives a round of the scarecrow game by passing input, button messages and outfit changes to the
 * wardrobe, the birds and the painting view. A round goes from dressing to painting; closing the
 * painter after painting a fully dressed scarecrow starts the scare routine, and its undressing
 * callback resets everything for the next round. One flag, isScareActive_, spans that whole
 * stretch and blocks trays, painter, taps and a second scare. Along the way, the steps the player
 * takes complete the matching hints, while CanRunHelp and StartHelp decide which hint fits the
 * current view and where it points.
 */
#include "minigames/scarecrow/ScareController.h"

#include <nlohmann/json.hpp>

#include "input/InputManager.h"
#include "platform/core/Log.h"
#include "services/hints/Helper.h"

using namespace engine;

namespace {
// Bottom leaves the switch and shares the final return, which also gives every path a value.
ScareController::EHelp HelpOf(ScareController::EGearSpots spot) {
    switch (spot) {
        case ScareController::EGearSpots::Hat:
            return ScareController::EHelp::Hat;
        case ScareController::EGearSpots::Head:
            return ScareController::EHelp::Head;
        case ScareController::EGearSpots::Top:
            return ScareController::EHelp::Top;
        case ScareController::EGearSpots::Bottom:
            break;
    }
    return ScareController::EHelp::Bottom;
}

bool ActiveInHierarchy(const Ref<Transform>& t) { return t && t->gameObject()->activeInHierarchy(); }
}  // namespace

// --- lifecycle -------------------------------------------------------------------------------

void ScareController::Awake() {
    GameController::Awake();
    if (gameStartActivateObject) gameStartActivateObject->SetActive(false);
    if (scareCrow) scareCrow->OnGroupUpdated.Add(this, [this](const std::string& group) { OnGroupUpdated(group); });
    if (ScarePainter* painter = painting.painterMode.get()) {
        // Both handlers remove themselves on their first call, since each hint needs completing
        // just once. OnDestroy removes them again for the case where they were never called.
        painter->OnColorChange.Add(this, [this] {
            Complete(EHelp::SelectColor);
            if (painting.painterMode) painting.painterMode->OnColorChange.Remove(this);
        });
        painter->OnPaintApplied.Add(this, [this] {
            Complete(EHelp::PaintHead);
            if (painting.painterMode) painting.painterMode->OnPaintApplied.Remove(this);
        });
    }
    birds.Awake();
    if (audioIntro) audioIntro->PlayDelayed(0.25f);
}

void ScareController::OnEnable() {
    GameController::OnEnable();
    if (scareCrow) scareCrow->PlayIdle();
    // A flag left set would keep the trays, the painter and the next scare shut, as they all
    // return early on it.
    isScareActive_ = false;
}

void ScareController::OnDestroy() {
    GameController::OnDestroy();
    if (scareCrow) scareCrow->OnGroupUpdated.Remove(this);
    if (ScarePainter* painter = painting.painterMode.get()) {
        painter->OnColorChange.Remove(this);
        painter->OnPaintApplied.Remove(this);
    }
}

void ScareController::OnGameStart() {
    GameController::OnGameStart();
    if (gameStartActivateObject) gameStartActivateObject->SetActive(true);
    birds.OnGameStart();
}

bool ScareController::RunGame() {
    if (painting.IsNormalModeShown()) wardrobe.CloseOnEmptyTouch(scareCrow.get());
    // A tapped bird chirps and hops; a patted scarecrow shakes and rustles. A piece dropped on it
    // is no pat: the touch must begin on the scarecrow itself.
    const bool onCrow = scareCrow && InputManager::lastHitObject() == scareCrow->gameObject();
    // Remembers where the touch began; the lift is checked separately, so a pat needs both ends on
    // the scarecrow.
    if (InputManager::TouchDown()) patBegan_ = onCrow;
    if (painting.IsNormalModeShown() && !isScareActive_ && InputManager::TouchUp()) {
        // The birds get the tap first. A true onCrow also means that scareCrow is not null here.
        if (!birds.OnTap(InputManager::lastHitObject()) && onCrow && patBegan_) scareCrow->Wiggle();
    }
    // Cleared after the check above, and also while painting or during a scare, so that an old
    // start cannot count towards a later touch.
    if (InputManager::TouchUp()) patBegan_ = false;
    return GameController::RunGame();
}

bool ScareController::HandleMessage(std::string_view name, const MessageArg& arg) {
    if (name == "ShowInventory") {
        std::string spot;
        // An argument of another type leaves the spot empty, and ShowInventory then handles it
        // like any other name.
        if (const auto* text = std::get_if<std::string>(&arg)) spot = *text;
        ShowInventory(spot);
        return true;
    }
    if (name == "ShowPainter") {
        ShowPainter();
        return true;
    }
    if (name == "HidePainter") {
        HidePainter();
        return true;
    }
    if (name == "DoScare") {
        DoScare();
        return true;
    }
    return false;
}

// --- trays -----------------------------------------------------------------------------------

void ScareController::ShowInventory(const std::string& spotName) {
    if (isScareActive_) return;
    const std::optional<EGearSpots> spot = ScareWardrobe::SpotOf(spotName);
    if (!spot) {
        Log::Warning("Unknown gear spot: " + spotName);
        return;
    }
    // When the tray does not open, no hint is completed.
    if (!wardrobe.Open(*spot, scareCrow.get())) return;
    Complete(HelpOf(*spot));
    if (scareCrow && scareCrow->HasOneOfEachItem()) Complete(EHelp::ChangeGear);
}

// --- dressing --------------------------------------------------------------------------------

void ScareController::OnGroupUpdated(const std::string& groupName) {
    // Counted before the action is looked up, so each group update moves the birds' countdown even
    // when no action runs.
    birds.CountDownAdmire();
    if (!wardrobe.RunAction(groupName, *this, scareCrow)) return;
    const std::optional<EGearSpots> spot = ScareWardrobe::SpotOf(groupName);
    if (spot == EGearSpots::Bottom)
        painting.ShowButton();
    else if (spot == EGearSpots::Head)
        Complete(EHelp::DragHead);
}

// --- painting --------------------------------------------------------------------------------

void ScareController::ShowPainter() {
    if (isScareActive_) return;
    SpritePainter* head = painting.FindActiveHead();
    if (!head) return;
    // Reaching the painter settles the ChangeGear hint too, even if no piece was changed.
    Complete(EHelp::ChangeGear);
    Complete(EHelp::TapCrayon);
    painting.Open(head);
    wardrobe.HideAll();
}

void ScareController::HidePainter() {
    Complete(EHelp::TapPaintBack);
    // Close tells whether anything was painted. Leaving without painting, or with a piece missing,
    // just returns to dressing.
    const bool painted = painting.Close();
    if (painted && scareCrow && scareCrow->HasOneOfEachItem()) DoScare();
}

// --- the scare -------------------------------------------------------------------------------

void ScareController::DoScare() {
    if (isScareActive_) return;
    StartRoutine(ScareRoutine());
}

// Runs the scare over time: one second of calm, the fright, 0.5 and 1.2 seconds for the two birds,
// then the show, so at least 2.7 seconds pass before it. The routine does not clear the flag
// itself; that waits for OnUndressed.
Routine ScareController::ScareRoutine() {
    isScareActive_ = true;
    painting.HideButton();
    wardrobe.HideAll();
    co_await Wait::Seconds(1);

    if (scareCrow) scareCrow->PlayPreScare();
    // A coin toss picks the first bird and the other follows. Passing false plays "Reaction"
    // instead of "ReactionToIdle"; OnUndressed sends both birds back to rest later.
    const bool bird1 = birds.PlayReaction(false);
    co_await Wait::Seconds(0.5f);
    birds.PlayReaction(false, !bird1);
    co_await Wait::Seconds(1.2f);

    // With no show to fetch, the scare goes straight on to the undressing.
    Ref<ScareSet> show = scareSets.Fetch(true);
    if (show) co_await show->PlayRoutine([this] { return OnScareStep(); });

    Complete(EHelp::Scare);
    co_await Wait::Seconds(scareDelayRange.Random());
    // The callback may arrive much later, so it holds a reference and tests it before calling
    // back.
    Ref<ScareController> self = this;
    // Without a scarecrow there is no callback to wait for, so the reset is called directly;
    // otherwise the flag would stay set.
    if (scareCrow)
        scareCrow->Undress([self] {
            if (self) self->OnUndressed();
        });
    else
        OnUndressed();
}

// Handed to the show as its test for a tap: true only in a frame where a touch is lifted. That
// lift also ends a running hint or restarts the wait for the next one.
bool ScareController::OnScareStep() {
    if (!InputManager::TouchUp()) return false;
    if (helpController.isHelping())
        helpController.StopHelp();
    else
        helpController.ResetTime();
    return true;
}

void ScareController::OnUndressed() {
    isScareActive_ = false;
    birds.DanceToIdle();
    if (gameStartActivateObject) gameStartActivateObject->SetActive(true);
    if (painting.painterMode) painting.painterMode->Cleanup();
    for (ScareAudioMapping& mapping : scareAudioMappings) mapping.isPlayed = false;
    for (const auto& object : activators)
        if (object) object->SetActive(false);
    // The show may have left the scarecrow mid-move: it stands at rest for the next round.
    if (scareCrow) scareCrow->PlayIdle();
}

// --- hints -----------------------------------------------------------------------------------

bool ScareController::IsHelpImportant(int key) { return static_cast<EHelp>(key) == EHelp::Scare; }

// The base class can veto first. After that, the hints for dressing need the normal view, those
// for painting need the painter, and Scare needs a running scare.
bool ScareController::CanRunHelp(int key) {
    if (!GameController::CanRunHelp(key)) return false;
    const bool normal = painting.IsNormalModeShown();
    const bool painter = painting.IsPainterShown();
    switch (static_cast<EHelp>(key)) {
        case EHelp::Head:
            return normal && ActiveInHierarchy(helpHead);
        case EHelp::DragHead:
            return normal && wardrobe.activeInventory();
        case EHelp::Hat:
            return normal && ActiveInHierarchy(helpHat);
        case EHelp::Top:
            return normal && ActiveInHierarchy(helpTop);
        case EHelp::Bottom:
            return normal && ActiveInHierarchy(helpBottom);
        case EHelp::ChangeGear:
            // It taps the hat button, so that button must be on screen.
            return normal && wardrobe.OpenSpot() != EGearSpots::Hat && ActiveInHierarchy(helpHat);
        case EHelp::TapCrayon:
            return normal && painting.IsButtonShown();
        case EHelp::SelectColor:
        case EHelp::TapPaintBack:
            return painter;
        case EHelp::PaintHead:
            // The painter check must come first, because painterMode is dereferenced right after
            // it.
            return painter && painting.painterMode->hasSelectedColor();
        case EHelp::Scare:
            return isScareActive_;
    }
    return false;
}

// An unset target shows no indicator.
void ScareController::ShowTap(const Ref<Transform>& at) {
    if (at) Helper::DisplayIndicator({.at = at->position(), .onExpire = ExpireHelpCallback()});
}

void ScareController::ShowDrag(Vector3 from, Vector3 to) {
    Helper::DisplayIndicator({.type = TapIndicator::EType::Drag,
                              .at = from,
                              .to = to,
                              .onExpire = ExpireHelpCallback()});
}

bool ScareController::StartHelp(int key) {
    switch (static_cast<EHelp>(key)) {
        case EHelp::Head:
            ShowTap(helpHead);
            break;
        case EHelp::DragHead:
            if (helpDragHeadStart && helpDragHeadEnd)
                ShowDrag(helpDragHeadStart->position(), helpDragHeadEnd->position());
            break;
        case EHelp::Hat:
        case EHelp::ChangeGear:
            ShowTap(helpHat);
            break;
        case EHelp::Top:
            ShowTap(helpTop);
            break;
        case EHelp::Bottom:
            ShowTap(helpBottom);
            break;
        case EHelp::TapCrayon:
            ShowTap(helpCrayon);
            break;
        case EHelp::SelectColor:
            ShowTap(helpSelectColor);
            break;
        case EHelp::PaintHead:
            // A fixed diagonal through the origin, from lower left to upper right, instead of a
            // path between scene objects.
            ShowDrag({-1.5f, -1.5f, 0}, {1.5f, 1.5f, 0});
            break;
        case EHelp::TapPaintBack:
            ShowTap(helpPaintBack);
            break;
        case EHelp::Scare:
            ShowTap(helpScare);
            break;
    }
    return true;
}

// All parts write into the same object, so their key names must differ or a later part would
// overwrite an earlier one.
void ScareController::DumpState(nlohmann::json& out) const {
    GameController::DumpState(out);
    out["isScareActive"] = isScareActive_;
    wardrobe.DumpState(out);
    birds.DumpState(out);
    painting.DumpState(out);
}
