#pragma once
// The game installed in a test program as main() installs it in hayloft: the scenes "Intro" and
// "Main", the mini-games and the game flow's services. Installing it again changes nothing.
#include <vector>

#include "shell/flow/MiniGames.h"

namespace hayloft::test {

// The whole game.
void InstallGame();
// "Intro", "Main" and only the mini-games given.
void InstallGame(std::vector<MiniGame> miniGames);

}  // namespace hayloft::test
