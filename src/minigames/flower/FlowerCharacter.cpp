#include "minigames/flower/FlowerCharacter.h"

#include <nlohmann/json.hpp>

using namespace engine;

void FlowerCharacter::Attach(Flower* flower) {
    if (!flower) return;
    if (attachedFlower && attachedFlower.get() != flower) Destroy(attachedFlower->gameObject());
    if (armNormal) armNormal->SetActive(false);
    if (armAttached) armAttached->SetActive(true);
    Transform* t = flower->transform();
    if (attachNode) t->SetParent(attachNode.get(), false);
    t->SetLocalRotation(Quaternion::identity());
    t->SetLocalPosition(flower->cutPoint() * -t->localScale().x);
    flower->MoveToLayer(flowerLayerName);
    attachedFlower = flower;
}

void FlowerCharacter::DumpState(nlohmann::json& out) const {
    CharacterNormal::DumpState(out);
    out["holdsFlower"] = static_cast<bool>(attachedFlower);
}
