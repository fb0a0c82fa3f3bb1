#pragma once
// The mini-games the game knows: each one's scene, the background its start gives the camera,
// what it adds to its place in the world and the art of both, rasterised ahead of them. The
// game's description adds them at start-up;
// `hayloft --scene NAME` starts a known mini-game through the game flow, other scenes load as
// they are.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Scene.h"

// Something a mini-game adds to its place in the world (the disco's dance party by its barn),
// built with the place's object, whose origin is the foot of the place's art.
using WorldPiece = std::function<void(engine::GameObject* place)>;

struct MiniGame {
    std::string name;  // its scene's name
    engine::Color background = engine::Color::white();
    engine::SceneManager::Builder build;
    WorldPiece worldPiece;  // may be empty
    // The folder of its scene's art (ending in '/'), rasterised while the way to it plays, but
    // for the pictures whose paths end as one of artDrawnLate (large ones that only some screens
    // show, made when first shown); and the SVGs its world piece draws, rasterised while the
    // greeting plays. Each may be empty.
    std::string art;
    std::vector<std::string> artDrawnLate;
    std::vector<std::string> worldArt;
};

class MiniGames {
public:
    MiniGames() = delete;
    // Registers the game's scene builder and keeps the game (a second one of a name replaces it).
    static void Add(MiniGame game);
    // Null for a name never added; the pointer stays valid until the same name is added again.
    static const MiniGame* Find(const std::string& sceneName);
    static bool IsMiniGame(const std::string& sceneName) { return Find(sceneName) != nullptr; }
};
