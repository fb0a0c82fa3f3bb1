#include "minigames/garage/GarageController.h"

#include <cmath>
#include <limits>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "input/InputManager.h"
#include "services/effects/InteractionFeedback.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/tween/Tweens.h"
#include "services/audio/AudioHelpers.h"
#include "services/hints/Helper.h"
#include "utilities/ExtensionMethods.h"

using namespace engine;
using EHelp = GarageController::EHelp;

namespace {

float ClipLength(const Ref<AudioSource>& source) { return source && source->clip ? source->clip->length() : 0; }

}  // namespace

void GarageController::Awake() {
    GameController::Awake();
    if (bodySelection) bodySelection->gameObject()->SetActive(false);
    if (shadow) shadow->gameObject()->SetActive(false);
    Ref<GarageController> self = this;
    if (bodySelection) bodySelection->OnTapped.Add(this, [this](GarageBody* body) { OnBodySelected(body); });
    if (hook) hook->OnTapped.Add(this, [this] { OnHookTapped(); });
    if (character) {
        character->OnPickup = [self](CharacterDraggable* c) { return self && self->OnCharacterPickup(c); };
        character->OnDrop = [self](CharacterDraggable* c) { return self && self->OnCharacterDrop(c); };
    }
    if (wrench) {
        wrench->OnSelect = [self](GarageWrench*) { return !self || self->OnWrenchSelect(); };
        wrench->OnDrop = [self](GarageWrench* w) { return !self || self->OnWrenchDrop(w); };
        wrench->OnAttach.Add(this, [this](bool attached) { OnWrenchAttach(attached); });
        wrench->OnRotate.Add(this, [this] { OnWrenchRotate(); });
    }
    if (oilCan) {
        oilCan->OnSelect = [self](GarageOil*) { return !self || self->OnOilSelect(); };
        oilCan->OnRefresh = [self](GarageOil*) { return !self || self->OnOilMove(); };
    }
    if (oilParticleTrigger) {
        oilParticleTrigger->OnTrigger = [self](GameObject* hit, int count) {
            if (self) self->OnOilTrigger(hit, count);
        };
        oilParticleTrigger->OnTriggerCheck = [self](GameObject* hit) { return self && self->OnOilTriggerCheck(hit); };
    }
    if (groundCollisionNotifier)
        groundCollisionNotifier->RegisterOnEnter(this, [this](const Collision2D& c) { OnCarHitGround(c); });
    InputSelector<ColorSelect>::OnSelect.Add(this, [this](ColorSelect* c) { OnPaintSelect(c); });
    GarageNutHandler::OnInteract.Add(this, [this] { OnDrawerInteract(); });
    GarageNutHandler::OnPlace.Add(this, [this](GarageNut* nut) { return OnDrawerNutPlace(nut); });
    InventoryItem::OnItemSelect.Add(this, [this](InventoryItem* item) { OnWheelSelect(item); });
    InventoryItem::OnItemReturn.Add(this, [this](InventoryItem* item) { OnWheelUse(item); });
    GarageDrawer::OnStateChange.Add(this, [this](GarageDrawer* d, bool open) { OnDrawerState(d, open); });
    // The hook waits above the workshop, where the scene's slide-in would show it hanging in
    // the bare band over the backdrop: it appears when the game starts.
    if (hook) hook->gameObject()->SetActive(false);
    admireIntQueue.SetupFrom({0, 1, 2});
    ResetAdmire();
}

void GarageController::OnDestroy() {
    GameController::OnDestroy();
    GarageNutHandler::OnInteract.Remove(this);
    GarageNutHandler::OnPlace.Remove(this);
    InputSelector<ColorSelect>::OnSelect.Remove(this);
    InventoryItem::OnItemSelect.Remove(this);
    InventoryItem::OnItemReturn.Remove(this);
    GarageDrawer::OnStateChange.Remove(this);
    if (groundCollisionNotifier) groundCollisionNotifier->UnregisterOnEnter(this);
}

void GarageController::OnGameStart() {
    // The welcome comes once the workshop is on screen.
    AudioHelpers::PlayIfSet(audios.intro);
    if (hook) {
        hook->gameObject()->SetActive(true);
        hook->RefreshStartPosition();
    }
    if (character) {
        character->RefreshStartPosition();
        characterOffscreenPosition = character->transform()->localPosition();
    }
    ShowBodySelection();
}

