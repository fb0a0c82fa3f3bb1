#pragma once
// CharacterAnimator: plays a character's animator states, either the shared set of EAnimation or
// any state by name, and answers what is playing. Every character's animator has the states
// "Idle", "Dance", "Walk" and "Special" (layer 0).
#include <array>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/anim/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "utilities/EnumEx.h"

class CharacterAnimator : public engine::Component {
public:
    // None (0) is never played: it means "no animation" where a start animation is tuned.
    enum class EAnimation { None = 0, Idle = 1, Dance = 2, Walk = 3, Special = 4 };
    friend constexpr auto EnumNames(EAnimation) {
        return std::array{
            EnumName<EAnimation>{"None", EAnimation::None},   EnumName<EAnimation>{"Idle", EAnimation::Idle},
            EnumName<EAnimation>{"Dance", EAnimation::Dance}, EnumName<EAnimation>{"Walk", EAnimation::Walk},
            EnumName<EAnimation>{"Special", EAnimation::Special},
        };
    }

    // An animator controller with the four shared states from the named clips (assets/anim); the
    // special move goes back to Idle when it ends. Callers may append states of their own.
    static std::shared_ptr<engine::AnimatorController> Moves(const std::string& name, const std::string& idle,
                                                             const std::string& dance, const std::string& walk,
                                                             const std::string& special);

    // The animator on this object, else the first one among its active children; found at creation.
    engine::Ref<engine::Animator> animator;
    // State-name hash of every value, built at creation.
    std::map<EAnimation, int> animations;

    // The state name last played by name (playing an EAnimation leaves it alone).
    const std::string& currentAnimation() const { return currentAnimation_; }

    // Plays the value's state on layer 0 from its start at speed. False, doing nothing, when there is
    // no animator or it is disabled (after Stop), and when the state cannot be played (logged).
    bool PlayAnimation(EAnimation animation, float speed);
    // Plays the named state on layer 0 from its start, enabling the animator again. False when there
    // is no animator, and when the state cannot be played (logged).
    bool PlayAnimation(std::string_view animation, float speed);
    // Speed 0 and the animator disabled; only the by-name form plays again after this.
    void Stop();
    void SetSpeed(float speed);

    bool IsAnimationPlaying(EAnimation animation) const;
    // Layer 0's current state has that name and has not passed its end (normalised time <= 1).
    // contains is accepted for callers that pass it; the name must match whole.
    bool IsAnimationPlaying(std::string_view animationName, bool contains = false) const;
    // The same by the state's full path hash ("Base Layer." + name).
    bool IsAnimationPlaying(int animationHash) const;
    // Seconds of the first clip of the controller whose name contains the value's name, letter case
    // ignored; -1 when none does.
    float GetAnimationLength(EAnimation animation) const;

    void Awake() override;
    void DumpState(nlohmann::json& out) const override;

private:
    bool Play(const std::string& label, int stateHash, float speed);
    std::string currentAnimation_;
};
