#pragma once
// The front screens of the main scene, full-screen slides that follow the camera's view:
//  - Logo: the morning sky the greeting faded to, so the switch of scenes does not show;
//  - Main: the Hayloft barn under the sun with hills along its foot, which LogoSlider parts (sky
//    and barn up, hills down) to show the world while the camera's opening move runs;
//  - Loading: the sky with the greeting's hen, for waits.
// SceneSlider opens on the logo and slides over to the main slide, a plain sky (the curtain)
// behind them while they move.
#include <string>

#include "platform/core/GameObject.h"
#include "shell/front/SceneSlider.h"

namespace FrontScreens {
inline const std::string kSkyArt = "art/intro/sky.svg";
inline const std::string kClearSkyArt = "art/intro/sky_clear.svg";  // the same sky without clouds
inline const std::string kLogoArt = "art/intro/logo.svg";
inline const std::string kHillsArt = "art/intro/hills.svg";
inline const std::string kHenArt = "art/intro/hen.svg";
// Drawn above the world and below the in-game overlay.
inline constexpr const char* kSortingLayer = "Foreground";
inline constexpr int kSortingOrder = 1000;

// Builds "FrontScreens" as a root of the scene being built; returns its SceneSlider.
SceneSlider* Build();
// Removes the front screens at once: a mini-game started by name opens without them.
void Skip();
}  // namespace FrontScreens
