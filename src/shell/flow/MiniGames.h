#pragma once
// The mini-game scenes the game knows, with the background colour their start button gives.
// `hayloft --scene NAME` starts a known mini-game through the game flow; other scenes load as
// they are.
#include <functional>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Scene.h"

class MiniGames {
public:
    MiniGames() = delete;
    static void Register(const std::string& sceneName, engine::Color bgColor = engine::Color::white());
    static bool IsMiniGame(const std::string& sceneName);
    // White for a name never registered.
    static engine::Color BackgroundOf(const std::string& sceneName);

    // Something a mini-game adds to its place in the world (the disco's dance party by its barn),
    // built with the place's object, whose origin is the foot of the place's art.
    using WorldPiece = std::function<void(engine::GameObject* place)>;
    static void RegisterWorldPiece(const std::string& sceneName, WorldPiece piece);
    // Nothing for a place without a piece.
    static const WorldPiece* WorldPieceOf(const std::string& sceneName);
};

//   static WorldPieceRegistration piece("Disco", BuildDanceParty);
struct WorldPieceRegistration {
    WorldPieceRegistration(const std::string& sceneName, MiniGames::WorldPiece piece) {
        MiniGames::RegisterWorldPiece(sceneName, std::move(piece));
    }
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
