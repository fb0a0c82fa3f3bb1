#pragma once
// DestroyMe: its object dies destroyTime seconds after it is created (short-lived effects).
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

class DestroyMe : public engine::Component {
public:
    float destroyTime = 1;  // seconds of game time

    void Awake() override { engine::Destroy(gameObject(), destroyTime); }
};
