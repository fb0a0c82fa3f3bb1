#pragma once
// Tween: drives one value of a target (a transform's position, rotation or scale, a component's
// named property, or any value through a getter and a setter) from its value at the start to an
// end value over a duration, with an easing curve, a delay, loops and callbacks. Sequence chains
// tweens, intervals and callbacks on one timeline.
//
// Tweens live in the engine's TweenManager (Engine::Get().tweens()) and are made by the functions
// in Tweens.h. The Tween* they return is for chaining setters within one statement; keep a
// TweenHandle across frames: it reads as ended once the tween is gone, even when its storage has
// been reused.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/tween/Ease.h"

namespace engine {

class Component;
class GameObject;
class Sequence;
class Tween;
class TweenManager;

// When a tween advances: with the frame's updates, after LateUpdate, or in each physics step.
enum class UpdateType : uint8_t { Normal, Late, Fixed };
// Restart: every loop runs from start to end. Yoyo: every other loop runs back (ping-pong).
// Incremental: every loop goes on from where the last ended (plain tweens only).
enum class LoopType : uint8_t { Restart, Yoyo, Incremental };
// Fast: each Euler angle takes the shorter way (at most 180 degrees). FastBeyond360: the angles
// are reached as given, so 720 spins twice.
enum class RotateMode : uint8_t { Fast, FastBeyond360 };

// A generation-checked reference to a tween: safe to keep across frames and to copy.
class TweenHandle {
public:
    TweenHandle() = default;
    TweenHandle(const Tween* tween);  // NOLINT: implicit, so a chained call stores as a handle

    // The live tween, or null once it was killed or has ended (see Tween::IsActive).
    Tween* get() const;
    bool IsActive() const;
    bool IsPlaying() const;
    explicit operator bool() const { return IsActive(); }
    // Each does nothing when the tween has ended.
    void Kill(bool complete = false);
    void Complete();
    void Pause();
    void Play();
    void Reset() { *this = TweenHandle(); }
    bool operator==(const TweenHandle&) const = default;

private:
    uint32_t slot_ = 0;
    uint64_t id_ = 0;  // process-wide unique, 0 = none
};

class Tween {
public:
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    // --- settings, chained; made before the tween first advances -----------------------------
    // Curve of each loop (default Linear); overshoot is the back curves' pull past their ends.
    Tween* SetEase(Ease ease, float overshoot = kBackOvershoot);
    // Seconds to wait before the first loop; the start value is read when the delay ends.
    Tween* SetDelay(float seconds);
    // loops: number of loops (legs), -1 forever; 0 counts as 1.
    Tween* SetLoops(int loops, LoopType type = LoopType::Restart);
    // Which frame step advances the tween; independentOfTimeScale advances it by real time
    // (unaffected by Time::timeScale, also while it is 0; a Fixed tween still waits for physics
    // steps, and those stop while the time scale is 0).
    Tween* SetUpdate(UpdateType type, bool independentOfTimeScale = false);
    Tween* SetUpdate(bool independentOfTimeScale);
    // This tween's own speed factor (default 1).
    Tween* SetTimeScale(float scale);
    // The end value is an offset from the start value (for punches: always).
    Tween* SetRelative(bool relative = true);
    // false keeps the tween after it completes: still active, not playing, until Restart or Kill
    // (its storage is held until then).
    Tween* SetAutoKill(bool autoKill);
    // Ties the tween to an object: found by KillTweensOf/TweensOf, and it ends quietly (no
    // callbacks) when the object is destroyed. Built-in tweens are tied to what they move.
    Tween* SetTarget(Object* target);
    // Swaps the ends: jumps to the given value now and tweens back to the current one.
    // Call after SetRelative, before the tween starts.
    Tween* From();
    // Callbacks run on the game thread from the frame step that advances the tween. They may kill
    // or create tweens (also this one). An exception escaping one is logged as an error.
    Tween* OnComplete(std::function<void()> fn);
    Tween* OnStepComplete(std::function<void()> fn);  // after every loop, the last one included

    // --- control ---------------------------------------------------------------------------------
    // Stops the tween where it is, calling nothing; with complete it first jumps to the end and
    // calls OnComplete (unless its target is gone). A tween inside a sequence ends with its
    // sequence (a warning is logged).
    void Kill(bool complete = false);
    // Jumps to the end (the end of the current loop when looping forever) and calls OnComplete.
    void Complete();
    void Pause();
    void Play();
    // Plays again from the start (start values kept), delay included.
    void Restart();

    bool IsActive() const;   // not killed (a completed tween kept by SetAutoKill(false) is active)
    bool IsPlaying() const;  // active, not paused and not complete
    bool IsComplete() const;
    bool IsSequence() const { return isSequence_; }
    // Seconds of one loop, or of all loops (infinity when looping forever), delay excluded.
    float Duration(bool includeLoops = true) const;
    int CompletedLoops() const { return completedLoops_; }
    // The tied object, null when none or destroyed.
    Object* target() const { return targetHandle_ ? targetHandle_->target : nullptr; }
    TweenHandle handle() const { return TweenHandle(this); }

protected:
    friend class TweenManager;
    friend class TweenHandle;
    friend class Sequence;
    friend struct TweenFactory;

