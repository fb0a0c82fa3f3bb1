/*
 * Animates values on objects over time, alone or on the timeline of a sequence. Advance turns
 * elapsed time into a loop number and a position, Render turns those into an eased value, and Read
 * and Apply carry values from and to the target. A sequence uses the same loop code, but its
 * Render moves an inner clock that places its children by absolute time through GotoNested.
 * Callbacks and writes can kill, pause or restart a tween in mid-step, so the flags are tested
 * again after them. Killing sets a flag and tells the manager.
 */
#include "platform/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/RectTransform.h"
#include "platform/core/Transform.h"
#include "platform/tween/TweenManager.h"

namespace engine {

namespace {
// A loop boundary is crossed at most this often in one step before the rest is skipped (a tiny
// duration with a long frame must not stall the frame).
constexpr int kMaxLoopsPerStep = 1000;
}  // namespace

// --- TweenHandle -----------------------------------------------------------------------------

TweenHandle::TweenHandle(const Tween* tween) {
    if (tween) {
        slot_ = tween->slot_;
        id_ = tween->id_;
    }
}

// Looks the tween up by slot and id instead of holding a pointer that could dangle; id 0 is the
// empty handle. A tween that is killed, or whose outermost sequence is, gives null, which turns
// the handle's control calls into no-ops.
Tween* TweenHandle::get() const {
    if (id_ == 0) return nullptr;
    Engine* engine = Engine::Current();
    if (!engine) return nullptr;
    Tween* t = engine->tweens().Find(slot_, id_);
    return t && t->IsActive() ? t : nullptr;
}

bool TweenHandle::IsActive() const { return get() != nullptr; }

bool TweenHandle::IsPlaying() const {
    Tween* t = get();
    return t && t->IsPlaying();
}

void TweenHandle::Kill(bool complete) {
    if (Tween* t = get()) t->Kill(complete);
}

void TweenHandle::Complete() {
    if (Tween* t = get()) t->Complete();
}

void TweenHandle::Pause() {
    if (Tween* t = get()) t->Pause();
}

void TweenHandle::Play() {
    if (Tween* t = get()) t->Play();
}

// --- construction and settings ---------------------------------------------------------------

Tween::Tween(TweenManager& manager, uint32_t slot, uint64_t id, bool sequence)
    : isSequence_(sequence), manager_(&manager), slot_(slot), id_(id) {}

Tween::~Tween() = default;

Tween* Tween::SetEase(Ease ease, float overshoot) {
    ease_ = ease;
    overshoot_ = overshoot;
    return this;
}

Tween* Tween::SetDelay(float seconds) {
    if (delayDone_) return this;  // already past its delay
    delay_ = std::max(0.0f, seconds);
    // Setting a delay while one is running starts the wait over with the new length.
    delayLeft_ = delay_;
    return this;
}

Tween* Tween::SetLoops(int loops, LoopType type) {
    // Negative counts are stored as -1, forever; 0 becomes 1, so at least one loop is played.
    loops_ = loops < 0 ? -1 : std::max(1, loops);
    loopType_ = type;
    return this;
}

Tween* Tween::SetUpdate(UpdateType type, bool independentOfTimeScale) {
    updateType_ = type;
    realtime_ = independentOfTimeScale;
    manager_->NoteChanged(this);  // a listed tween moves to its new list at the next sweep
    return this;
}

Tween* Tween::SetUpdate(bool independentOfTimeScale) {
    // The update type stays as it was, so the manager is not told of a list change.
    realtime_ = independentOfTimeScale;
    return this;
}

Tween* Tween::SetTimeScale(float scale) {
    timeScale_ = std::max(0.0f, scale);
    return this;
}

Tween* Tween::SetRelative(bool relative) {
    // Startup and From use this flag once to fix the end values; a later change could not alter
    // them.
    if (!started_) relative_ = relative;
    return this;
}

Tween* Tween::SetAutoKill(bool autoKill) {
    autoKill_ = autoKill;
    return this;
}

Tween* Tween::SetTarget(Object* target) {
    // The handle is kept, not the object, so a destroyed target shows up as a null handle target.
    // Whether it is a component is remembered for the static casts in Touches and DebugName.
    targetHandle_ = target ? target->handle() : nullptr;
    targetIsComponent_ = dynamic_cast<Component*>(target) != nullptr;
    return this;
}

// Swaps the direction: the given value becomes the start and the current one the end. With the
// current value 2 and to_ 10, it runs from 10 to 2; if relative, from 12 to 2. Setting started_
// keeps Startup from reading the target again, so SetRelative must come before this call.
Tween* Tween::From() {
    if (killed_) return this;
    if (started_ || advanced_ || punch_ || isSequence_ || kind_ == Kind::None) {
        Log::Warning(DebugName() + ": From() must be called on a fresh tween of a value");
        return this;
    }
    Value current;
    if (!Read(current)) {
        EndQuietly();
        return this;
    }
    Value start = to_, end = current;
    if (relative_)
        for (int i = 0; i < 4; ++i) start.v[i] = current.v[i] + to_.v[i];
    from_ = start;
    for (int i = 0; i < 4; ++i) change_.v[i] = end.v[i] - start.v[i];
    to_ = end;
    started_ = true;
    // The start value shows at once, even when a delay is still to run.
    Apply(from_);
    return this;
}

Tween* Tween::OnComplete(std::function<void()> fn) {
    onComplete_ = std::move(fn);
    return this;
}

Tween* Tween::OnStepComplete(std::function<void()> fn) {
    onStepComplete_ = std::move(fn);
    return this;
}

// --- control ---------------------------------------------------------------------------------

void Tween::Kill(bool complete) {
    if (owner_) {
        Log::Warning(DebugName() + ": a tween inside a sequence ends with its sequence");
        return;
    }
    if (killed_) return;
    // A tween that already completed is only marked, so its callbacks do not run a second time.
    if (complete && !completed_) {
        CompleteNow();
        if (killed_) return;  // auto-killed, or its callback killed it
    }
    // Also reached after completing when auto-kill is off, or when a callback restarted the tween.
    MarkKilled();
}

void Tween::Complete() {
    if (owner_) {
        Log::Warning(DebugName() + ": a tween inside a sequence completes with its sequence");
        return;
    }
    if (killed_ || completed_) return;
    CompleteNow();
}

void Tween::Pause() { paused_ = true; }

void Tween::Play() { paused_ = false; }

// Replays from the values captured the first time, since started_ stays set and the target is not
// read again. The delay runs again too, but a plain tween that had started shows its position 0
// immediately.
void Tween::Restart() {
    if (owner_ || killed_) return;
    completed_ = false;
    paused_ = false;
    completedLoops_ = 0;
    position_ = 0;
    delayLeft_ = delay_;
    delayDone_ = false;
    if (isSequence_)
        SeqRewind();
    else if (started_)
        Render(0, 0);
}

// A nested tween lives as long as its outermost sequence, so the root's flag decides.
bool Tween::IsActive() const { return !Root()->killed_; }

bool Tween::IsPlaying() const {
    const Tween* root = Root();
    return !root->killed_ && !root->paused_ && !root->completed_;
}

bool Tween::IsComplete() const { return completed_; }

float Tween::Duration(bool includeLoops) const {
    if (!includeLoops) return duration_;
    if (loops_ < 0) return std::numeric_limits<float>::infinity();
    return duration_ * static_cast<float>(loops_);
}

// The delay counts once, not per loop: delay 1, duration 2 and 3 loops give 7 seconds. The time
// scale is not included.
float Tween::FullDuration() const { return delay_ + Duration(true); }

Tween* Tween::Root() {
    Tween* t = this;
    while (t->owner_) t = t->owner_;
    return t;
}

const Tween* Tween::Root() const {
    const Tween* t = this;
    while (t->owner_) t = t->owner_;
    return t;
}

// Matches the target itself or, when asObject is given, a component target on that object. A
// sequence also matches through its children, at any depth.
bool Tween::Touches(const Object* target, const GameObject* asObject) const {
    if (Object* o = this->target()) {
        if (o == target) return true;
        if (asObject && targetIsComponent_ && static_cast<Component*>(o)->gameObject() == asObject) return true;
    }
    if (isSequence_)
        for (const Item& item : items_)
            if (item.tween && item.tween->Touches(target, asObject)) return true;
    return false;
}

std::string Tween::DebugName() const {
    if (Object* o = target()) {
        if (targetIsComponent_) return static_cast<Component*>(o)->name();
        if (auto* go = dynamic_cast<GameObject*>(o)) return go->name();
    }
    return isSequence_ ? "Sequence" : "Tween";
}

void Tween::Call(std::function<void()>& fn) {
    if (!fn) return;
    // Called from a moved-out copy, so the callback may replace itself (or this tween's other
    // callbacks) safely; moving a std::function never allocates.
    std::function<void()> local = std::move(fn);
    // A moved-from std::function has no specified content, so it is emptied for the test at the
    // end to work.
    fn = nullptr;
    try {
        local();
    } catch (...) {
        LogException(DebugName());
    }
    // Puts the callback back for later loops, unless it installed a replacement while it ran.
    if (!fn) fn = std::move(local);
}

// Only the flag and the bookkeeping change here; callers still read killed_ after it returns. A
// nested tween left the live count when its sequence adopted it, so it must not be taken off
// again.
void Tween::MarkKilled() {
    if (killed_) return;
    killed_ = true;
    if (!owner_) --manager_->live_;
    manager_->NoteChanged(this);
}

// Kills from the root without running completion callbacks, so one child that loses its target
// ends the whole sequence.
void Tween::EndQuietly() { Root()->MarkKilled(); }

// --- stepping --------------------------------------------------------------------------------

void Tween::Advance(float dt) {
    // Set before the delay is handled: a tween that has been stepped can no longer be adopted, and
    // a sequence that has been stepped can no longer grow.
    advanced_ = true;
    // A destroyed target ends the tween before anything else is touched.
    if (targetHandle_ && !targetHandle_->target) {
        EndQuietly();
        return;
    }
    if (!delayDone_) {
        delayLeft_ -= dt;
        if (delayLeft_ > 0) return;
        // Time beyond the delay is carried into the tween: with 0.1 left and a step of 0.25, it
        // begins at 0.15.
        dt = -delayLeft_;
        delayLeft_ = 0;
        delayDone_ = true;
        // The start value is read only now, so changes made to the target during the delay count.
        if (!started_ && !Startup()) return;
    }
    position_ += dt;
    if (position_ < duration_)
        Render(completedLoops_, position_);
    else
        AdvanceLoops();
}

// Shows the end of every loop it handles before moving on, so step callbacks see the final value.
// With duration 1, three loops and position 2.5 from the first loop, it renders the ends of loops
// 0 and 1, runs two step callbacks, then renders loop 2 at 0.5.
void Tween::AdvanceLoops() {
    int crossed = 0;
    while (position_ >= duration_) {
        // A zero duration is treated as the last loop even when looping forever, because
        // subtracting 0 would never end the while.
        const bool last = duration_ <= 0 || (loops_ >= 0 && completedLoops_ + 1 >= loops_);
        if (last) {
            const int loop = completedLoops_;
            position_ = duration_;
            Render(loop, duration_);
            if (killed_) return;
            completedLoops_ = loop + 1;
            FinishCompleted();
            return;
        }
        Render(completedLoops_, duration_);  // the end of this loop is shown and its callbacks run
        if (killed_) return;
        position_ -= duration_;
        ++completedLoops_;
        Call(onStepComplete_);
        // When a callback pauses the tween, the leftover time stays in position_ and is used once
        // it plays again.
        if (killed_ || completed_ || paused_) return;
        // fmod leaves less than one duration, which ends the while and keeps the place within the
        // loop.
        if (++crossed >= kMaxLoopsPerStep) position_ = std::fmod(position_, duration_);
    }
    Render(completedLoops_, position_);
}

// completed_ is set before the callbacks, so a Complete call from one of them does nothing. A
// Restart from a callback clears it again, which the tests below use to leave the restarted tween
// alive. The step callback of the last loop runs before the completion callback.
void Tween::FinishCompleted() {
    completed_ = true;
    Call(onStepComplete_);
    if (killed_ || !completed_) return;
    Call(onComplete_);
    if (killed_ || !completed_) return;  // killed or restarted by its callback
    if (autoKill_) MarkKilled();
}

// Jumps straight to the end, dropping the remaining delay and any loops between. The step callback
// therefore runs once, not once per skipped loop.
void Tween::CompleteNow() {
    if (targetHandle_ && !targetHandle_->target) {
        EndQuietly();
        return;
    }
    if (!started_ && !Startup()) return;
    delayDone_ = true;
    delayLeft_ = 0;
    advanced_ = true;
    // Forever-looping tweens complete at the end of the loop they are in.
    const int loop = loops_ < 0 ? completedLoops_ : loops_ - 1;
    // Keeping the true last loop number matters for Yoyo: two loops finish in loop 1, which lands
    // on the start value.
    position_ = duration_;
    Render(loop, duration_);
    if (Root()->killed_) return;
    completedLoops_ = loop + 1;
    FinishCompleted();
}

// Captures the start value on first use and turns to_ into an absolute end. A false return means
// the target could not be read and the tween has been ended.
bool Tween::Startup() {
    started_ = true;
    if (isSequence_ || kind_ == Kind::None) return true;
    Value current;
    if (!Read(current)) {
        EndQuietly();
        return false;
    }
    from_ = current;
    // For a punch, to_ is a strength and not a destination, so it becomes the change itself and
    // relative_ plays no part.
    if (punch_) {
        change_ = to_;
        return true;
    }
    Value end = to_;
    // A relative end is an offset: current 3 and to_ 2 end at 5. For Fast rotations the end is
    // rebuilt as the current angle plus what math::DeltaAngle returns, so the change follows that
    // difference instead of the plain one.
    if (relative_)
        for (int i = 0; i < 4; ++i) end.v[i] = current.v[i] + to_.v[i];
    else if ((kind_ == Kind::Rotation || kind_ == Kind::LocalRotation) && rotateMode_ == RotateMode::Fast)
        for (int i = 0; i < 3; ++i) end.v[i] = current.v[i] + math::DeltaAngle(current.v[i], end.v[i]);
    for (int i = 0; i < 4; ++i) change_.v[i] = end.v[i] - current.v[i];
    to_ = end;
    return true;
}

void Tween::Render(int loop, float position) {
    if (isSequence_) {
        SeqRender(loop, position);
        return;
    }
    // The comparison also catches a zero duration, which would otherwise divide by zero.
    float u = position >= duration_ ? 1.0f : position / duration_;
    // The flip comes before easing, so odd loops retrace the same curve in reverse: u = 0.25
    // becomes 0.75.
    if (loopType_ == LoopType::Yoyo && (loop & 1)) u = 1.0f - u;
    const float e = ease_ == Ease::Linear ? u : EvaluateEase(ease_, u, overshoot_);
    Value v;
    if (punch_) {
        // Easing bends the time fed to the punch; the shape itself still returns to the start.
        const float p = PunchShape(e, punchHalfWaves_, elasticity_);
        for (int i = 0; i < 4; ++i) v.v[i] = from_.v[i] + change_.v[i] * p;
    } else if (loopType_ == LoopType::Incremental) {
        // Later loops build on earlier ones: from 0 with change 10, loop 2 at half progress gives
        // 25.
        const float k = static_cast<float>(loop) + e;
        for (int i = 0; i < 4; ++i) v.v[i] = from_.v[i] + change_.v[i] * k;
    } else if (e == 1.0f) {
        v = to_;  // exactly the end value, free of rounding
    } else {
        for (int i = 0; i < 4; ++i) v.v[i] = from_.v[i] + change_.v[i] * e;
    }
    Apply(v);
}

bool Tween::Read(Value& out) {
    Object* o = nullptr;
    // Without a target o stays null, which is fine for the None and Custom kinds because they do
    // not use it.
    if (targetHandle_) {
        o = targetHandle_->target;
        if (!o) return false;
    }
    auto put3 = [&](Vector3 p) { out.v[0] = p.x, out.v[1] = p.y, out.v[2] = p.z, out.v[3] = 0; };
    switch (kind_) {
        case Kind::None: out = Value{}; return true;
        case Kind::Position: put3(static_cast<Transform*>(o)->position()); return true;
        case Kind::LocalPosition: put3(static_cast<Transform*>(o)->localPosition()); return true;
        case Kind::Rotation: put3(static_cast<Transform*>(o)->eulerAngles()); return true;
        case Kind::LocalRotation: put3(static_cast<Transform*>(o)->localEulerAngles()); return true;
        case Kind::Scale: put3(static_cast<Transform*>(o)->localScale()); return true;
        case Kind::AnchoredPosition: put3(static_cast<RectTransform*>(o)->anchoredPosition()); return true;
        case Kind::AnchoredPosition3D: put3(static_cast<RectTransform*>(o)->anchoredPosition3D()); return true;
        case Kind::Custom:
            if (!getter_) return false;
            out = Value{};
            getter_(out.v);
            return true;
        default: break;
    }
    // The remaining kinds go through a named property, and the stored type must match the kind
    // exactly; otherwise the read fails and the caller ends the tween.
    PropertyValue value;
    if (!static_cast<Component*>(o)->GetNamedProperty(property_, value)) return false;
    out = Value{};
    if (kind_ == Kind::NamedFloat) {
        const auto* f = std::get_if<float>(&value);
        if (f) out.v[0] = *f;
        return f != nullptr;
    }
    if (kind_ == Kind::NamedVector2) {
        const auto* p = std::get_if<Vector2>(&value);
        if (p) out.v[0] = p->x, out.v[1] = p->y;
        return p != nullptr;
    }
    if (kind_ == Kind::NamedVector3) {
        const auto* p = std::get_if<Vector3>(&value);
        if (p) put3(*p);
        return p != nullptr;
    }
    const auto* c = std::get_if<Color>(&value);  // NamedColor, NamedAlpha
    if (!c) return false;
    // Alpha alone travels in the first component, while a full colour keeps it in the fourth;
    // Apply must use the same places.
    if (kind_ == Kind::NamedAlpha) {
        out.v[0] = c->a;
    } else {
        out.v[0] = c->r, out.v[1] = c->g, out.v[2] = c->b, out.v[3] = c->a;
    }
    return true;
}

void Tween::Apply(const Value& v) {
    Object* o = nullptr;
    if (targetHandle_) {
        // Checked again here because a callback may have destroyed the target since the step
        // began.
        o = targetHandle_->target;
        if (!o) {
            EndQuietly();
            return;
        }
    }
    const Vector3 p{v.v[0], v.v[1], v.v[2]};
    bool written = true;
    switch (kind_) {
        case Kind::None: break;
        case Kind::Position: static_cast<Transform*>(o)->SetPosition(p); break;
        case Kind::LocalPosition: static_cast<Transform*>(o)->SetLocalPosition(p); break;
        // Angles are blended as plain numbers and become a quaternion only here, so a change above
        // 360 degrees makes full turns.
        case Kind::Rotation: static_cast<Transform*>(o)->SetRotation(Quaternion::Euler(p)); break;
        case Kind::LocalRotation: static_cast<Transform*>(o)->SetLocalRotation(Quaternion::Euler(p)); break;
        case Kind::Scale: static_cast<Transform*>(o)->SetLocalScale(p); break;
        case Kind::AnchoredPosition: static_cast<RectTransform*>(o)->SetAnchoredPosition({v.v[0], v.v[1]}); break;
        case Kind::AnchoredPosition3D: static_cast<RectTransform*>(o)->SetAnchoredPosition3D(p); break;
        case Kind::NamedFloat:
            written = static_cast<Component*>(o)->SetNamedProperty(property_, PropertyValue(v.v[0]));
            break;
        case Kind::NamedVector2:
            written = static_cast<Component*>(o)->SetNamedProperty(property_, PropertyValue(Vector2{v.v[0], v.v[1]}));
            break;
        case Kind::NamedVector3:
            written = static_cast<Component*>(o)->SetNamedProperty(property_, PropertyValue(p));
            break;
        case Kind::NamedColor:
            written = static_cast<Component*>(o)->SetNamedProperty(property_, PropertyValue(Color{v.v[0], v.v[1], v.v[2], v.v[3]}));
            break;
        // The colour is read afresh for each write, so something else may change red, green and
        // blue while this tween drives alpha.
        case Kind::NamedAlpha: {
            auto* c = static_cast<Component*>(o);
            PropertyValue current;
            written = c->GetNamedProperty(property_, current) && std::holds_alternative<Color>(current);
            if (written) {
                Color colour = std::get<Color>(current);
                colour.a = v.v[0];
                written = c->SetNamedProperty(property_, PropertyValue(colour));
            }
            break;
        }
        case Kind::Custom:
            if (setter_) setter_(v.v);
            break;
    }
    if (!written) {
        Log::Warning(fmt::format("{}: property \"{}\" can no longer be tweened", DebugName(), property_));
        EndQuietly();
    }
}

// --- sequences -------------------------------------------------------------------------------

void Tween::SeqRender(int loop, float position) {
    // Yoyo loops join end to end, so the clock simply turns round; the other types have to jump
    // between end and start.
    if (loop != seqLoop_ && loopType_ != LoopType::Yoyo) {
        // A restart: the old loop is finished, then everything is put back to its start.
        if (loop > seqLoop_) {
            SeqGoto(duration_);
            if (Root()->killed_) return;
            SeqRewind();
        } else {
            // Going back a loop happens when a parent sequence runs backward. The current loop is
            // played down to 0, then the clock is put at the end so that the next move also runs
            // backward.
            SeqGoto(0);
            if (Root()->killed_) return;
            seqTime_ = duration_;
            seqFresh_ = false;
        }
    }
    seqLoop_ = loop;
    float s = position;
    if (loopType_ == LoopType::Yoyo && (loop & 1)) s = duration_ - position;
    // Easing bends the clock of the sequence, not the children's values. Back and elastic curves
    // leave the range, so the result is clamped to the timeline.
    if (ease_ != Ease::Linear && duration_ > 0) s = duration_ * EvaluateEase(ease_, s / duration_, overshoot_);
    SeqGoto(std::clamp(s, 0.0f, duration_));
}

// Moves the clock from its old time to s and visits the items in between. A fresh sequence has
// shown nothing yet, so callbacks exactly at its start still fire, even when s is 0; later, a
// callback at the old time is not fired twice going forward.
void Tween::SeqGoto(float s) {
    const float prev = seqTime_;
    const bool fresh = seqFresh_;
    seqFresh_ = false;
    seqTime_ = s;
    Tween* root = Root();
    if (s > prev || (s == prev && fresh)) {
        // Forward: every item whose span meets (prev, s] is brought to s, in timeline order.
        for (size_t i = 0; i < items_.size(); ++i) {
            Item& item = items_[i];
            // Items are sorted by start, so nothing after this one can be due.
            if (item.start > s) break;
            if (item.tween) {
                // A child that ended exactly at prev is visited again; its completed_ flag stops a
                // second completion callback.
                if (item.start + item.length < prev) continue;
                item.tween->GotoNested(s - item.start, true);
            } else if (item.start > prev || (fresh && item.start == prev)) {
                Call(item.callback);
            }
            // A child's callback or lost target can end the whole tree, and no further item may
            // then be touched.
            if (root->killed_) return;
        }
    } else if (s < prev) {
        // Backward (a yoyo going back): the same in reverse order, callbacks in [s, prev).
        for (size_t i = items_.size(); i-- > 0;) {
            Item& item = items_[i];
            if (item.start > prev) continue;
            if (item.tween) {
                if (item.start + item.length < s) continue;
                item.tween->GotoNested(s - item.start, false);
            } else if (item.start >= s && item.start < prev) {
                Call(item.callback);
            }
            if (root->killed_) return;
        }
    }
}

void Tween::SeqRewind() {
    Tween* root = Root();
    // Runs from last to first, so when several children drive the same value, the earliest writes
    // last and its start value remains.
    for (size_t i = items_.size(); i-- > 0;) {
        Tween* child = items_[i].tween;
        if (!child) continue;
        if (child->isSequence_)
            child->SeqRewind();
        else if (child->started_)
            child->Render(0, 0);
        // Cleared so that completion callbacks can fire again in the next loop.
        child->completed_ = false;
        child->completedLoops_ = 0;
        if (root->killed_) return;
    }
    seqTime_ = 0;
    seqFresh_ = true;
    seqLoop_ = 0;
}

// Places a child by absolute time since its item's start, whatever it showed before. With delay
// 0.5, duration 1 and two loops, time 1.8 leaves 1.3 after the delay: loop 1 at about 0.3.
void Tween::GotoNested(float localTime, bool forward) {
    const float full = FullDuration();
    const float lt = std::clamp(localTime, 0.0f, full);
    const bool zeroLength = duration_ <= 0;
    // A time exactly at the delay still counts as before the start, except for a zero-length child
    // going forward, which has to be applied at that instant.
    if (lt < delay_ || (lt == delay_ && !(forward && zeroLength))) {
        // Before its start: a tween that already ran shows its start value again.
        if (started_) Render(0, 0);
        completed_ = false;
        completedLoops_ = 0;
        return;
    }
    // The start value is read on the first visit, so a child begins from what earlier children
    // have left.
    if (!started_ && !Startup()) return;
    delayDone_ = true;
    const int loops = std::max(1, loops_);
    const float local = lt - delay_;
    int loop = loops - 1;
    float pos = duration_;
    if (!zeroLength && local < duration_ * static_cast<float>(loops)) {
        // The minimum guards against the division rounding up to a loop that does not exist.
        loop = std::min(loops - 1, static_cast<int>(local / duration_));
        pos = local - duration_ * static_cast<float>(loop);
    }
    Render(loop, pos);
    if (Root()->killed_) return;
    const bool atEnd = lt >= full;
    completedLoops_ = atEnd ? loops : loop;
    if (!atEnd) {
        completed_ = false;
    } else if (forward && !completed_) {
        completed_ = true;
        Call(onComplete_);
    }
}

// --- Sequence ----------------------------------------------------------------------------------

bool Sequence::Adopt(Tween* tween, const char* operation) {
    if (!tween) {
        Log::Warning(fmt::format("{}: {} of no tween is ignored", DebugName(), operation));
        return false;
    }
    // A parent has already stored this sequence's length, so a nested one must not grow.
    if (advanced_ || owner_) {
        Log::Warning(fmt::format("{}: {} refused, the sequence has already started or is nested", DebugName(), operation));
        return false;
    }
    if (tween == this || tween->owner_ || tween->advanced_) {
        Log::Warning(fmt::format("{}: {} refused, the tween has already run or belongs to a sequence", DebugName(), operation));
        return false;
    }
    // Place then stores the length without the tween.
    if (tween->killed_) return true;  // keeps its place on the timeline as an empty span
    // An endless child would make the length of the timeline infinite.
    if (tween->loops_ < 0) {
        Log::Warning(fmt::format("{}: a tween looping forever runs once inside a sequence", tween->DebugName()));
        tween->loops_ = 1;
    }
    // From here the child takes its life and pause state from this sequence, which alone stays in
    // the live count.
    tween->owner_ = this;
    --manager_->live_;
    manager_->NoteChanged(tween);
    return true;
}

// The child's full length is taken once, so its delay and loops must be set before it is added.
void Sequence::Place(float start, Tween* tween) {
    Item item;
    item.start = start;
    item.length = tween->FullDuration();
    if (!tween->killed_) item.tween = tween;
    lastStart_ = start;
    duration_ = std::max(duration_, start + item.length);
    // upper_bound puts equal starts after those already there, so they run in the order they were
    // added, and the list stays sorted as SeqGoto needs.
    auto at = std::upper_bound(items_.begin(), items_.end(), start, [](float s, const Item& i) { return s < i.start; });
    items_.insert(at, std::move(item));
}

// A callback takes no time but can extend the timeline. It leaves lastStart_ alone, so a following
// Join still lines up with the last tween.
void Sequence::PlaceCallback(float start, std::function<void()> fn) {
    if (advanced_ || owner_) {
        Log::Warning(DebugName() + ": callbacks cannot be added once the sequence has started or is nested");
        return;
    }
    Item item;
    item.start = start;
    item.callback = std::move(fn);
    duration_ = std::max(duration_, start);
    auto at = std::upper_bound(items_.begin(), items_.end(), start, [](float s, const Item& i) { return s < i.start; });
    items_.insert(at, std::move(item));
}

// Starts at the latest end so far, not at the end of the last tween added: after a 3-second tween
// joined by a 2-second one, the next begins at 3.
Sequence* Sequence::Append(Tween* tween) {
    if (Adopt(tween, "Append")) Place(duration_, tween);
    return this;
}

Sequence* Sequence::Join(Tween* tween) {
    if (Adopt(tween, "Join")) Place(lastStart_, tween);
    return this;
}

Sequence* Sequence::Insert(float atSeconds, Tween* tween) {
    if (Adopt(tween, "Insert")) Place(std::max(0.0f, atSeconds), tween);
    return this;
}

// Adds no item; moving the end is enough, because the next append starts there and the clock runs
// on through the gap.
Sequence* Sequence::AppendInterval(float seconds) {
    if (advanced_ || owner_) {
        Log::Warning(DebugName() + ": intervals cannot be added once the sequence has started or is nested");
        return this;
    }
    duration_ += std::max(0.0f, seconds);
    return this;
}

Sequence* Sequence::AppendCallback(std::function<void()> fn) {
    PlaceCallback(duration_, std::move(fn));
    return this;
}

Sequence* Sequence::InsertCallback(float atSeconds, std::function<void()> fn) {
    PlaceCallback(std::max(0.0f, atSeconds), std::move(fn));
    return this;
}

}  // namespace engine
