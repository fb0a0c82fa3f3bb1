/*
 * Hands App::Install a HayloftGame, either default-built or made with the caller's mini-games.
 */
#include "support/Game.h"

#include "app/HayloftGame.h"

namespace hayloft::test {

void InstallGame() { engine::App::Install(HayloftGame()); }

void InstallGame(std::vector<MiniGame> miniGames) { engine::App::Install(HayloftGame("", std::move(miniGames))); }

}  // namespace hayloft::test
