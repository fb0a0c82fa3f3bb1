#pragma once
// FlowerScissor: the garden's scissors, held by a character until a flower is complete. Dragged
// onto the flower, their cut node is the point that cuts the stem.
#include "input/Draggable.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

class FlowerScissor : public Draggable<FlowerScissor> {
public:
    engine::Ref<engine::Transform> cutNode;

    // Plays the animator state "Cut" and answers the length of the animator's first clip in
    // seconds (0 without an animator).
    float PlayAnimation();

protected:
    FlowerScissor* GetObject() override { return this; }
};
