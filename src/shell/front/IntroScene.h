#pragma once
// The start-up scene "Intro": a camera, the run's music, and the greeting panel with the hen on
// the canvas, driven by Intro. The game's description registers it under kName.
#include <string>

#include "platform/core/Scene.h"

namespace IntroScene {
inline const std::string kName = "Intro";
inline const std::string kPanelArt = "art/intro/panel.svg";
inline const std::string kHenArt = "art/intro/hen.svg";
inline const std::string kHenBlinkArt = "art/intro/hen_blink.svg";
inline const std::string kCloudArt = "art/intro/cloud.svg";
inline const std::string kSmallCloudArt = "art/intro/cloud_small.svg";
inline const std::string kMeadowArt = "art/intro/meadow.svg";
inline const std::string kFlowersArt = "art/intro/flowers.svg";

void Build(engine::Scene& scene);
}  // namespace IntroScene
