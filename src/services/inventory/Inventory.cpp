/*
 * Lays item groups out in a row inside a tray, sizes the tray to fit, and holds its scrolling
 * while an item is out. Awake gathers the groups and places the separators, then OnEnable
 * positions the groups and enters the tray in the shared list activeInventories; disabling or
 * destroying takes it out again. Bounds and item counts are refreshed through that list, so only
 * for enabled trays.
 */
#include "services/inventory/Inventory.h"

#include <algorithm>
#include <stdexcept>

#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/render/Camera.h"

using namespace engine;

namespace {
float WidthOf(const InventoryGroup* group) {
    auto* rt = dynamic_cast<RectTransform*>(group->transform());
    return rt ? rt->rect().width : 0;
}
}  // namespace

void Inventory::Awake() {
    rectTransform = dynamic_cast<RectTransform*>(transform());
    if (!controlLayout) return;
    allGroups.clear();
    for (InventoryGroup* g : gameObject()->GetComponentsInChildren<InventoryGroup>(true)) allGroups.push_back(g);
    if (!separatorTemplate) return;
    const float height = rectTransform ? rectTransform->rect().height : 0;
    // Follows the same running x as Refresh, so each separator lands mid-gap. With padding 10,
    // spacing 20 and widths 100 and 50, x becomes 130 and the separator goes to 120, between the
    // first group's end at 110 and the second's start at 130.
    float x = padding;
    for (size_t i = 0; i < allGroups.size(); ++i) {
        if (!allGroups[i]) continue;
        x += WidthOf(allGroups[i].get()) + spacing;
        if (i + 1 == allGroups.size()) break;
        GameObject* separator = Instantiate(separatorTemplate.get(), gameObject());
        separator->transform()->SetLocalPosition({x - spacing * 0.5f, 0, 0});
        if (auto* rt = dynamic_cast<RectTransform*>(separator->transform()))
            rt->SetSizeDelta({rt->sizeDelta().x, height});
    }
}

void Inventory::OnEnable() {
    Refresh();
    if (std::find(activeInventories.begin(), activeInventories.end(), this) == activeInventories.end())
        activeInventories.push_back(this);
    // The events are shared by all trays, so an item spawned from one halts scrolling in every
    // enabled tray; returning or using it resumes them. Registering under this lets Leave remove
    // the handlers, which capture the object.
    InventoryGroup::OnItemSpawned.Add(this, [this](InventoryItem*) {
        if (!scrollRect) return;
        scrollRect->StopMovement();
        scrollRect->SetEnabled(false);
    });
    auto resume = [this] {
        if (scrollRect) scrollRect->SetEnabled(true);
    };
    InventoryGroup::OnItemReturned.Add(this, [resume](InventoryItem*, InventoryGroupItem*) { resume(); });
    InventoryGroup::OnItemInUse.Add(this, [resume](InventoryItem*) { resume(); });
}

void Inventory::OnDisable() { Leave(); }
void Inventory::OnDestroy() { Leave(); }

// Reached from both OnDisable and OnDestroy, so it must bear a second call. Dead references are
// swept out as well.
void Inventory::Leave() {
    InventoryGroup::OnItemSpawned.Remove(this);
    InventoryGroup::OnItemReturned.Remove(this);
    InventoryGroup::OnItemInUse.Remove(this);
    std::erase_if(activeInventories, [this](const Ref<Inventory>& r) { return !r || r.get() == this; });
}

void Inventory::Refresh() {
    if (!controlLayout) return;
    std::vector<InventoryGroup*> groups;
    if (!allGroups.empty()) {
        for (const auto& g : allGroups)
            if (g) groups.push_back(g.get());
    } else {
        for (InventoryGroup* g : gameObject()->GetComponentsInChildren<InventoryGroup>(false))
            if (g->enabled()) groups.push_back(g);
    }
    float x = padding;
    for (InventoryGroup* g : groups) {
        g->transform()->SetLocalPosition({x, 0, -1});
        x += WidthOf(g) + spacing;
    }
    // The loop adds one spacing too many, which gives way to the right padding: with the widths
    // 100 and 50, spacing 20 and padding 10, x ends at 200 and the width is 190.
    const float width = x - spacing + padding;
    const float height = rectTransform ? rectTransform->rect().height : 0;
    if (rectTransform) rectTransform->SetSizeDelta({width, rectTransform->sizeDelta().y});
    if (auto* box = GetComponent<BoxCollider2D>()) {
        box->SetSize({width, height});
        box->SetOffset({width * 0.5f, 0});
    }
}

bool Inventory::HasAnyActiveInventory() {
    return std::any_of(activeInventories.begin(), activeInventories.end(), [](const Ref<Inventory>& r) { return r; });
}

void Inventory::Validate() {
    if (!HasAnyActiveInventory()) throw std::runtime_error("No Inventory instance!");
}

void Inventory::RemoveNonPlacedItems() {
    Validate();
    for (int s = 0; s < SceneManager::sceneCount(); ++s) {
        Scene* scene = SceneManager::GetSceneAt(s);
        if (!scene) continue;
        // Starts at the scene roots, not the trays, so items lying outside a tray are found too.
        for (GameObject* root : scene->GetRootGameObjects())
            for (InventoryItem* item : root->GetComponentsInChildren<InventoryItem>(false))
                if (!item->hasBeenReleased) Destroy(item->gameObject());
    }
}

void Inventory::RefreshWorldBounds() {
    Validate();
    Camera* cam = Camera::main();
    if (!cam) return;
    Vector3 bottomLeft = cam->ViewportToWorldPoint({0, 0, 0});
    for (const auto& tray : activeInventories) {
        if (!tray || !tray->rectTransform) continue;
        Rect r = tray->rectTransform->rect();
        float top = tray->rectTransform->TransformPoint({0, r.y + r.height, 0}).y;
        // The right edge mirrors the left, which relies on a camera centred on x = 0: a left edge
        // at -8 gives a box from -8 to 8. The top is the tray's own upper edge in world space.
        tray->worldBounds.SetMinMax(bottomLeft, {-bottomLeft.x, top, 0});
    }
}

void Inventory::ResetAllGroupItemCounts() {
    for (const auto& tray : activeInventories) {
        if (!tray) continue;
        if (!tray->allGroups.empty()) {
            for (const auto& g : tray->allGroups)
                if (g) g->ResetSpawnedItemCount();
        } else {
            // Inactive groups are included, unlike in Refresh's fallback, so a group hidden now
            // does not keep an old count.
            for (InventoryGroup* g : tray->gameObject()->GetComponentsInChildren<InventoryGroup>(true))
                g->ResetSpawnedItemCount();
        }
    }
}
