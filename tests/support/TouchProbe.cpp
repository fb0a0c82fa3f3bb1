/*
 * Finds out what a tap on one object sets off: which sounds start under the scene root, and which
 * parts of the object move. It first runs the scene untouched for as many frames as the tap will
 * be watched, marking parts that move by themselves. Then it takes fresh poses and sound states,
 * taps, and compares after each frame. The answer lists each name once, in the order noticed.
 */
#include "support/TouchProbe.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/audio/AudioSource.h"
#include "platform/core/Transform.h"

namespace hayloft::test {
namespace {

struct Pose {
    engine::Ref<engine::Transform> t;
    engine::Vector3 position, euler, scale;
};

void Collect(engine::Transform* t, std::vector<Pose>& out) {
    out.push_back({t, t->localPosition(), t->localEulerAngles(), t->localScale()});
    for (int i = 0; i < t->childCount(); ++i) Collect(t->GetChild(i), out);
}

// The shorter way round the circle: 359 against 1 degree gives 2, not 358.
float AngleGap(float a, float b) { return std::abs(std::remainder(a - b, 360.0f)); }

bool Moved(const Pose& p) {
    // A part whose reference has gone empty counts as not moved, so watch never asks it for its
    // name.
    if (!p.t) return false;
    const engine::Transform* t = p.t.get();
    const engine::Vector3 e = t->localEulerAngles();
    return (t->localPosition() - p.position).magnitude() > 1e-3f || (t->localScale() - p.scale).magnitude() > 1e-3f ||
           AngleGap(e.x, p.euler.x) + AngleGap(e.y, p.euler.y) + AngleGap(e.z, p.euler.z) > 0.1f;
}

void AddOnce(std::vector<std::string>& list, const std::string& name) {
    if (std::find(list.begin(), list.end(), name) == list.end()) list.push_back(name);
}

}  // namespace

std::string TouchAnswer::Describe() const {
    std::string s = "sounds:";
    for (const auto& n : sounds) s += " " + n;
    s += "; moved:";
    for (const auto& n : moved) s += " " + n;
    return s;
}

TouchAnswer TapAndWatch(Harness& h, engine::GameObject* sceneRoot, engine::GameObject* thing, engine::Vector2 screen,
                        double watchSeconds) {
    TouchAnswer answer;
    std::vector<engine::AudioSource*> sources = sceneRoot->GetComponentsInChildren<engine::AudioSource>(true);
    std::vector<bool> wasPlaying;
    std::vector<float> lastTime;
    for (auto* s : sources) {
        wasPlaying.push_back(s->isPlaying());
        lastTime.push_back(s->time());
    }
    std::vector<Pose> poses;
    Collect(thing->transform(), poses);
    const int tapFrames = std::max(2, static_cast<int>(Harness::kTapSeconds / h.driver().frameSeconds() + 0.5));
    const int watchFrames = static_cast<int>(watchSeconds / h.driver().frameSeconds() + 0.5);
    // What moves on its own (breathing, blinking, dancing) over as long a time is no answer.
    std::vector<bool> restless(poses.size(), false);
    // One frame more than tap and watch together, matching the <= in the release loop, so the
    // quiet run is as long as the watched one.
    for (int i = 0; i < tapFrames + watchFrames + 1; ++i) {
        h.Step();
        for (size_t k = 0; k < poses.size(); ++k) restless[k] = restless[k] || Moved(poses[k]);
    }
    for (auto& p : poses)
        if (p.t) p = {p.t, p.t->localPosition(), p.t->localEulerAngles(), p.t->localScale()};
    // Sounds already running at this moment are the baseline, so one that began during the quiet
    // run is not credited to the tap.
    for (size_t i = 0; i < sources.size(); ++i) {
        wasPlaying[i] = sources[i]->isPlaying();
        lastTime[i] = sources[i]->time();
    }
    auto watch = [&] {
        for (size_t i = 0; i < sources.size(); ++i) {
            const bool playing = sources[i]->isPlaying();
            // A clip started again while still playing shows only as its time falling back, say
            // from 0.80 to 0.02; the 0.01 margin ignores tiny differences.
            const bool restarted = playing && wasPlaying[i] && sources[i]->time() + 0.01f < lastTime[i];
            if ((playing && !wasPlaying[i]) || restarted)
                AddOnce(answer.sounds, sources[i]->clip ? sources[i]->clip->name() : sources[i]->name());
            wasPlaying[i] = playing;
            lastTime[i] = sources[i]->time();
        }
        for (size_t k = 0; k < poses.size(); ++k)
            if (!restless[k] && Moved(poses[k])) AddOnce(answer.moved, poses[k].t->gameObject()->name());
    };
    h.Down(screen);
    for (int i = 0; i < tapFrames; ++i) {
        h.Step();
        watch();
    }
    h.Up(screen);
    for (int i = 0; i <= watchFrames; ++i) {
        h.Step();
        watch();
    }
    return answer;
}

}  // namespace hayloft::test
