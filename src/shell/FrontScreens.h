#pragma once
// The front picture of the main scene: the Hayloft barn under the sun on the morning sky, with
// hills along its foot. It covers the world when the scene opens and, driven by LogoSlider, parts
// (sky and barn up, hills down) to show the world.
#include <string>

#include "platform/core/GameObject.h"
#include "shell/LogoSlider.h"

namespace FrontScreens {
inline const std::string kSkyArt = "art/intro/sky.svg";
inline const std::string kLogoArt = "art/intro/logo.svg";
inline const std::string kHillsArt = "art/intro/hills.svg";
// Drawn above the world and below the in-game overlay.
inline constexpr const char* kSortingLayer = "Foreground";
inline constexpr int kSortingOrder = 1000;

// Builds "FrontScreens" as a root of the scene being built; returns its LogoSlider.
LogoSlider* Build();
// Removes the front picture at once: a mini-game started by name opens without it.
void Skip();
}  // namespace FrontScreens
