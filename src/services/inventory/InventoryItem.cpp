/*
 * Drives an item from the moment it is held until it is placed or sent back. While hasBeenReleased
 * is false, Update moves it with the finger and, on lifting, calls Use or Return; afterwards it
 * only watches for a new touch, which Pickup turns into another drag. Use falls back to Return
 * when the item is refused. In both, the group is told before the item's own sound plays.
 */
#include "services/inventory/InventoryItem.h"

#include <nlohmann/json.hpp>

#include "input/InputManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Image.h"
#include "services/inventory/InventoryGroup.h"

using namespace engine;

// When a group wakes a switched-off copy, this runs with the group set but the item still at the
// origin, so OnItemSelect listeners cannot rely on its position.
void InventoryItem::OnEnable() {
    audioSource = GetComponent<AudioSource>();
    collider2D = GetComponent<Collider2D>();
    lastPosition = transform()->position();
    OnItemSelect.Raise(this);
    OnSelect();
}

void InventoryItem::Update() {
    if (hasBeenReleased) {
        OnReleasedUpdate();
        return;
    }
    if (InputManager::TouchHold()) {
        SetPosition();
    } else if (InputManager::TouchUp()) {
        if (ignoreIsOutside() || !group || group->IsItemOutside(this))
            Use();
        else
            Return();
        hasBeenReleased = true;
    }
}

Vector3 InventoryItem::GetInputWorldPosition() { return InputManager::GetWorldPosition() + positionOffset; }

void InventoryItem::OnReleasedUpdate() {
    if (!group || !group->itemsCanBePickedUp || ignorePickup || !group->enabled() || IsSelectionLocked) return;
    GameObject* go = gameObject();
    bool touched = InputManager::TouchDown(go) || (go->childCount() > 0 && InputManager::TouchDown(go->GetChild(0)));
    if (!touched) return;
    group->UpdateLayerForItem(this, false);
    // Keeps the grabbed point under the finger: an item at x 5 touched at 4.6 gets an offset of
    // 0.4 and sits at 6.4 when the finger reaches 6.
    positionOffset = transform()->position() - InputManager::GetWorldPosition();
    Pickup();
}

void InventoryItem::Use() {
    bool canUse = OnItemCanUse.HasListeners() ? OnItemCanUse.Ask(false, this) : OnCanUse();
    if (!canUse) {
        Return();
        return;
    }
    OnItemUse.Raise(this);
    if (group) group->UseItem(this);
    OnUse();
    // Set last, so listeners of the use events can tell a first placement from a later one.
    hasBeenPlacedOnce = true;
}

void InventoryItem::Setup(InventoryGroup* owner) { group = owner; }

void InventoryItem::SetPosition(std::optional<Vector3> target) {
    Vector3 to = target ? *target : GetInputWorldPosition();
    Vector3 now = transform()->position();
    Vector3 d = to - now;
    if (d.x * d.x + d.y * d.y + d.z * d.z < 1e-10f) return;
    lastPosition = now;
    transform()->SetPosition(to);
    OnPositionUpdate();
}

void InventoryItem::Pickup() {
    hasBeenReleased = false;
    lastPosition = transform()->position();
    if (!ignorePickupParent() && group && group->spawnParent) transform()->SetParent(group->spawnParent.get());
    OnPickup();
    OnItemPickup.Raise(this);
    OnPickedUp.Raise(this);
}

// The object is already marked for destruction when the sound and the event run, so listeners
// should not hold on to the item.
void InventoryItem::Return() {
    // Raised after the group is told, so listeners see the icon's count already restored.
    if (group) group->ReturnItem(this);
    Destroy(gameObject());
    OnReturn();
    OnItemReturn.Raise(this);
}

std::shared_ptr<Sprite> InventoryItem::GetItemSprite() const {
    if (itemSprite) return itemSprite;
    // Inactive children count too, because icons ask switched-off templates for their picture.
    for (SpriteRenderer* r : gameObject()->GetComponentsInChildren<SpriteRenderer>(true))
        if (r->sprite()) return r->sprite();
    for (Image* i : gameObject()->GetComponentsInChildren<Image>(true))
        if (i->sprite()) return i->sprite();
    Log::Error("No item sprite found for item: " + gameObject()->name());
    return nullptr;
}

void InventoryItem::DumpState(nlohmann::json& out) const {
    out["hasBeenReleased"] = hasBeenReleased;
    out["hasBeenPlacedOnce"] = hasBeenPlacedOnce;
    out["ignorePickup"] = ignorePickup;
}