bool GarageController::RunGame() {
    if (activeColor) UpdatePaint();
    return GameController::RunGame();
}

std::vector<int> GarageController::GetHelpKeys() {
    return HelpKeys({EHelp::ChooseVehicle, EHelp::PaintSelect, EHelp::PaintApply, EHelp::Tire, EHelp::Oil,
                     EHelp::DrawerOpen, EHelp::DragNut, EHelp::WrenchDrag, EHelp::WrenchRotate, EHelp::Bird});
}

// --- body panel and reset ------------------------------------------------------------------

void GarageController::ShowBodySelection() {
    if (isBodySelectionActive || !bodySelection) return;
    if (character) {
        character->SetEnabled(false);
        // Not to be picked up now, but a tap still gets its chirp and hop.
        if (auto* feedback = character->GetComponent<InteractionFeedback>()) feedback->SetEnabled(true);
    }
    if (tires) tires->SetEnabled(false);
    bodySelection->gameObject()->SetActive(true);
    Ref<GarageController> self = this;
    bodySelection->Show([self] {
        if (self) self->isBodySelectionActive = true;
    });
}

void GarageController::HideBodySelection() {
    if (!isBodySelectionActive || !bodySelection) return;
    if (character) character->SetEnabled(true);
    if (tires) tires->SetEnabled(true);
    isBodySelectionActive = false;
    Ref<GameObject> panel = bodySelection->gameObject();
    bodySelection->Hide([panel] {
        if (panel) panel->SetActive(false);
    });
}

void GarageController::Reset(bool hideBodySelection) {
    DeselectPaint();
    SendWrenchHome();
    if (hook) hook->SetEnabled(true);
    if (hideBodySelection) HideBodySelection();
}

void GarageController::SendWrenchHome() {
    // A wrench resting at home has nowhere to go: no flight, no return sound.
    if (wrench && !wrench->IsHome()) wrench->Return(false);
}

void GarageController::DeselectPaint() {
    if (activeColor) Complete(EHelp::PaintApply);
    activeColor = nullptr;
    if (colorSelectGroup) colorSelectGroup->DeselectAll();
    if (audios.paintApply) audios.paintApply->Stop();
}

// --- bodies ----------------------------------------------------------------------------------

void GarageController::OnBodySelected(GarageBody* body) {
    if (!isBodySelectionActive || !body) return;
    Reset(true);
    Complete(EHelp::ChooseVehicle);
    if (activeBody)
        StartRoutine(SwitchBody(body));
    else
        SpawnNewBody(body);
}

void GarageController::SpawnNewBody(GarageBody* bodyTemplate) {
    if (!bodyTemplate) return;
    if (activeBody) {
        activeBody->gameObject()->SetActive(false);
        Destroy(activeBody->gameObject());
        activeBody = nullptr;
    }
    GameObject* copy = Instantiate(bodyTemplate->gameObject(), workshop ? workshop.get() : nullptr);
    copy->SetName(bodyTemplate->gameObject()->name());
    copy->SetActive(true);
    activeBody = copy->GetComponent<GarageBody>();
    if (hook) hook->AudioPlayHookInteraction(true);

    nuts.clear();
    if (shadow) {
        shadow->SetTarget(copy->transform());
        shadow->gameObject()->SetActive(true);
    }
    hasPainted = false;
    meshPainter = nullptr;
    SendWrenchHome();

    AttachHook(true);
    MoveBodyDown();
    ShowCharacter();
}

void GarageController::AttachHook(bool moveUp) {
    if (!activeBody || !hook || !hook->GetAnchor()) return;
    if (moveUp) hook->MoveUpInstant(activeBody->height());
    activeBody->Attach(hook->GetAnchor()->transform());
}

void GarageController::MoveBodyDown() {
    if (!activeBody || !hook || !hook->GetAnchor() || !dropNode) return;
    if (activeBody->UseHookFront()) hook->ShowFrontHook(true);
    const float anchorY = hook->GetAnchor()->transform()->position().y;
    const float distance = std::abs(anchorY - dropNode->position().y) - 0.75f * activeBody->height();
    Ref<GarageController> self = this;
    hook->MoveDown(distance, false, 0.5f, [self] {
        if (!self) return;
        self->ReleaseActiveBody();
        if (self->hook) self->hook->MoveUp(-5.0f, true, 0.5f, nullptr);
    });
}

