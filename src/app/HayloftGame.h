#pragma once
// The whole game in one description: its scenes, its mini-games and the services the game flow
// calls. main() hands it to App::Main; tests install it, or a part of it, the same way.
#include <string>
#include <vector>

#include "platform/app/App.h"
#include "shell/flow/MiniGames.h"

namespace hayloft {

// The eight mini-games, in the order their places stand in the world.
std::vector<MiniGame> MiniGameList();

// The game with the given mini-games (all of them unless told otherwise).
engine::App::Game HayloftGame(std::string version = "", std::vector<MiniGame> miniGames = MiniGameList());

}  // namespace hayloft
