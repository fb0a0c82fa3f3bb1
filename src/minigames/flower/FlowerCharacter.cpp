#include "minigames/flower/FlowerCharacter.h"

#include <nlohmann/json.hpp>

using namespace engine;

void FlowerCharacter::Attach(Flower* flower) {
    if (!flower) return;
    if (attachedFlower && attachedFlower.get() != flower) Destroy(attachedFlower->gameObject());
    if (armNormal) armNormal->SetActive(false);
    if (armAttached) armAttached->SetActive(true);
    Transform* t = flower->transform();
    SpriteRenderer* stem = flower->mainStem.get();
    const float scaleBefore = stem ? stem->transform()->lossyScale().y : 1;
    if (attachNode) t->SetParent(attachNode.get(), false);
    t->SetLocalRotation(Quaternion::identity());
    t->SetLocalPosition(flower->cutPoint() * -t->localScale().x);
    // The cut is a height in world units: a hand that holds the flower smaller keeps it at the
    // same place on the stem.
    if (stem && stem->sharedMaterial() && stem->sharedMaterial()->HasProperty("_CutoffHeight") && scaleBefore > 0) {
        Material* m = stem->material();
        m->SetFloat("_CutoffHeight", m->GetFloat("_CutoffHeight") * stem->transform()->lossyScale().y / scaleBefore);
    }
    flower->MoveToLayer(flowerLayerName);
    attachedFlower = flower;
}

void FlowerCharacter::DumpState(nlohmann::json& out) const {
    CharacterNormal::DumpState(out);
    out["holdsFlower"] = static_cast<bool>(attachedFlower);
}
