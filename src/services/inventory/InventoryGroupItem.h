#pragma once
// InventoryGroupItem: one icon of a tray group; names the item template it spawns.
// InventoryGroupVariationItem shows another variant each time it is enabled, every variant once
// before any comes again.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/RectTransform.h"
#include "platform/ui/Image.h"
#include "services/inventory/InventoryItem.h"
#include "services/queues/UniqueQueueObject.h"

class InventoryGroupItem : public engine::Component {
public:
    engine::Ref<InventoryItem> inventoryItem;
    engine::Ref<engine::Image> image;

    // The icon's image: the stored one, else one on the icon or its children, else a new child
    // "Main" with an image.
    virtual engine::Image* GetImage();
    virtual InventoryItem* GetItem() { return inventoryItem.get(); }
    virtual void SetItem(InventoryItem* item) { inventoryItem = item; }
    engine::RectTransform* rectTransform();
};

class InventoryGroupVariationItem : public InventoryGroupItem {
public:
    std::vector<engine::Ref<InventoryItem>> variations;
    UniqueQueueObject<engine::Ref<InventoryItem>> queue;

    void OnEnable() override;

private:
    bool queueBuilt_ = false;
};
