#pragma once
// DiscoCharacter: a dancer of the disco. Its own animator sways the whole figure; each body part
// has an animator of its own named after the part ("Legs", "Body", "Arms"), whose states are the
// part's name and the move ("Legs_Move2"). The arms animator (its object's name contains "Arms")
// is required: it is the only one an arms move drives while the feet dance.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/core/Routine.h"
#include "services/characters/CharacterNormal.h"
#include "services/queues/FloatRange.h"

class DiscoCharacter : public CharacterNormal {
public:
    enum class EAnimation { Idle = 0, Move1 = 1, Move2 = 2, Move3 = 3 };
    friend constexpr auto EnumNames(EAnimation) {
        return std::array{EnumName<EAnimation>{"Idle", EAnimation::Idle}, EnumName<EAnimation>{"Move1", EAnimation::Move1},
                          EnumName<EAnimation>{"Move2", EAnimation::Move2}, EnumName<EAnimation>{"Move3", EAnimation::Move3}};
    }

    // Tuned: the head, bobbed up and down around its parent's origin.
    engine::Ref<engine::Transform> headTransform;
    // Tuned: the bob's amplitude (local units) is drawn from this range at every head routine start.
    FloatRange headMovement{1, 1};
    // Tuned: radians per second of the bob at speed 1.
    float headeMovementSpeed = 1;

    // Found at creation.
    engine::Ref<engine::Animator> rootAnimator;
    std::vector<engine::Ref<engine::Animator>> allAnimators;
    std::vector<engine::Ref<engine::Animator>> feetRelatedAnimators;
    engine::Ref<engine::Animator> armsAnimator;

    bool isPlayingFeet = false;
    std::optional<std::string> lastArmsAnimation;
    float speed = 1;

    void Awake() override;

    // Back to the hip sway on every part; forgets the arms move.
    void PlayMoveHipAnimation();
    // The feet parts (all but the arms) dance the move; an arms move set before is kept.
    void PlayFeetAnimation(EAnimation move);
    // The arms dance the move; without a feet move the rest of the body sways its hips to it.
    void PlayArmsAnimation(EAnimation move);
    // Speed factor of every animator of the dancer and of the head bob.
    void SetSpeed(float value);

    // Bobs the head every frame until the dancer is deactivated; start it on the dancer.
    engine::Routine HeadRoutine();

    void DumpState(nlohmann::json& out) const override;

private:
    static void Play(engine::Animator* animator, const std::string& state);
};
