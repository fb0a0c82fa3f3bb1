#include "minigames/scarecrow/ScareController.h"

#include <cctype>

#include <nlohmann/json.hpp>

#include "input/InputManager.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "services/hints/Helper.h"
#include "shell/world/InputTunnel.h"

using namespace engine;

namespace {
std::optional<ScareController::EGearSpots> SpotOf(std::string_view name) {
    for (const auto& entry : EnumNames(ScareController::EGearSpots{})) {
        if (entry.name.size() != name.size()) continue;
        bool same = true;
        for (size_t i = 0; i < name.size() && same; ++i)
            same = std::tolower(static_cast<unsigned char>(entry.name[i])) == std::tolower(static_cast<unsigned char>(name[i]));
        if (same) return entry.value;
    }
    return std::nullopt;
}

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
    if (painterMode) {
        painterMode->OnColorChange.Add(this, [this] {
            Complete(EHelp::SelectColor);
            if (painterMode) painterMode->OnColorChange.Remove(this);
        });
        painterMode->OnPaintApplied.Add(this, [this] {
            Complete(EHelp::PaintHead);
            if (painterMode) painterMode->OnPaintApplied.Remove(this);
        });
    }
    nextAdmireCountdown = admireItemRange.Random();
    if (audioIntro) audioIntro->PlayDelayed(0.25f);
}

void ScareController::OnEnable() {
    GameController::OnEnable();
    if (scareCrow) scareCrow->PlayIdle();
    isScareActive = false;
}

void ScareController::OnDestroy() {
    GameController::OnDestroy();
    if (scareCrow) scareCrow->OnGroupUpdated.Remove(this);
    if (painterMode) {
        painterMode->OnColorChange.Remove(this);
        painterMode->OnPaintApplied.Remove(this);
    }
}

void ScareController::OnGameStart() {
    GameController::OnGameStart();
    if (gameStartActivateObject) gameStartActivateObject->SetActive(true);
    for (const auto& bird : {bird1Animator, bird2Animator})
        if (bird) bird->SetEnabled(true);
    if (bird1Animator) bird1Animator->Play("IdleFirst", 0, 0);
    if (bird2Animator) bird2Animator->Play("Idle", 0, 0);
}

bool ScareController::RunGame() {
    if (IsNormalModeShown() && activeInventory) {
        const std::optional<EGearSpots> open = OpenSpot();
        // A touch that ends on nothing puts the tray away, once the scarecrow wears its kind.
        if (open && scareCrow && scareCrow->HasItem(EnumEx::ToString(*open)) && InputManager::TouchUp() &&
            !InputManager::lastHitObject()) {
            activeInventory->SetActive(false);
            activeInventory = nullptr;
        }
    }
    // A tapped bird chirps and hops (only birds with a collider of their own can be tapped); a
    // patted scarecrow shakes and rustles. A piece dropped on it is no pat: the touch must begin
    // on the scarecrow itself.
    const bool onCrow = scareCrow && InputManager::lastHitObject() == scareCrow->gameObject();
    if (InputManager::TouchDown()) patBegan_ = onCrow;
    if (IsNormalModeShown() && !isScareActive && InputManager::TouchUp()) {
        GameObject* hit = InputManager::lastHitObject();
        if (hit && bird1Animator && hit == bird1Animator->gameObject())
            PlayReaction(true, true);
        else if (hit && bird2Animator && hit == bird2Animator->gameObject())
            PlayReaction(true, false);
        else if (onCrow && patBegan_)
            scareCrow->Wiggle();
    }
    if (InputManager::TouchUp()) patBegan_ = false;
    return GameController::RunGame();
}

