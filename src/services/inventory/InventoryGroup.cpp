/*
 * Turns a touch on a tray icon into a world item and counts the copies each icon has out. Update
 * remembers the touched icon and, once the drag qualifies, has SpawnFrom raise the count, clone
 * the template and give the clone its group. From then on the item follows the finger itself and
 * reports back through UseItem or ReturnItem. ReturnItem lowers the count but UseItem does not, so
 * a placed item still takes up one of its icon's spawns.
 */
#include "services/inventory/InventoryGroup.h"

#include <cmath>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "input/InputManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/RectTransform.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Image.h"

using namespace engine;

namespace {
constexpr float kFadeSeconds = 0.25f;
}

// The pointer leads into the items vector, so it holds only until an entry is added or the list is
// cleared.
int* InventoryGroup::CountOf(const InventoryGroupItem* icon) {
    for (auto& [key, count] : items)
        if (key.get() == icon) return &count;
    return nullptr;
}

// Redraws the icons from the counts, which survive a disable. With a limit of 2, an icon with two
// copies out shows as used up; a limit of -1 means no limit.
void InventoryGroup::OnEnable() {
    if (!refreshVisualOnEnable) return;
    for (const auto& icon : availableItems) {
        if (!icon) continue;
        int* count = CountOf(icon.get());
        bool usedUp = count && numSpawnsAvailable != -1 && *count >= numSpawnsAvailable;
        UpdateVisualsForItem(icon.get(), !usedUp, refreshVisualsInstant);
    }
}

void InventoryGroup::OnDisable() {
    if (!refreshVisualOnDisable) return;
    for (const auto& icon : availableItems)
        if (icon) UpdateVisualsForItem(icon.get(), false, refreshVisualsInstant);
}

// Works over several frames: a touch selects an icon, later frames wait for the drag to qualify,
// and lifting the finger first drops the selection.
void InventoryGroup::Update() {
    if (!selectedItem) {
        if (!InputManager::TouchDown()) return;
        InventoryGroupItem* hit = nullptr;
        for (const auto& icon : availableItems)
            if (icon && icon->gameObject()->activeInHierarchy() && InputManager::CheckCollision(icon->gameObject())) {
                hit = icon.get();
                break;
            }
        if (!hit) return;
        int* count = CountOf(hit);
        if (numSpawnsAvailable >= 0 && count && *count >= numSpawnsAvailable) return;
        tapPosition = InputManager::GetWorldPosition();
        selectedItem = hit;
        return;
    }
    if (!InputManager::TouchHold()) {
        // A tap, or the tray was scrolled.
        selectedItem = nullptr;
        return;
    }
    if (!ShouldRelease(InputManager::GetWorldPosition())) return;
    InventoryItem* item = SpawnFrom(selectedItem.get(), false);
    // Cleared even when nothing was created, so an icon without a template logs its error once per
    // drag and not on each frame.
    selectedItem = nullptr;
    if (!item) return;
    // Set before the event so that listeners already find the item here.
    spawnedItem = item;
    OnItemSpawned.Raise(item);
}

bool InventoryGroup::ShouldRelease(Vector3 p) const {
    float dx = std::fabs(p.x - tapPosition.x), dy = std::fabs(p.y - tapPosition.y);
    switch (dragReleaseType) {
        case EReleaseType::Any:
            return dx < dragReleaseLength || dy < dragReleaseLength;
        // With the default lengths, a touch that began at (1, 1) releases at (1.5, 1.3): 0.3 up
        // exceeds 0.25, and 0.5 sideways is below 2.
        case EReleaseType::Vertical:
            return p.y > tapPosition.y + dragStickyLength && dx < dragReleaseLength;
        case EReleaseType::Horizontal:
            return p.x > tapPosition.x + dragStickyLength && dy < dragReleaseLength;
    }
    return false;
}

void InventoryGroup::OnApplicationFocus(bool focused) {
    if (focused || !spawnedItem) return;
    // Kept in a local because ReturnItem clears spawnedItem. The item's own Return is bypassed, so
    // its return sound and OnItemReturn are left out.
    InventoryItem* item = spawnedItem.get();
    ReturnItem(item);
    // Switched off at once so that a finger lifted in the same frame cannot return it twice.
    item->gameObject()->SetActive(false);
    Destroy(item->gameObject());
}

