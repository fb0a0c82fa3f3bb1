#pragma once
// The house scene: the colouring page of the house in its garden, the paint pots on their shelf,
// the tool board (brush, three stamps, eraser) and Pip the puppy, who admires the work.
#include <string>

#include "platform/core/Scene.h"

namespace house {
inline const std::string kSceneName = "House";
// Its pictures (assets/art/house/).
inline const std::string kArtFolder = "art/house/";
// The root's name forms the settings keys ("timesplayed_House").
inline const std::string kRootName = "House";
void BuildHouse(engine::Scene& scene);
}  // namespace house