bool ScareController::HandleMessage(std::string_view name, const MessageArg& arg) {
    if (name == "ShowInventory") {
        std::string spot;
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

std::optional<ScareController::EGearSpots> ScareController::OpenSpot() const {
    return activeInventory ? SpotOf(activeInventory->name()) : std::nullopt;
}

void ScareController::ShowInventory(const std::string& spotName) {
    if (isScareActive) return;
    const std::optional<EGearSpots> spot = SpotOf(spotName);
    if (!spot) {
        Log::Warning("Unknown gear spot: " + spotName);
        return;
    }
    if (activeInventory) {
        const std::optional<EGearSpots> open = OpenSpot();
        if (open == spot) return;
        // One piece of the open kind first, then another tray may open.
        if (open && scareCrow && !scareCrow->HasItem(EnumEx::ToString(*open))) return;
    }
    Complete(HelpOf(*spot));
    const bool worn = scareCrow && scareCrow->HasItem(EnumEx::ToString(*spot));
    if (const auto& audio = worn ? audioClothsTap : audioStarsTap) audio->Play();
    activeInventory = groupInventories ? groupInventories->Show(EnumEx::ToString(*spot)) : nullptr;
    if (scareCrow && scareCrow->HasOneOfEachItem()) Complete(EHelp::ChangeGear);
}

// --- dressing --------------------------------------------------------------------------------

void ScareController::OnGroupUpdated(const std::string& groupName) {
    CountDownAdmire();
    const GroupUpdateAction* action = nullptr;
    for (const GroupUpdateAction& a : actions)
        if (a.name == groupName) {
            action = &a;
            break;
        }
    if (!action) return;
    for (size_t i = 0; i < action->activeObjects.size(); ++i) {
        const bool value = i < action->activateValues.size() ? action->activateValues[i] : true;
        const float delay = i < action->activateDelays.size() ? action->activateDelays[i] : 0;
        StartRoutine(ActivateRoutine(action->activeObjects[i], value, delay));
    }
    lastAction = *action;
    const std::optional<EGearSpots> spot = SpotOf(groupName);
    if (spot == EGearSpots::Bottom) {
        if (painterOpenObject) painterOpenObject->Show(!isFirstPainterOpen);
        isFirstPainterOpen = false;
    } else if (spot == EGearSpots::Head) {
        Complete(EHelp::DragHead);
    }
}

Routine ScareController::ActivateRoutine(Ref<GameObject> target, bool value, float delay) {
    if (!target) co_return;
    // A tray button for a kind already worn stays as it is.
    if (InputTunnel* button = target->GetComponent<InputTunnel>()) {
        const std::optional<EGearSpots> spot = SpotOf(button->methodValue);
        if (spot && scareCrow && scareCrow->HasItem(EnumEx::ToString(*spot))) co_return;
    }
    if (delay > 0) co_await Wait::Seconds(delay);
    if (target) target->SetActive(value);
}

void ScareController::CountDownAdmire() {
    const int before = nextAdmireCountdown--;
    if (before > 1) return;
    const bool bird1Reacted = PlayReaction(true, lastBirdFirstReacted);
    lastBirdFirstReacted = !bird1Reacted;
    nextAdmireCountdown = admireItemRange.Random();
}

bool ScareController::PlayReaction(bool nextIsIdle, std::optional<bool> playBird1) {
    const bool bird1 = playBird1 ? *playBird1 : Random::Range(0.0f, 1.0f) <= 0.5f;
    const auto& voice = bird1 ? bird1AdmireAudios : bird2AdmireAudios;
    const auto& animator = bird1 ? bird1Animator : bird2Animator;
    if (voice) voice->Play();
    if (animator) animator->Play(nextIsIdle ? "ReactionToIdle" : "Reaction", 0, 0);
    return bird1;
}

// --- painting --------------------------------------------------------------------------------

void ScareController::ShowPainter() {
    if (isScareActive) return;
    SpritePainter* head = nullptr;
    for (const auto& painter : headPainters)
        if (painter && painter->gameObject()->activeInHierarchy()) {
            head = painter.get();
            break;
        }
    if (!head) {
        Log::Error("Failed to find active head painter!");
        return;
    }
    Complete(EHelp::ChangeGear);
    Complete(EHelp::TapCrayon);
    if (normalMode) normalMode->SetActive(false);
    if (painterOpenObject) painterOpenObject->Hide();
    if (painterMode) painterMode->Show(head);
    if (painterOpenObject) painterOpenObject->gameObject()->SetActive(false);
    if (groupInventories) groupInventories->HideAll();
    // The hidden tray is no longer open: its button must open it again.
    activeInventory = nullptr;
}

void ScareController::HidePainter() {
    if (painterOpenObject) painterOpenObject->Show(true);
    if (normalMode) normalMode->SetActive(true);
    Complete(EHelp::TapPaintBack);
    const bool painted = painterMode && painterMode->Hide();
    if (painted && scareCrow && scareCrow->HasOneOfEachItem()) DoScare();
}

// --- the scare -------------------------------------------------------------------------------

void ScareController::DoScare() {
    if (isScareActive) return;
    StartRoutine(ScareRoutine());
}

Routine ScareController::ScareRoutine() {
    isScareActive = true;
    if (painterOpenObject) painterOpenObject->Hide();
    if (groupInventories) groupInventories->HideAll();
    activeInventory = nullptr;
    co_await Wait::Seconds(1);

    if (scareCrow) scareCrow->PlayPreScare();
    const bool bird1 = PlayReaction(false);
    co_await Wait::Seconds(0.5f);
    PlayReaction(false, !bird1);
    co_await Wait::Seconds(1.2f);

    Ref<ScareSet> show = scareSets.Fetch(true);
    if (show) co_await show->PlayRoutine([this] { return OnScareStep(); });

    Complete(EHelp::Scare);
    co_await Wait::Seconds(scareDelayRange.Random());
    Ref<ScareController> self = this;
    if (scareCrow)
        scareCrow->Undress([self] {
            if (self) self->OnUndressed();
        });
    else
        OnUndressed();
}

bool ScareController::OnScareStep() {
    if (!InputManager::TouchUp()) return false;
    if (helpController.isHelping())
        helpController.StopHelp();
    else
        helpController.ResetTime();
    return true;
}

void ScareController::OnUndressed() {
    isScareActive = false;
    for (const auto& bird : {bird1Animator, bird2Animator})
        if (bird) bird->Play("DanceToIdle", 0, 0);
    if (gameStartActivateObject) gameStartActivateObject->SetActive(true);
    if (painterMode) painterMode->Cleanup();
    for (ScareAudioMapping& mapping : scareAudioMappings) mapping.isPlayed = false;
    for (const auto& object : activators)
        if (object) object->SetActive(false);
    // The show may have left the scarecrow mid-move: it stands at rest for the next round.
    if (scareCrow) scareCrow->PlayIdle();
}

// --- hints -----------------------------------------------------------------------------------

bool ScareController::IsHelpImportant(int key) { return static_cast<EHelp>(key) == EHelp::Scare; }

bool ScareController::CanRunHelp(int key) {
    if (!GameController::CanRunHelp(key)) return false;
    const bool normal = IsNormalModeShown();
    const bool painter = IsPainterShown();
    switch (static_cast<EHelp>(key)) {
        case EHelp::Head:
            return normal && ActiveInHierarchy(helpHead);
        case EHelp::DragHead:
            return normal && activeInventory;
        case EHelp::Hat:
            return normal && ActiveInHierarchy(helpHat);
        case EHelp::Top:
            return normal && ActiveInHierarchy(helpTop);
        case EHelp::Bottom:
            return normal && ActiveInHierarchy(helpBottom);
        case EHelp::ChangeGear:
            // It taps the hat button, so that button must be on screen.
            return normal && OpenSpot() != EGearSpots::Hat && ActiveInHierarchy(helpHat);
        case EHelp::TapCrayon:
            return normal && painterOpenObject && painterOpenObject->gameObject()->activeInHierarchy();
        case EHelp::SelectColor:
        case EHelp::TapPaintBack:
            return painter;
        case EHelp::PaintHead:
            return painter && painterMode->hasSelectedColor();
        case EHelp::Scare:
            return isScareActive;
    }
    return false;
}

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

void ScareController::DumpState(nlohmann::json& out) const {
    GameController::DumpState(out);
    out["isScareActive"] = isScareActive;
    out["activeInventory"] = activeInventory ? activeInventory->name() : "";
    out["nextAdmireCountdown"] = nextAdmireCountdown;
    out["lastBirdFirstReacted"] = lastBirdFirstReacted;
    out["isFirstPainterOpen"] = isFirstPainterOpen;
}
