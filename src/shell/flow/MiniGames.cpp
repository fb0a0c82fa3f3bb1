/*
 * Keeps two tables keyed by scene name, one of colours and one of world pieces; registering a name
 * again replaces its entry, and lookups add none.
 */
#include "shell/flow/MiniGames.h"

#include <map>

namespace {
// Built on the first call, so registrations made during static initialisation in other source
// files find the map ready.
std::map<std::string, engine::Color>& Known() {
    static std::map<std::string, engine::Color> known;
    return known;
}
std::map<std::string, MiniGames::WorldPiece>& Pieces() {
    static std::map<std::string, MiniGames::WorldPiece> pieces;
    return pieces;
}
}  // namespace

void MiniGames::Register(const std::string& sceneName, engine::Color bgColor) { Known()[sceneName] = bgColor; }

bool MiniGames::IsMiniGame(const std::string& sceneName) { return Known().count(sceneName) > 0; }

engine::Color MiniGames::BackgroundOf(const std::string& sceneName) {
    auto it = Known().find(sceneName);
    return it == Known().end() ? engine::Color::white() : it->second;
}

void MiniGames::RegisterWorldPiece(const std::string& sceneName, WorldPiece piece) { Pieces()[sceneName] = std::move(piece); }

// The pointer leads into the table itself, and an empty function counts as no piece.
const MiniGames::WorldPiece* MiniGames::WorldPieceOf(const std::string& sceneName) {
    auto it = Pieces().find(sceneName);
    return it == Pieces().end() || !it->second ? nullptr : &it->second;
}