void GarageController::ReleaseActiveBody() {
    if (!activeBody) return;
    const bool wasHanging = activeBody->IsAttached();
    activeBody->Release(workshop ? workshop.get() : nullptr);
    if (hook && wasHanging) hook->AudioPlayHookInteraction(false);
    meshPainter = activeBody->painter();
}

void GarageController::SendHookUpEmpty() {
    if (hook) hook->MoveUp(-5.0f, true, 0.0f, nullptr);
}

void GarageController::ShowCharacter() {
    if (!character) return;
    Transform* t = character->transform();
    if (t->localPosition().magnitude() <= 0.1f) return;
    if (CharacterAnimator* animator = character->Animator()) animator->PlayAnimation(CharacterAnimator::EAnimation::Walk, 1);
    Ref<CharacterDraggable> driver = character;
    tween::MoveLocal(t, Vector3{}, 0.5f)->SetEase(Ease::OutSine)->OnComplete([driver] {
        if (!driver) return;
        driver->RefreshStartPosition();
        if (CharacterAnimator* animator = driver->Animator()) animator->PlayAnimation(CharacterAnimator::EAnimation::Idle, 1);
    });
}

Routine GarageController::SwitchBody(Ref<GarageBody> bodyTemplate) {
    isSwitchingBody = true;
    if (!activeBody || !hook) {
        isSwitchingBody = false;
        SpawnNewBody(bodyTemplate.get());
        co_return;
    }
    // The waits capture nothing that needs destroying: the compiler may destroy a co_await's
    // temporaries twice.
    Ref<GarageController> self = this;
    hookArrived_ = false;
    hook->MoveDown(activeBody->GetAnchorPoint(), 0, true, 0, [self] {
        if (self) self->hookArrived_ = true;
    });
    co_await Wait::Until([this] { return hookArrived_; });

    if (activeBody) {
        if (activeBody->UseHookFront()) hook->ShowFrontHook(true);
        hook->AudioPlayHookInteraction(true);
        AttachHook(false);
        meshPainter = nullptr;
        hookArrived_ = false;
        hook->MoveUp(activeBody->height(), false, 0.5f, [self] {
            if (self) self->hookArrived_ = true;
        });
        co_await Wait::Until([this] { return hookArrived_; });
    }
    co_await Wait::Seconds(0.25f);
    isSwitchingBody = false;
    SpawnNewBody(bodyTemplate.get());
}

void GarageController::OnCarHitGround(const Collision2D& collision) {
    if (collision.relativeVelocity.y < -5 && audios.vehicleHitGround && !audios.vehicleHitGround->isPlaying())
        audios.vehicleHitGround->Play();
}

void GarageController::OnHookTapped() {
    Reset(false);
    if (isSwitchingBody) {
        StopAllRoutines();
        isSwitchingBody = false;
        ReleaseActiveBody();
        SendHookUpEmpty();
    } else if (hook && hook->isMoving) {
        ReleaseActiveBody();
        SendHookUpEmpty();
    } else if (!isBodySelectionActive) {
        ShowBodySelection();
    } else if (activeBody) {
        HideBodySelection();
    }
}

// --- painting --------------------------------------------------------------------------------

void GarageController::OnPaintSelect(ColorSelect* color) {
    if (!activeBody) return;
    SendWrenchHome();
    AudioHelpers::PlayIfSet(audios.paintSelect);
    Complete(EHelp::PaintSelect);
    if (color == activeColor.get())
        DeselectPaint();
    else
        activeColor = color;
    lastPaintPosition.reset();
}