void InventoryGroup::Initialize(bool useColliderWidth) {
    if (!controlLayout) return;
    auto* rt = dynamic_cast<RectTransform*>(transform());
    float h = rt ? rt->rect().height : 0;
    if (rt) rt->SetSizeDelta({0, rt->sizeDelta().y});

    std::vector<float> halfWidths;
    float sum = 0;
    for (const auto& icon : availableItems) {
        if (!icon) continue;
        RectTransform* imageRect = icon->rectTransform();
        Rect r = imageRect ? imageRect->rect() : Rect{};
        // In a group 100 high, an icon 200 high is scaled by 0.5; one 80 high keeps scale 1.
        float s = r.height > h && r.height > 0 ? h / r.height : 1.0f;
        icon->transform()->SetLocalScale({s, s, 1});
        float w = r.width;
        if (useColliderWidth)
            if (auto* box = icon->GetComponent<BoxCollider2D>()) w = box->size().x;
        // Empty slots add no entry, so the second loop must skip them too for i to match.
        halfWidths.push_back(s * w * 0.5f);
        sum += s * w;
    }
    const int n = static_cast<int>(halfWidths.size());
    if (rt) rt->SetSizeDelta({padding + sum + (n - 2) * itemOffset, rt->sizeDelta().y});

    float x = 0, previousHalf = 0;
    int i = 0;
    for (const auto& icon : availableItems) {
        if (!icon) continue;
        float half = halfWidths[i];
        // Widths of 40 and 60 with an offset of 10 give centres at 20 and 20 + 20 + 10 + 30 = 80.
        x = i == 0 ? half : x + previousHalf + itemOffset + half;
        icon->transform()->SetLocalPosition({x, 0, 0});
        previousHalf = half;
        ++i;
    }
}

InventoryItem* InventoryGroup::Spawn(int itemIndex, bool forceReleased) {
    if (itemIndex < 0 || itemIndex >= static_cast<int>(availableItems.size()))
        throw std::out_of_range("Invalid item index!");
    return SpawnFrom(availableItems[itemIndex].get(), forceReleased);
}

// Returns null with nothing counted when the icon or its template is missing; throws with the
// count restored when the copy has no picture.
InventoryItem* InventoryGroup::SpawnFrom(InventoryGroupItem* icon, bool forceReleased) {
    InventoryItem* source = icon ? icon->GetItem() : nullptr;
    if (!source) {
        Log::Error("No item template for icon: " + (icon ? icon->gameObject()->name() : std::string("none")));
        return nullptr;
    }
    int* count = CountOf(icon);
    if (count)
        ++*count;
    else
        items.emplace_back(icon, 1), count = &items.back().second;
    if (numSpawnsAvailable > 0 && *count == numSpawnsAvailable) UpdateVisualsForItem(icon, false, false);

    GameObject* copy = Instantiate(source->gameObject(), spawnParent ? spawnParent->gameObject() : nullptr);
    // ReturnItem finds the icon by comparing this name with the templates' names, so the copy must
    // keep it.
    copy->SetName(source->gameObject()->name());
    copy->transform()->SetPosition({0, 0, 0});
    copy->transform()->SetRotation(Quaternion::identity());
    InventoryItem* item = copy->GetComponent<InventoryItem>();
    item->Setup(this);
    item->ForceReleasedState(forceReleased);
    // Templates are kept switched off in the scene; the copy wakes once it knows its group.
    if (!copy->activeSelf()) copy->SetActive(true);
    item->SetPosition();
    if (!forceReleased) UpdateLayerForItem(item, false);

    std::shared_ptr<Sprite> picture;
    if (auto* r = copy->GetComponentInChildren<SpriteRenderer>(true); r && r->sprite())
        picture = r->sprite();
    else if (auto* img = copy->GetComponentInChildren<Image>(true); img && img->sprite())
        picture = img->sprite();
    if (!picture) {
        // Nothing is left behind: the copy goes and the icon gets its count back.
        --*count;
        if (numSpawnsAvailable > 0) UpdateVisualsForItem(icon, true, true);
        copy->SetActive(false);
        Destroy(copy);
        throw std::runtime_error("No renderer or image found!");
    }
    spawnedItemHeight = picture->rect().height * 0.5f;
    return item;
}

