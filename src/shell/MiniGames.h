#pragma once
// The mini-game scenes the game knows, with the background colour their start button gives.
// `hayloft --scene NAME` starts a known mini-game through the game flow; other scenes load as
// they are.
#include <string>

#include "platform/core/Math.h"
#include "platform/core/Scene.h"

class MiniGames {
public:
    MiniGames() = delete;
    static void Register(const std::string& sceneName, engine::Color bgColor = engine::Color::white());
    static bool IsMiniGame(const std::string& sceneName);
    // White for a name never registered.
    static engine::Color BackgroundOf(const std::string& sceneName);
};

// Registers a mini-game's scene builder and the mini-game at static initialisation:
//   static MiniGameRegistration reg("Garage", BuildGarage, {0.95f, 0.9f, 0.8f, 1});
struct MiniGameRegistration {
    MiniGameRegistration(const std::string& sceneName, engine::SceneManager::Builder builder,
                         engine::Color bgColor = engine::Color::white()) {
        engine::SceneManager::RegisterBuilder(sceneName, std::move(builder));
        MiniGames::Register(sceneName, bgColor);
    }
};
