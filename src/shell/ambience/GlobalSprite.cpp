/*
 * Keeps one map of shared sprites for the whole process, from which a component takes the picture
 * for its identifier each time it is enabled. A picture stored while the component is on therefore
 * appears only at its next enabling.
 */
#include "shell/ambience/GlobalSprite.h"

#include "platform/core/GameObject.h"
#include "platform/render/SpriteRenderer.h"

std::map<std::string, std::shared_ptr<engine::Sprite>>& GlobalSprite::spriteStorage() {
    static std::map<std::string, std::shared_ptr<engine::Sprite>> storage;
    return storage;
}

void GlobalSprite::StoreSprite(const std::string& identifier, std::shared_ptr<engine::Sprite> sprite) {
    spriteStorage()[identifier] = std::move(sprite);
}

std::shared_ptr<engine::Sprite> GlobalSprite::GetSprite(const std::string& identifier) {
    // A lookup with [] would add a null entry for an unknown identifier.
    auto it = spriteStorage().find(identifier);
    return it == spriteStorage().end() ? nullptr : it->second;
}

void GlobalSpriteConnection::OnEnable() {
    std::shared_ptr<engine::Sprite> sprite = GlobalSprite::GetSprite(identifier);
    if (!sprite) return;
    if (auto* renderer = GetComponent<engine::SpriteRenderer>()) renderer->SetSprite(std::move(sprite));
}