void GarageController::UpdatePaint() {
    if (!meshPainter || !activeColor) return;
    // Strokes join the points of one touch only: a new touch starts a new stroke.
    if (!InputManager::TouchDown() && !InputManager::TouchHold()) {
        lastPaintPosition.reset();
        isPainting = false;
        return;
    }
    const Vector3 position = InputManager::GetWorldPosition();
    if (lastPaintPosition) {
        isPainting = meshPainter->ApplyColor(*lastPaintPosition, position, paintRadius, activeColor->GetColor(), true);
        if (isPainting) {
            if (audios.paintApply && !audios.paintApply->isPlaying()) {
                Ref<GarageController> self = this;
                StartRoutine(AudioHelpers::FadeRoutine(audios.paintApply.get(), paintSoundAliveTime,
                                                       [self] { return self && self->isPainting; }, false));
            }
            hasPainted = true;
            StepAdmire(Time::deltaTime());
            Complete(EHelp::PaintApply);
        }
    }
    lastPaintPosition = position;
}

// --- tyres -----------------------------------------------------------------------------------

void GarageController::OnWheelSelect(InventoryItem*) {
    AudioHelpers::PlayIfSet(audios.tireDrag);
    ResetForTool();
}

void GarageController::OnWheelUse(InventoryItem* item) {
    AudioHelpers::PlayIfSet(audios.tireDrop);
    if (!activeBody) return;
    activeBody->ChangeWheelSprite(InputManager::GetWorldPosition(), wheelDropRadius, item);
    Complete(EHelp::Tire);
    StepAdmire(0.25f);
}

// --- drawers and nuts ------------------------------------------------------------------------

void GarageController::OnDrawerInteract() { ResetForTool(); }

void GarageController::OnDrawerState(GarageDrawer* drawer, bool isOpen) {
    if (isOpen) {
        Complete(EHelp::DrawerOpen);
        selectedDrawer = drawer;
    } else {
        selectedDrawer = nullptr;
    }
}

bool GarageController::OnDrawerNutPlace(GarageNut* nut) {
    if (!nut) return false;
    auto known = std::find_if(nuts.begin(), nuts.end(), [nut](const Ref<GarageNut>& n) { return n.get() == nut; });
    if (activeBody && activeBody->IsPointOnFrame(nut->transform()->position(), true)) {
        if (known == nuts.end()) {
            nut->transform()->SetParent(activeBody->transform(), true);
            nuts.emplace_back(nut);
            StepAdmire(0.1f);
        }
        Complete(EHelp::DragNut);
        return true;
    }
    if (known != nuts.end()) nuts.erase(known);
    return false;
}

// --- oil -------------------------------------------------------------------------------------

bool GarageController::OnOilSelect() {
    ResetForTool();
    return true;
}

bool GarageController::OnOilMove() {
    if (!oilCan) return true;
    const float spoutY = oilCan->GetInteractionPosition(false).y;
    if (spoutY <= oilToWheelHighestY && !oilCan->isRotated()) {
        oilCan->DripOil();
        Complete(EHelp::Oil);
    } else if (oilCan->isRotated() && spoutY > oilToWheelHighestY && !oilCan->isResetting()) {
        oilCan->ResetDrip();
    }
    return true;
}

bool GarageController::OnOilTriggerCheck(GameObject* hit) { return hit && hit->GetComponent<GarageWheel>(); }

void GarageController::OnOilTrigger(GameObject* hit, int) {
    GarageWheel* wheel = hit ? hit->GetComponent<GarageWheel>() : nullptr;
    if (!activeBody || !wheel) return;
    if (activeBody->DoWheelEffect(wheel, 0)) {
        AudioHelpers::PlayIfSet(audios.oilUse);
        StepAdmire(0.25f);
    }
}

// --- wrench ----------------------------------------------------------------------------------

bool GarageController::OnWrenchSelect() {
    ResetForTool();
    return true;
}

bool GarageController::OnWrenchDrop(GarageWrench* droppedWrench) {
    if (isSwitchingBody || !activeBody || !droppedWrench) return true;
    const Vector3 pivot = droppedWrench->GetPivotPoint();
    const float limit = wrenchNutMaxDistance * wrenchNutMaxDistance;
    GarageNut* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (const auto& nut : nuts) {
        if (!nut) continue;
        const float d = (nut->transform()->position() - pivot).sqrMagnitude();
        if (d <= limit && d < bestDistance) {
            best = nut.get();
            bestDistance = d;
        }
    }
    if (!best) return true;
    droppedWrench->AttachTo(best->transform());
    return false;
}

