/*
 * Runs a state machine of keyframe clips and writes the sampled values onto the animated object
 * and its children. Advance moves the clock, fires the events passed on the way, poses the objects
 * and then tests the transitions. Awake, Play and transitions change state through Enter, which
 * sets the name and the clock together and poses at once. The current state is kept by name and
 * looked up in the controller when needed, so an unknown name leaves the animator idle. The clock
 * is not wrapped at the clip's end; event ranges, end-of-clip tests and loop counts depend on
 * that.
 */
#include "platform/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <set>

#include <nlohmann/json.hpp>

#include "platform/core/AnimateModule.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace engine {

// Advances every enabled animator at step 6 of the frame; one per engine.
using AnimationSystem = AnimateModule<Animator, &Animator::Advance>;

int Animator::StringToHash(std::string_view text) {
    uint32_t h = 2166136261u;
    // Unsigned bytes keep UTF-8 values above 127 from being sign-extended into the upper bits
    // before the xor.
    for (unsigned char c : text) {
        h ^= c;
        h *= 16777619u;
    }
    return static_cast<int>(h);
}

// Compares the short name only: "Idle" matches, "Base Layer.Idle" does not.
bool AnimatorStateInfo::IsName(std::string_view name) const { return Animator::StringToHash(name) == shortNameHash; }

// The first of several equal names wins. The pointer refers into the states vector, so adding or
// removing states can invalidate it.
AnimatorController::State* AnimatorController::Find(std::string_view stateName) {
    for (auto& s : states)
        if (s.name == stateName) return &s;
    return nullptr;
}

AnimatorController::State* AnimatorController::FindByHash(int hash) {
    // Accepts the hash of either form, so "Idle" and "Base Layer.Idle" find the same state. Names
    // are hashed anew on each call.
    for (auto& s : states)
        if (Animator::StringToHash(s.name) == hash || Animator::StringToHash("Base Layer." + s.name) == hash) return &s;
    return nullptr;
}

std::vector<std::shared_ptr<AnimationClip>> AnimatorController::clips() const {
    // Clips are compared by pointer, not by name, and keep the order of their first use. States
    // without a clip add nothing.
    std::vector<std::shared_ptr<AnimationClip>> out;
    for (auto& s : states)
        if (s.clip && std::find(out.begin(), out.end(), s.clip) == out.end()) out.push_back(s.clip);
    return out;
}

void Animator::Awake() {
    if (!controller || controller->states.empty()) return;
    // A default name that matches no state enters nothing and logs nothing.
    auto* first = controller->defaultState.empty() ? &controller->states.front() : controller->Find(controller->defaultState);
    if (first) Enter(*first, 0);
}

void Animator::OnEnable() { Engine::Get().Module<AnimationSystem>().Add(this); }
void Animator::OnDisable() { Engine::Get().Module<AnimationSystem>().Remove(this); }

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    auto* state = controller ? controller->Find(stateName) : nullptr;
    if (!state) {
        Log::Warning("Animator on '" + name() + "': state could not be found: " + std::string(stateName));
        return;
    }
    (void)layer;  // one layer
    // The default of minus infinity ends here for the state already playing, and becomes 0 below
    // for another one. An explicit 0 restarts the playing state; 0.5 on a 2 s clip starts at 1 s.
    if (normalizedTime < 0 && current_ == state->name) return;
    Enter(*state, std::max(0.0f, normalizedTime));
}

void Animator::Play(int stateHash, int layer, float normalizedTime) {
    auto* state = controller ? controller->FindByHash(stateHash) : nullptr;
    if (!state) {
        Log::Warning("Animator on '" + name() + "': state could not be found: " + std::to_string(stateHash));
        return;
    }
    // Passing on the name lets both overloads share the same rule for negative times.
    Play(state->name, layer, normalizedTime);
}

bool Animator::HasState(int, int stateHash) const { return controller && controller->FindByHash(stateHash); }

