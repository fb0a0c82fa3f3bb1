#pragma once
// GlobalSprite keeps pictures made in mini-games (the painted house, under "house") for the whole
// run, so that the world can show them; GlobalSpriteConnection shows one on its sprite renderer.
#include <map>
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/render/Sprite.h"

class GlobalSprite {
public:
    // Adds or replaces the picture under identifier.
    static void StoreSprite(const std::string& identifier, std::shared_ptr<engine::Sprite> sprite);
    // The stored picture, or null.
    static std::shared_ptr<engine::Sprite> GetSprite(const std::string& identifier);

    static std::map<std::string, std::shared_ptr<engine::Sprite>>& spriteStorage();
};

class GlobalSpriteConnection : public engine::Component {
public:
    std::string identifier;

    // With a picture stored under identifier, the own sprite renderer shows it.
    void OnEnable() override;
};
