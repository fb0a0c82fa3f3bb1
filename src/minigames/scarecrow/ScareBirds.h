#pragma once
// ScareBirds: the two birds on the field. Now and then, as pieces of clothing go on, one of them
// admires the scarecrow (they take turns, bird 2 first); a tapped bird chirps and hops; in a
// scare they take fright, and they dance back to rest afterwards.
#include <optional>

#include <nlohmann/json_fwd.hpp>

#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "services/audio/AudioGroupPlayer.h"
#include "services/queues/IntRange.h"

class ScareBirds {
public:
    // Tuned.
    engine::Ref<engine::Animator> bird1Animator, bird2Animator;
    engine::Ref<AudioGroupPlayer> bird1AdmireAudios, bird2AdmireAudios;  // each bird's voice
    IntRange admireItemRange{1, 1};  // pieces of clothing between two admiring birds, inclusive

    // Draws the pieces until the first admiring bird; called on the controller's creation.
    void Awake();
    // The birds wake at game start: bird 1 flies in, bird 2 sits.
    void OnGameStart();
    // One more piece put on: a bird admires it when the count is up.
    void CountDownAdmire();
    // A bird reacts (bird 1 when playBird1, a coin toss when not given); whether bird 1 reacted.
    bool PlayReaction(bool nextIsIdle, std::optional<bool> playBird1 = std::nullopt);
    // A touch lifted over hit: a bird there chirps and hops; whether it was a bird.
    bool OnTap(const engine::GameObject* hit);
    // After a scare both dance back to rest.
    void DanceToIdle();

    void DumpState(nlohmann::json& out) const;

private:
    int nextAdmireCountdown_ = 0;         // pieces left until the next admiring bird
    bool lastBirdFirstReacted_ = false;  // which bird admires next (true: bird 1)
};
