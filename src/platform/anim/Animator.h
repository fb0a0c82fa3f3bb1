#pragma once
// Animator: plays named states of a controller, each a clip, on the object's subtree. Advanced at
// step 6 of the frame by the animation system. State names are hashed with StringToHash (32-bit
// FNV-1a of the UTF-8 bytes); the full path hash is that of "Base Layer." + the state name.
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"

namespace engine {

class GameObject;

// A state machine of clips. Transitions leave a state when its condition holds (a bool or float
// parameter), or, without a condition, when a clip that does not loop has played to its end.
struct AnimatorController {
    struct Transition {
        std::string to;
        std::string parameter;  // empty: at the end of a clip that does not loop
        enum class Test { IsTrue, IsFalse, Greater, Less } test = Test::IsTrue;
        float threshold = 0;
    };
    struct State {
        std::string name;
        std::shared_ptr<AnimationClip> clip;
        float speed = 1;
        std::vector<Transition> transitions;
    };
    std::string name;
    std::vector<State> states;
    std::string defaultState;  // empty: the first state

    State* Find(std::string_view stateName);
    State* FindByHash(int hash);
    // The distinct clips of all states.
    std::vector<std::shared_ptr<AnimationClip>> clips() const;
};

struct AnimatorStateInfo {
    int shortNameHash = 0;
    int fullPathHash = 0;
    float normalizedTime = 0;  // whole loops plus the fraction of the current one
    float length = 0;          // seconds of the clip
    float speed = 1;
    bool loop = false;
    bool IsName(std::string_view name) const;
};

class Animator : public Component {
public:
    static int StringToHash(std::string_view text);

    std::shared_ptr<AnimatorController> controller;
    float speed = 1;

    // Plays a state on layer 0. normalizedTime < 0 keeps the time when the state is already
    // playing and starts at 0 otherwise. An unknown state logs a warning and changes nothing.
    void Play(std::string_view stateName, int layer = 0, float normalizedTime = -std::numeric_limits<float>::infinity());
    void Play(int stateHash, int layer = 0, float normalizedTime = -std::numeric_limits<float>::infinity());
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer = 0) const;
    const std::string& currentStateName() const { return current_; }
    bool HasState(int layer, int stateHash) const;

    void SetFloat(const std::string& name, float value) { floats_[name] = value; }
    float GetFloat(const std::string& name) const;
    void SetBool(const std::string& name, bool value) { bools_[name] = value; }
    bool GetBool(const std::string& name) const;

    // Most loops of a clip whose events fire in one frame; the earlier loops of a longer frame
    // are skipped.
    static constexpr int kMaxEventLoopsPerFrame = 8;
    // Most events one animator fires in a frame; the rest of that frame's are dropped. An event
    // nobody receives is warned about once per clip and function name, not each time it fires.
    static constexpr int kMaxEventsPerFrame = 64;

    // Advances by dt seconds (times speed) and applies the pose; the animation system calls it.
    void Advance(float dt);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void DumpState(nlohmann::json& out) const override;

private:
    void Enter(AnimatorController::State& state, float normalizedTime);
    void Apply(const AnimatorController::State& state, float clipTime);
    void FireEvents(const AnimationClip& clip, float from, float to);
    GameObject* Target(const std::string& path);

    std::string current_;
    float time_ = 0;  // seconds into the current state, unwrapped
    std::map<std::string, float> floats_;
    std::map<std::string, bool> bools_;
    std::map<std::string, Ref<GameObject>> targets_;
};

}  // namespace engine
