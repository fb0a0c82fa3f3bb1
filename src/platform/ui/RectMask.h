#pragma once
// RectMask: its object's rectangle clips what the subtree draws, and pointer events below it
// count only inside the rectangle (the viewport of a scroll view). Clipping is to the screen box
// around the rectangle, so a turned mask clips to its bounding box.
#include "platform/core/Component.h"

namespace engine {

class RectMask : public Component {};

}  // namespace engine
