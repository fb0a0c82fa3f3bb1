#pragma once
// Inventory: the tray bar on the canvas. Lays out its groups with separators between them and
// keeps its scroll view still while an item is out. The static operations act on every enabled
// tray.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "services/inventory/InventoryGroup.h"

class Inventory : public engine::Component {
public:
    static inline std::vector<engine::Ref<Inventory>> activeInventories;

    bool controlLayout = true;
    float padding = 0;
    float spacing = 0;
    engine::Ref<engine::ScrollRect> scrollRect;
    engine::Ref<engine::GameObject> separatorTemplate;
    engine::Ref<engine::RectTransform> rectTransform;
    engine::Bounds worldBounds;
    std::vector<engine::Ref<InventoryGroup>> allGroups;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Places the groups side by side and sizes the tray and its collider to them.
    void Refresh();

    static bool HasAnyActiveInventory();
    // Throws "No Inventory instance!" when no tray is enabled.
    static void Validate();
    // Destroys every item still held by a finger.
    static void RemoveNonPlacedItems();
    static void RefreshWorldBounds();
    static void ResetAllGroupItemCounts();

private:
    void Leave();
};
