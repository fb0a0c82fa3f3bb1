#pragma once
// InventoryGroup: one section of a tray. Owns its icons, decides when a drag leaves the tray,
// creates the world item, counts the copies of each icon that are out and fades or hides icons
// that are used up.
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "services/inventory/InventoryGroupItem.h"
#include "services/inventory/InventoryItem.h"
#include "utilities/CachedComponent.h"

class InventoryGroup : public CachedComponent<> {
public:
    enum class EReleaseType { Any = 0, Vertical = 1, Horizontal = 2 };
    enum class ESpawnType { HideItem = 0, FadeItem = 1 };

    // A drag left the tray and created an item.
    static inline engine::Event<InventoryItem*> OnItemSpawned;
    // An item went back to its icon.
    static inline engine::Event<InventoryItem*, InventoryGroupItem*> OnItemReturned;
    // An item was accepted by the game.
    static inline engine::Event<InventoryItem*> OnItemInUse;

    bool controlLayout = true;
    float itemOffset = 10;
    float padding = 20;
    EReleaseType dragReleaseType = EReleaseType::Any;
    float dragReleaseLength = 2;
    float dragStickyLength = 0.25f;
    float outsideCheck = 0.2f;
    std::vector<engine::Ref<InventoryGroupItem>> availableItems;
    bool refreshVisualOnEnable = true;
    bool refreshVisualOnDisable = false;
    bool refreshVisualsInstant = true;
    engine::Ref<engine::Transform> spawnParent;
    ESpawnType spawnType = ESpawnType::FadeItem;
    float spawnFadeAlpha = 0.5f;
    int numSpawnsAvailable = 1;
    bool itemsCanBePickedUp = false;
    std::string dragLayerName = "UI Overlay";

    engine::Vector3 tapPosition;
    // Copies of each icon that are out (spawned and not returned).
    std::vector<std::pair<engine::Ref<InventoryGroupItem>, int>> items;
    engine::Ref<InventoryGroupItem> selectedItem;
    engine::Ref<InventoryItem> spawnedItem;
    std::string spawnedItemLayer;
    float spawnedItemHeight = 0;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnApplicationFocus(bool focused) override;
    void DumpState(nlohmann::json& out) const override;

    // Lays out the icons left to right, scaling down those taller than the group.
    void Initialize(bool useColliderWidth);
    // Creates the item of icon itemIndex; raises nothing and leaves spawnedItem alone.
    InventoryItem* Spawn(int itemIndex, bool forceReleased);
    void UseItem(InventoryItem* item);
    void ReturnItem(InventoryItem* item);
    void ResetSpawnedItemCount();
    void UpdateLayerForItem(InventoryItem* item, bool resetLayer);
    bool IsItemOutside(const InventoryItem* item) const;

    // Copies of icon that are out; null when it has none recorded.
    int* CountOf(const InventoryGroupItem* icon);

private:
    InventoryItem* SpawnFrom(InventoryGroupItem* icon, bool forceReleased);
    void UpdateVisualsForItem(InventoryGroupItem* icon, bool active, bool instant);
    bool ShouldRelease(engine::Vector3 p) const;
};
