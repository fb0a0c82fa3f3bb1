#pragma once
// The disco scene: four dancing animals under the mirror ball, the lamps and the light show,
// the move buttons along the floor and the speed slider at the right.
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

namespace disco {
inline const std::string kSceneName = "Disco";
// Its pictures (assets/art/disco/).
inline const std::string kArtFolder = "art/disco/";
// The root's name forms the settings keys ("timesplayed_Disco").
inline const std::string kRootName = "Disco";
void BuildDisco(engine::Scene& scene);
// The dance party by the disco barn in the world, under the barn's place.
void BuildDanceParty(engine::GameObject* place);
// The SVGs the dance party draws.
std::vector<std::string> DancePartyArt();
}  // namespace disco
