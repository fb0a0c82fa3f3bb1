#pragma once
// StableHorseHair: one hair region of the horse (mane or tail). Its strands exist in several
// styles (groups); strand i of every group is the same lock in another style. The comb moves
// strands one by one to the next style, the yarn colours a strand in all its styles at once.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/PolygonCollider2D.h"

class StableHorseHair : public engine::Component {
public:
    struct Group {
        std::vector<engine::Ref<engine::GameObject>> objects;           // strands in strand order
        std::vector<engine::Ref<engine::PolygonCollider2D>> colliders;  // one per strand, on creation
    };

    engine::Ref<engine::CircleCollider2D> collider2D;  // the region; the own circle when none
    int numSpritesToChange = 1;                        // strands changed per comb step
    std::vector<Group> groups;
    int activeGroupIndex = 0;  // the style being combed toward

    void Awake() override;

    // Colours the shown strand under position (nearest first) in every style, unless it has that
    // colour already. True when a strand changed.
    bool ApplyColor(engine::Vector3 position, engine::Color color);
    // Moves up to numSpritesToChange strands on to the next style.
    void Step();

    void DumpState(nlohmann::json& out) const override;
};
