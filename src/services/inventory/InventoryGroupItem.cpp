/*
 * Finds or creates the image that shows an icon, and lets a variation icon swap both its template
 * and its picture on each enable.
 */
#include "services/inventory/InventoryGroupItem.h"

#include "platform/core/GameObject.h"

using namespace engine;

Image* InventoryGroupItem::GetImage() {
    if (image) return image.get();
    if (Image* own = GetComponent<Image>()) return image = own, own;
    for (Image* i : gameObject()->GetComponentsInChildren<Image>(true))
        if (i->gameObject() != gameObject()) return image = i, i;
    GameObject* main = GameObject::CreateUI("Main");
    main->transform()->SetParent(transform(), false);
    image = main->AddComponent<Image>();
    return image.get();
}

RectTransform* InventoryGroupItem::rectTransform() { return GetImage()->rectTransform(); }

void InventoryGroupVariationItem::OnEnable() {
    // Done once: repeating it would add the current template to the variations again on every
    // enable.
    if (!queueBuilt_) {
        queueBuilt_ = true;
        std::vector<Ref<InventoryItem>> all = variations;
        all.push_back(GetItem());
        variations = all;
        queue.SetupFrom(variations);
    }
    // The fetched variant becomes the icon's template, so the group spawns the one that is shown.
    SetItem(queue.Fetch(true).get());
    InventoryItem* item = GetItem();
    if (!item) return;
    Image* img = GetImage();
    img->SetSprite(item->GetItemSprite());
    img->SetNativeSize();
}
