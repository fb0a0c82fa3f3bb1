/*
 * Turns a touch that ends on this object into a shared event, then swaps its two look objects.
 */
#include "minigames/garage/GarageBodyItem.h"

#include "input/InputManager.h"

void GarageBodyItem::Update() {
    if (!OnSelected.HasListeners() || !InputManager::TouchUp(gameObject())) return;
    OnSelected.Raise(this);
    ShowSelected(true);
}

void GarageBodyItem::ShowSelected(bool isSelected) {
    if (normal) normal->SetActive(!isSelected);
    if (selected) selected->SetActive(isSelected);
}
