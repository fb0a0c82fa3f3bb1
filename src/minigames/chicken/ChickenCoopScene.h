#pragma once
// The coop scene: three hens on their perch with their nests, the wolf and the beat button.
#include <string>

#include "platform/core/Scene.h"

namespace chicken {
inline const std::string kSceneName = "ChickenCoop";
// Its pictures (assets/art/chicken/).
inline const std::string kArtFolder = "art/chicken/";
// The root's name forms the settings keys ("timesplayed_ChickenCoop").
inline const std::string kRootName = "ChickenCoop";
void BuildChickenCoop(engine::Scene& scene);
}  // namespace chicken
