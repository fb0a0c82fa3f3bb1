#pragma once
// EndStarter: makes a list of characters dance from its first frame (the closing party of a scene).
#include <vector>

#include "platform/core/Component.h"
#include "services/characters/CharacterNormal.h"

class EndStarter : public engine::Component {
public:
    std::vector<engine::Ref<CharacterNormal>> characters;

    void Start() override;
};