void GarageController::OnWrenchAttach(bool) {
    Complete(EHelp::WrenchDrag);
    if (wrench) wrench->OnAttach.Remove(this);
}

void GarageController::OnWrenchRotate() {
    Complete(EHelp::WrenchRotate);
    if (wrench) wrench->OnRotate.Remove(this);
}

// --- driver ----------------------------------------------------------------------------------

bool GarageController::OnCharacterPickup(CharacterDraggable*) {
    if (!activeBody || activeBody->IsAttached() || isSwitchingBody) return false;
    Reset(true);
    return true;
}

bool GarageController::OnCharacterDrop(CharacterDraggable* driver) {
    if (!activeBody || !driver) return false;
    Collider2D* collider = driver->collider2D() ? driver->collider2D() : driver->GetComponent<Collider2D>();
    if (!collider || !ExtensionMethods::Intersects2D(activeBody->GetEntranceBounds(), collider->bounds())) return false;
    Complete(EHelp::Bird);
    StartRoutine(DriveCarRoutine(driver));
    return true;
}

Routine GarageController::DriveCarRoutine(Ref<CharacterDraggable> driver) {
    isDrivingAway = true;
    if (driver) {
        driver->transform()->SetLocalPosition(characterOffscreenPosition);
        driver->transform()->SetLocalRotation(Quaternion::identity());
    }
    SendWrenchHome();
    if (hook) hook->SetEnabled(false);
    Ref<GarageBody> body = activeBody;
    activeBody = nullptr;
    meshPainter = nullptr;
    if (body) body->ShowDriver();
    AudioHelpers::PlayIfSet(audios.doorOpen);
    const float door = ClipLength(audios.doorOpen);
    co_await Wait::Seconds(0.8f * door);
    AudioHelpers::PlayIfSet(audios.engine);
    co_await Wait::Seconds(0.2f * door);
    // As in SwitchBody, the wait captures only what needs no destroying.
    Ref<GarageController> self = this;
    driveDone_ = false;
    if (body)
        body->DriveOffScreen([self] {
            if (self) self->driveDone_ = true;
        });
    co_await Wait::Until([this, &body] { return driveDone_ || !body; });
    if (audios.engine) audios.engine->Stop();
    if (body) Destroy(body->gameObject());
    if (shadow) shadow->gameObject()->SetActive(false);
    OnVehicleDriveDone();
}

void GarageController::OnVehicleDriveDone() {
    isDrivingAway = false;
    Reset(true);
    ShowBodySelection();
}

// --- onlooker --------------------------------------------------------------------------------

void GarageController::ResetAdmire() { nextAdmireTimer = admireTimeRange.Random(); }

void GarageController::StepAdmire(float step) {
    nextAdmireTimer -= step;
    if (nextAdmireTimer > 0) return;
    if (audios.admire) audios.admire->Play();
    if (admireAnimations) admireAnimations->PlayAnimation(fmt::format("React{0}", admireIntQueue.Fetch(true)), 1);
    ResetAdmire();
}

// --- hints -----------------------------------------------------------------------------------

bool GarageController::IsHelpImportant(int key) {
    const auto k = static_cast<EHelp>(key);
    return k == EHelp::ChooseVehicle || k == EHelp::Bird;
}

bool GarageController::CanRunHelp(int key) {
    const auto k = static_cast<EHelp>(key);
    if (k == EHelp::ChooseVehicle) return isBodySelectionActive;
    if (!activeBody || (hook && hook->isMoving) || isBodySelectionActive || isSwitchingBody || isDrivingAway) return false;
    switch (k) {
        // Painting is shown once a colour is in hand; until then the palette hint asks for one.
        case EHelp::PaintApply:
            return static_cast<bool>(activeColor);
        case EHelp::Oil:
            return activeBody->GetWheelThatHasAudio() != nullptr;
        case EHelp::DragNut:
            return static_cast<bool>(selectedDrawer);
        case EHelp::WrenchDrag:
            return !nuts.empty();
        case EHelp::WrenchRotate:
            return wrench && wrench->isAttached();
        case EHelp::Bird:
            return activeBody->HasAllWheelsSprite() && hasPainted;
        default:
            return true;
    }
}