float Animator::GetFloat(const std::string& n) const {
    auto it = floats_.find(n);
    // A parameter never set reads as 0 and is not inserted, so a Less test against 0.1 already
    // holds.
    return it == floats_.end() ? 0.0f : it->second;
}

bool Animator::GetBool(const std::string& n) const {
    auto it = bools_.find(n);
    return it != bools_.end() && it->second;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int) const {
    AnimatorStateInfo info;
    auto* state = controller ? controller->Find(current_) : nullptr;
    if (!state) return info;
    info.shortNameHash = StringToHash(state->name);
    info.fullPathHash = StringToHash("Base Layer." + state->name);
    info.length = state->clip ? state->clip->length : 0;
    info.speed = state->speed;
    info.loop = state->clip && state->clip->loop;
    // Not wrapped: 2.5 s into a 1 s clip gives 2.5. A state without a clip reports 1, which also
    // avoids dividing by zero.
    info.normalizedTime = info.length > 0 ? time_ / info.length : 1;
    return info;
}

void Animator::Enter(AnimatorController::State& state, float normalizedTime) {
    current_ = state.name;
    time_ = state.clip ? normalizedTime * state.clip->length : 0;
    // Posing here shows the new state without waiting for the next Advance. Events at time 0 are
    // left for that Advance.
    Apply(state, time_);
}

void Animator::Advance(float dt) {
    auto* state = controller ? controller->Find(current_) : nullptr;
    if (!state) return;
    float before = time_;
    time_ += dt * speed * state->speed;
    const AnimationClip* clip = state->clip.get();
    if (clip) {
        FireEvents(*clip, before, time_);
        // A looping 1 s clip at 2.3 s is sampled at 0.3 s; one that does not loop holds its last
        // pose.
        Apply(*state, clip->loop ? std::fmod(time_, clip->length) : std::min(time_, clip->length));
    }
    // Leave by the first transition whose condition holds.
    for (const auto& t : state->transitions) {
        bool go = false;
        // Without a parameter, a looping or clipless state is never left this way.
        if (t.parameter.empty()) go = clip && !clip->loop && time_ >= clip->length;
        else switch (t.test) {
                case AnimatorController::Transition::Test::IsTrue: go = GetBool(t.parameter); break;
                case AnimatorController::Transition::Test::IsFalse: go = !GetBool(t.parameter); break;
                case AnimatorController::Transition::Test::Greater: go = GetFloat(t.parameter) > t.threshold; break;
                case AnimatorController::Transition::Test::Less: go = GetFloat(t.parameter) < t.threshold; break;
            }
        // A transition to an unknown state is passed over and the next one is tried.
        if (auto* next = go ? controller->Find(t.to) : nullptr) {
            // Time beyond the old clip's end is not carried over, and at most one transition is
            // taken per call.
            Enter(*next, 0);
            break;
        }
    }
}

namespace {

// Once per clip and function for the whole run: a clip shared by a flock would otherwise say it
// for every bird at every loop.
void WarnUnreceived(const AnimationClip& clip, const std::string& function) {
    static std::set<std::pair<std::string, std::string>> said;
    if (said.emplace(clip.name, function).second)
        Log::Warning("Animation clip " + clip.name + ": event " + function + " has no receiver (said once)");
}

}  // namespace

