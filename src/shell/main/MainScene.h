#pragma once
// The main scene "Main": the world camera, the input and hint services, the in-game overlay, the
// game flow, the world root and the parents' page. The game's description registers it under
// kName, with Start as the start of `hayloft` (a mini-game's name given with --scene builds
// "Main" and starts that mini-game at once).
#include <string>

#include "platform/core/Scene.h"

namespace MainScene {
inline const std::string kName = "Main";

void Build(engine::Scene& scene);
// The start handler: "" starts the game normally, a mini-game's name starts that mini-game,
// any other registered scene loads as it is. False for a name nobody registered.
bool Start(const std::string& sceneName);
}  // namespace MainScene