float GarageController::PreStartHelp(int key, int count) {
    return GameController::PreStartHelp(key, count) + (static_cast<EHelp>(key) == EHelp::Bird ? 5.0f : 0.0f);
}

bool GarageController::StartHelp(int key) {
    auto tap = [this](Vector3 at) {
        Helper::DisplayIndicator({.at = at, .onExpire = ExpireHelpCallback()});
    };
    auto drag = [this](Vector3 from, Vector3 to) {
        Helper::DisplayIndicator({.type = TapIndicator::EType::Drag,
                                  .at = from,
                                  .to = to,
                                  .onExpire = ExpireHelpCallback()});
    };
    auto bodyCentre = [this] {
        return activeBody && activeBody->collider2D() ? activeBody->collider2D()->bounds().center : Vector3{};
    };
    switch (static_cast<EHelp>(key)) {
        case EHelp::ChooseVehicle: {
            if (!bodySelection) break;
            std::vector<GarageBodyItem*> entries;
            for (const auto& item : bodySelection->GetItems())
                if (item) entries.push_back(item.get());
            if (GarageBodyItem* item = ExtensionMethods::RandomElement(entries)) tap(item->transform()->position());
            break;
        }
        case EHelp::PaintSelect:
            if (helpPaint) tap(helpPaint->position());
            break;
        case EHelp::PaintApply: {
            const Vector3 c = bodyCentre();
            drag(c + Vector3{-1, 1, 0}, c + Vector3{1, -1, 0});
            break;
        }
        case EHelp::Tire: {
            std::vector<InventoryGroupItem*> slots;
            if (tires)
                for (const auto& slot : tires->availableItems)
                    if (slot) slots.push_back(slot.get());
            InventoryGroupItem* slot = ExtensionMethods::RandomElement(slots);
            // From the tyre's upper half: the shelf stands at the screen's foot and the whole hand
            // stays in sight.
            if (slot && activeBody && activeBody->wheels.size() > 1)
                drag(slot->transform()->position() + Vector3{0, 0.35f, 0}, activeBody->GetWheel(1)->transform()->position());
            break;
        }
        case EHelp::Oil: {
            GarageWheel* wheel = activeBody ? activeBody->GetWheelThatHasAudio() : nullptr;
            if (wheel && oilCan)
                drag(oilCan->transform()->position(),
                     {wheel->transform()->position().x - 0.5f * oilCan->GetInteractionPosition(true).x,
                      oilToWheelHighestY - 1, 0});
            break;
        }
        case EHelp::DrawerOpen:
            if (helpDrawer) tap(helpDrawer->position());
            break;
        case EHelp::DragNut:
            if (selectedDrawer) drag(selectedDrawer->transform()->position() + Vector3{0, 0.75f, 0}, bodyCentre());
            break;
        case EHelp::WrenchDrag: {
            std::vector<GarageNut*> placed;
            for (const auto& nut : nuts)
                if (nut) placed.push_back(nut.get());
            GarageNut* nut = ExtensionMethods::RandomElement(placed);
            if (nut && wrench) drag(wrench->transform()->position(), nut->transform()->position());
            break;
        }
        case EHelp::WrenchRotate:
            if (wrench && wrench->attachedToNut) {
                const Vector3 centre = wrench->attachedToNut->position();
                const Vector3 right = wrench->transform()->rotation() * Vector3{1, 0, 0};
                Helper::DisplayIndicatorRotate(centre, centre + right * 1.5f, 360, 120, 1, ExpireHelpCallback());
            }
            break;
        case EHelp::Bird:
            if (helpBird && activeBody) drag(helpBird->position(), activeBody->GetEntranceBounds().center);
            break;
    }
    return true;
}

void GarageController::DumpState(nlohmann::json& out) const {
    GameController::DumpState(out);
    out["isBodySelectionActive"] = isBodySelectionActive;
    out["isSwitchingBody"] = isSwitchingBody;
    out["isDrivingAway"] = isDrivingAway;
    out["activeBody"] = activeBody ? activeBody->gameObject()->name() : "";
    out["activeColor"] = static_cast<bool>(activeColor);
    out["hasPainted"] = hasPainted;
    out["nuts"] = nuts.size();
    out["selectedDrawer"] = static_cast<bool>(selectedDrawer);
}
