#pragma once
// The flower garden scene: the pot, the seed shelf, the watering can, the bunny with the
// scissors, the pig and the bear who receive flowers, and the robin on the fence.
#include <string>

#include "platform/core/Scene.h"

namespace flower {
inline const std::string kSceneName = "FlowerGarden";
// Its pictures (assets/art/flower/).
inline const std::string kArtFolder = "art/flower/";
// The root's name forms the settings keys ("timesplayed_FlowerGarden").
inline const std::string kRootName = "FlowerGarden";
void BuildFlowerGarden(engine::Scene& scene);
}  // namespace flower
