/*
 * Both switches go through SetIsLocked, which also clears the current touch records.
 */
#include "input/InputLock.h"

#include "input/InputManager.h"

namespace Vossa::Core {

void InputLock::OnEnable() { InputManager::SetIsLocked(true); }
void InputLock::OnDisable() { InputManager::SetIsLocked(false); }

}  // namespace Vossa::Core
