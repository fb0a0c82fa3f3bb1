/*
 * Keeps the one carried nut under the finger, from drawer or touch to release. SpawnNut and
 * OnNutSelect both fill the same nut reference, Update moves that nut and empties the reference on
 * touch-up, and the answer from OnPlace decides whether the nut stays in the scene or is
 * destroyed.
 */
#include "minigames/garage/GarageNutHandler.h"

#include "input/InputManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

using namespace engine;

void GarageNutHandler::Awake() {
    InputSelector<GarageNut>::OnSelect.Add(this, [this](GarageNut* n) { OnNutSelect(n); });
}

void GarageNutHandler::OnDestroy() { InputSelector<GarageNut>::OnSelect.Remove(this); }

GarageNut* GarageNutHandler::SpawnNut(const GarageNut* nutTemplate) {
    if (!nutTemplate) return nullptr;
    GameObject* copy = Instantiate(nutTemplate->gameObject(), spawnParent ? spawnParent.get() : gameObject());
    copy->SetName(nutTemplate->gameObject()->name());
    copy->SetActive(true);
    // Set before PlayAudio, which reads isSmall from the carried nut to pick its sound.
    nut = copy->GetComponent<GarageNut>();
    copy->transform()->SetPosition(InputManager::GetWorldPosition() + Vector3{0, 0, carryDepth});
    PlayAudio(false);
    OnInteract.Raise();
    return nut.get();
}

void GarageNutHandler::OnNutSelect(GarageNut* selected) {
    // A touch while a nut is carried is ignored, so the carried one is not dropped unjudged.
    if (nut || !selected) return;
    nut = selected;
    PlayAudio(false);
}

void GarageNutHandler::Update() {
    if (!nut) return;
    // Also on the release frame, so the nut is judged where the finger let go.
    nut->transform()->SetPosition(InputManager::GetWorldPosition() + Vector3{0, 0, carryDepth});
    if (InputManager::TouchUp()) {
        GarageNut* released = nut.get();
        // Emptied before OnPlace is asked, so listeners already find the handler free.
        nut = nullptr;
        if (OnPlace.HasListeners() && OnPlace.Ask(false, released)) {
            nut = released;  // for the drop sound's size
            PlayAudio(true);
            nut = nullptr;
        } else {
            released->gameObject()->SetActive(false);
            Destroy(released->gameObject());
        }
    }
}

void GarageNutHandler::PlayAudio(bool isDrop) {
    const bool small = nut && nut->isSmall;
    AudioSource* source = isDrop ? (small ? audioDropSmall.get() : audioDrop.get())
                                 : (small ? audioDragSmall.get() : audioDrag.get());
    if (source) source->Play();
}
