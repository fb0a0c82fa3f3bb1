#pragma once
// The sheep pen scene: the sheep with its coat of tufts, the shower above it, the balls of yarn
// of the palette on the right, and the paged tray of tools and decorations with its barber pole.
#include <string>

#include "platform/core/Scene.h"

namespace sheep {
inline const std::string kSceneName = "SheepPen";
// Its pictures (assets/art/sheep/).
inline const std::string kArtFolder = "art/sheep/";
// The root's name forms the settings keys ("timesplayed_SheepPen").
inline const std::string kRootName = "SheepPen";
void BuildSheepPen(engine::Scene& scene);
}  // namespace sheep
