#pragma once
// FlowerCharacter: a garden character who can receive a cut flower and holds it in a second arm
// until another flower replaces it.
#include <string>

#include "minigames/flower/Flower.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "services/characters/CharacterNormal.h"

class FlowerCharacter : public CharacterNormal {
public:
    engine::Ref<engine::Transform> attachNode;
    // The empty arm and the arm that holds a flower; one of them shows.
    engine::Ref<engine::GameObject> armNormal;
    engine::Ref<engine::GameObject> armAttached;
    // Sorting layer given to a received flower.
    std::string flowerLayerName = "Default";
    engine::Ref<Flower> attachedFlower;

    // Takes the flower into the hand by its cut end; a flower already held is destroyed.
    void Attach(Flower* flower);

    void DumpState(nlohmann::json& out) const override;
};
