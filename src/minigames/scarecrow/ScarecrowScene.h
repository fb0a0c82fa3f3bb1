#pragma once
// The scarecrow field: the scarecrow on its pole, two birds on the fence, four trays of clothes
// with their buttons, the painting button, and the painting view with its crayons.
#include <string>

#include "platform/core/Scene.h"

namespace scarecrow {
inline const std::string kSceneName = "Scarecrow";
// Its pictures (assets/art/scarecrow/).
inline const std::string kArtFolder = "art/scarecrow/";
// The root's name forms the settings keys ("timesplayed_Scarecrow").
inline const std::string kRootName = "Scarecrow";
void BuildScarecrow(engine::Scene& scene);
}  // namespace scarecrow
