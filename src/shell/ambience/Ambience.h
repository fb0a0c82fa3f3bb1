#pragma once
// The ambience of the farm world: the scene tracker with an entry per place (the coop, the
// sheep pen and the disco barn react), the rattler of unplayed start buttons and the kept house
// picture on the world's house. Inactive until GameManager switches it on after the opening.
#include "platform/core/GameObject.h"
#include "shell/world/World.h"

namespace Ambience {
// Builds the "Tracker" object under worldRoot (inactive) and returns it for GameManager::tracker.
engine::GameObject* Build(engine::GameObject* worldRoot, const World::Built& built);
}  // namespace Ambience
