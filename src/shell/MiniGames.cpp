/*
 * Keeps a table from mini-game scene name to background colour; registering a name again replaces
 * its colour.
 */
#include "shell/MiniGames.h"

#include <map>

namespace {
// Built on first use, so registrations during static initialisation work whichever source file is
// initialised first.
std::map<std::string, engine::Color>& Known() {
    static std::map<std::string, engine::Color> known;
    return known;
}
}  // namespace

void MiniGames::Register(const std::string& sceneName, engine::Color bgColor) { Known()[sceneName] = bgColor; }

bool MiniGames::IsMiniGame(const std::string& sceneName) { return Known().count(sceneName) > 0; }

engine::Color MiniGames::BackgroundOf(const std::string& sceneName) {
    auto it = Known().find(sceneName);
    return it == Known().end() ? engine::Color::white() : it->second;
}
