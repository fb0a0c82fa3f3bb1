/*
 * Keeps one heap-allocated MiniGame per scene name and registers its builder with the scene
 * manager.
 */
#include "shell/flow/MiniGames.h"

#include <map>
#include <memory>

namespace {
// Held by pointer: a start sign keeps its game's address.
std::map<std::string, std::unique_ptr<MiniGame>>& Known() {
    static std::map<std::string, std::unique_ptr<MiniGame>> known;
    return known;
}
}  // namespace

void MiniGames::Add(MiniGame game) {
    engine::SceneManager::RegisterBuilder(game.name, game.build);
    auto& slot = Known()[game.name];
    // A second game of the same name is assigned into the existing object, so pointers from Find
    // still point at it.
    if (slot)
        *slot = std::move(game);
    else
        slot = std::make_unique<MiniGame>(std::move(game));
}

const MiniGame* MiniGames::Find(const std::string& sceneName) {
    auto it = Known().find(sceneName);
    return it == Known().end() ? nullptr : it->second.get();
}
