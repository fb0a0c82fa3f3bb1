#pragma once
// The parents' page of the main scene: the parents' button in the corner and the page behind it
// (the gate, the texts, the sound switch and the language choice).
#include "platform/core/GameObject.h"

namespace ParentPage {
// Its canvas's order on the "UI Overlay" layer, above the hint hands.
inline constexpr int kPageSortingOrder = 1000;
// Builds the page in the current scene; returns its root, which carries ParentInfo.
engine::GameObject* Build();
}  // namespace ParentPage