    enum class Kind : uint8_t {
        None,  // intervals of nothing, sequences
        Position, LocalPosition, Rotation, LocalRotation, Scale, AnchoredPosition, AnchoredPosition3D,
        NamedFloat, NamedVector2, NamedVector3, NamedColor, NamedAlpha,
        Custom,
    };
    enum class Listed : uint8_t { Normal, Late, Fixed, Pending, None };
    struct Value {
        float v[4] = {0, 0, 0, 0};
    };
    struct Item {  // one entry of a sequence's timeline
        float start = 0, length = 0;
        Tween* tween = nullptr;  // null: a callback
        std::function<void()> callback;
    };

    Tween(TweenManager& manager, uint32_t slot, uint64_t id, bool sequence);
    ~Tween();

    // Frame step: dt is already scaled for this tween.
    void Advance(float dt);
    void AdvanceLoops();
    bool Startup();
    void Render(int loop, float position);
    void Apply(const Value& v);
    bool Read(Value& out);
    void FinishCompleted();
    void CompleteNow();
    // Ends the outermost tween without callbacks (its target died, a setter threw).
    void EndQuietly();
    void MarkKilled();
    Tween* Root();
    const Tween* Root() const;
    bool Touches(const Object* target, const GameObject* asObject) const;
    float FullDuration() const;
    void Call(std::function<void()>& fn);
    std::string DebugName() const;

    // Sequence timeline.
    void SeqRender(int loop, float position);
    void SeqGoto(float time);
    void SeqRewind();
    void GotoNested(float localTime, bool forward);

    // Hot fields first: the frame walk reads these.
    float position_ = 0;     // seconds into the current loop
    float duration_ = 0;     // one loop
    float delayLeft_ = 0;
    float timeScale_ = 1;
    float overshoot_ = kBackOvershoot;
    int loops_ = 1;          // -1: forever
    int completedLoops_ = 0;
    Kind kind_ = Kind::None;
    Ease ease_ = Ease::Linear;
    LoopType loopType_ = LoopType::Restart;
    UpdateType updateType_ = UpdateType::Normal;
    Listed listed_ = Listed::Pending;
    bool realtime_ = false;
    bool started_ = false;    // start values read
    bool delayDone_ = false;
    bool paused_ = false;
    bool completed_ = false;
    bool killed_ = false;
    bool advanced_ = false;   // advanced at least once (settings are frozen)
    bool isSequence_ = false;
    bool punch_ = false;
    bool relative_ = false;
    bool autoKill_ = true;
    bool targetIsComponent_ = false;
    RotateMode rotateMode_ = RotateMode::Fast;
    Value from_, change_;
    std::shared_ptr<Object::Handle> targetHandle_;
    Tween* owner_ = nullptr;  // the sequence this tween is part of

    // Cold fields.
    TweenManager* manager_;
    uint32_t slot_;
    uint64_t id_;
    float delay_ = 0;
    Value to_;                // the end value (the offset when relative) as given
    int punchHalfWaves_ = 0;
    float elasticity_ = 1;
    std::string property_;
    std::function<void(float*)> getter_;         // custom values: reads 4 floats
    std::function<void(const float*)> setter_;   // custom values: writes 4 floats
    std::function<void()> onComplete_, onStepComplete_;

    // Sequence fields.
    std::vector<Item> items_;  // sorted by start
    float seqTime_ = 0;        // last time applied on the timeline
    float lastStart_ = 0;      // where Join places the next tween
    int seqLoop_ = 0;
    bool seqFresh_ = true;     // nothing applied yet in this loop (callbacks at the start are due)
};

class Sequence : public Tween {
public:
    // Each returns this sequence for chaining. A tween added must be fresh: not yet advanced and
    // not already in a sequence; it then belongs to the sequence and advances with it (its own
    // update type, real time and time scale are ignored; looping forever is cut to one loop; make
    // its settings before adding it). Refused, with a warning, once the sequence has started.
    Sequence* Append(Tween* tween);                  // after everything so far
    Sequence* Join(Tween* tween);                    // at the start of the last appended or inserted
    Sequence* Insert(float atSeconds, Tween* tween); // at a time from the sequence's start
    Sequence* AppendInterval(float seconds);
    Sequence* AppendCallback(std::function<void()> fn);
    Sequence* InsertCallback(float atSeconds, std::function<void()> fn);

    // The settings of Tween, returning Sequence* so the chain can go on.
    Sequence* SetEase(Ease ease, float overshoot = kBackOvershoot) { Tween::SetEase(ease, overshoot); return this; }
    Sequence* SetDelay(float seconds) { Tween::SetDelay(seconds); return this; }
    Sequence* SetLoops(int loops, LoopType type = LoopType::Restart) { Tween::SetLoops(loops, type); return this; }
    Sequence* SetUpdate(UpdateType type, bool independentOfTimeScale = false) {
        Tween::SetUpdate(type, independentOfTimeScale);
        return this;
    }
    Sequence* SetUpdate(bool independentOfTimeScale) { Tween::SetUpdate(independentOfTimeScale); return this; }
    Sequence* SetTimeScale(float scale) { Tween::SetTimeScale(scale); return this; }
    Sequence* SetAutoKill(bool autoKill) { Tween::SetAutoKill(autoKill); return this; }
    Sequence* SetTarget(Object* target) { Tween::SetTarget(target); return this; }
    Sequence* OnComplete(std::function<void()> fn) { Tween::OnComplete(std::move(fn)); return this; }
    Sequence* OnStepComplete(std::function<void()> fn) { Tween::OnStepComplete(std::move(fn)); return this; }

private:
    friend class TweenManager;
    using Tween::Tween;
    bool Adopt(Tween* tween, const char* operation);
    void Place(float start, Tween* tween);
    void PlaceCallback(float start, std::function<void()> fn);
};

}  // namespace engine
