#pragma once
// The garage scene: the workshop with its crane, the vehicle bodies, the tyre shelf and paint
// pots, the tool cabinet, the oil can and wrench, the driver bird and the dog who watches.
#include <string>

#include "platform/core/Scene.h"

namespace garage {
inline const std::string kSceneName = "Garage";
// Its pictures (assets/art/garage/).
inline const std::string kArtFolder = "art/garage/";
// The root's name forms the settings keys ("timesplayed_Garage").
inline const std::string kRootName = "Garage";
// Physics layers: wheels (which oil drops hit) and the floor.
inline constexpr int kWheelLayer = 8;
inline constexpr int kGroundLayer = 9;
void BuildGarage(engine::Scene& scene);
}  // namespace garage