// Letting go of spawnedItem keeps a later loss of focus from returning an item that is already
// placed.
void InventoryGroup::UseItem(InventoryItem* item) {
    UpdateLayerForItem(item, true);
    if (spawnedItem.get() == item) spawnedItem = nullptr;
    OnItemInUse.Raise(item);
}

// Leaves destroying the item to the caller. Template names should be unique within the group: with
// two alike, the first icon in the list gets the count back.
void InventoryGroup::ReturnItem(InventoryItem* item) {
    const std::string& name = item->gameObject()->name();
    InventoryGroupItem* icon = nullptr;
    for (const auto& candidate : availableItems)
        if (candidate && candidate->GetItem() && candidate->GetItem()->gameObject()->name() == name) {
            icon = candidate.get();
            break;
        }
    if (!icon) throw std::runtime_error("Got inventory item that does not belong to group! Item: " + name);
    int* count = CountOf(icon);
    if (!count) throw std::runtime_error("Internal error, got item in group but outside of item mapping! Item: " + name);
    --*count;
    if (numSpawnsAvailable > 0) UpdateVisualsForItem(icon, true, false);
    if (spawnedItem.get() == item) spawnedItem = nullptr;
    OnItemReturned.Raise(item, icon);
}

// Forgets the copies that are out without touching them. Returning one afterwards throws until its
// icon has spawned again, as there is no count to lower.
void InventoryGroup::ResetSpawnedItemCount() {
    items.clear();
    for (const auto& icon : availableItems)
        if (icon) UpdateVisualsForItem(icon.get(), true, false);
}

void InventoryGroup::UpdateLayerForItem(InventoryItem* item, bool resetLayer) {
    std::vector<SpriteRenderer*> renderers = item->gameObject()->GetComponentsInChildren<SpriteRenderer>(false);
    if (!resetLayer) {
        // One layer name is kept for the whole group, taken from the first renderer and later put
        // back on all of the item's renderers.
        if (!renderers.empty()) spawnedItemLayer = renderers.front()->sortingLayerName();
        for (SpriteRenderer* r : renderers) r->SetSortingLayerName(dragLayerName);
        return;
    }
    if (spawnedItemLayer.empty()) return;  // nothing was remembered: leave the item's own layer
    for (SpriteRenderer* r : renderers) r->SetSortingLayerName(spawnedItemLayer);
}

// With the default limit of 0.2, a viewport height of 0.25 is outside and 0.15 is still over the
// tray. Without a main camera nothing is outside.
bool InventoryGroup::IsItemOutside(const InventoryItem* item) const {
    Camera* cam = Camera::main();
    if (!cam) return false;
    return cam->WorldToViewportPoint(item->transform()->position()).y > outsideCheck;
}

void InventoryGroup::UpdateVisualsForItem(InventoryGroupItem* icon, bool active, bool instant) {
    // A hidden icon also stops taking touches, since Update tests only active ones; instant
    // matters only for fading.
    if (spawnType == ESpawnType::HideItem) {
        icon->gameObject()->SetActive(active);
        return;
    }
    if (Image* img = icon->GetImage()) img->CrossFadeAlpha(active ? 1.0f : spawnFadeAlpha, instant ? 0 : kFadeSeconds, true);
}

void InventoryGroup::DumpState(nlohmann::json& out) const {
    out["selectedItem"] = static_cast<bool>(selectedItem);
    out["spawnedItem"] = static_cast<bool>(spawnedItem);
    nlohmann::json counts = nlohmann::json::object();
    for (const auto& [icon, count] : items)
        if (icon) counts[icon->gameObject()->name()] = count;
    out["items"] = counts;
}
