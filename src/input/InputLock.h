#pragma once
// InputLock: while enabled, all input is locked. Activating an object that carries it locks
// the touch screen for the whole game.
#include "platform/core/Component.h"

namespace Vossa::Core {

class InputLock : public engine::Component {
public:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Vossa::Core