void Animator::FireEvents(const AnimationClip& clip, float from, float to) {
    // A clock that stands still or runs backwards fires nothing.
    if (clip.events.empty() || to <= from) return;
    const float len = clip.length;
    if (!clip.loop) {
        // Clamping both ends lets an event at the very end fire once: later calls have from equal
        // to to, an empty range.
        from = std::min(from, len);
        to = std::min(to, len);
    }
    // Each loop crossed in (from, to] fires its events once; the very start (time 0) counts too.
    double loopStart = std::floor(from / len) * len;
    // A frame that crosses more than kMaxEventLoopsPerFrame loops (a huge speed, a stall) fires
    // the events of the latest ones only: a frame's work stays bounded.
    const double latest = std::floor(to / len) * len - (kMaxEventLoopsPerFrame - 1) * double(len);
    // With 1 s loops and to at 20.5, latest is 20 - 7 = 13, so the eight loops starting at 13 to
    // 20 remain.
    if (clip.loop && latest > loopStart) loopStart = latest;
    int fired = 0;
    for (int n = 0; n < kMaxEventLoopsPerFrame && fired < kMaxEventsPerFrame; ++n) {
        const double base = loopStart + n * double(len);
        if (base > to) break;
        for (const auto& e : clip.events) {
            double at = base + e.time;
            // Excluding from and including to keeps adjoining frames from firing an event twice.
            // For an event at 0.5 in a 1 s loop, going from 0.4 to 2.6 fires at 0.5, 1.5 and 2.5.
            bool crossed = (at > from || (from == 0 && at == 0)) && at <= to;
            if (!crossed) continue;
            GameObject* go = gameObject();
            if (go && !go->TrySendMessage(e.function, e.arg)) WarnUnreceived(clip, e.function);
            // Events without a receiver count towards the limit too.
            if (++fired >= kMaxEventsPerFrame) break;
        }
        if (!clip.loop) break;
    }
}

GameObject* Animator::Target(const std::string& path) {
    if (path.empty()) return gameObject();
    auto it = targets_.find(path);
    // An empty entry is searched for again, so a child that appears later is still found. A filled
    // one is used without checking the path again.
    if (it != targets_.end() && it->second) return it->second.get();
    Transform* t = transform()->Find(path);
    GameObject* go = t ? t->gameObject() : nullptr;
    targets_[path] = go;
    return go;
}

void Animator::Apply(const AnimatorController::State& state, float clipTime) {
    if (!state.clip) return;
    for (const auto& track : state.clip->tracks) {
        GameObject* go = Target(track.path);
        if (!go) continue;
        float v = track.Evaluate(clipTime);
        Transform* t = go->transform();
        using P = AnimationClip::Property;
        switch (track.property) {
            case P::PositionX: case P::PositionY: case P::PositionZ: {
                // Reading the whole vector and replacing one axis keeps the others, so separate x
                // and y tracks combine.
                Vector3 p = t->localPosition();
                (track.property == P::PositionX ? p.x : track.property == P::PositionY ? p.y : p.z) = v;
                t->SetLocalPosition(p);
                break;
            }
            case P::RotationZ: {
                Vector3 e = t->localEulerAngles();
                t->SetLocalEulerAngles({e.x, e.y, v});
                break;
            }
            case P::ScaleX: case P::ScaleY: case P::ScaleZ: {
                Vector3 s = t->localScale();
                (track.property == P::ScaleX ? s.x : track.property == P::ScaleY ? s.y : s.z) = v;
                t->SetLocalScale(s);
                break;
            }
            case P::ColorR: case P::ColorG: case P::ColorB: case P::ColorA: {
                for (auto& c : go->components()) {
                    PropertyValue value;
                    // Only the first component with a "color" that really holds a Color is
                    // changed; the loop then stops.
                    if (!c->GetNamedProperty("color", value) || !std::holds_alternative<Color>(value)) continue;
                    Color col = std::get<Color>(value);
                    (track.property == P::ColorR ? col.r : track.property == P::ColorG ? col.g
                     : track.property == P::ColorB ? col.b : col.a) = v;
                    c->SetNamedProperty("color", col);
                    break;
                }
                break;
            }
            case P::Active:
                // An active track aimed at the animator's own object is ignored.
                if (go != gameObject()) go->SetActive(v >= 0.5f);
                break;
        }
    }
}

void Animator::DumpState(nlohmann::json& out) const {
    out["state"] = current_;
    out["normalizedTime"] = GetCurrentAnimatorStateInfo().normalizedTime;
}

}  // namespace engine
