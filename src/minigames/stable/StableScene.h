#pragma once
// The stable scene: the rocking horse in the middle, tack on the left wall, the yarn basket, the
// tool shelf and the blanket chest, and the paint board along the top.
#include <string>

#include "platform/core/Scene.h"

namespace stable {
inline const std::string kSceneName = "Stable";
// Its pictures (assets/art/stable/).
inline const std::string kArtFolder = "art/stable/";
// The root's name forms the settings keys ("timesplayed_Stable").
inline const std::string kRootName = "Stable";
void BuildStable(engine::Scene& scene);
}  // namespace stable
