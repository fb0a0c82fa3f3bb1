/*
 * Turns tweening calls into tweens held by the engine's TweenManager. The public functions pack
 * the end value into four floats and pick a Kind, and TweenFactory then takes a fresh tween from
 * the manager and fills in its fields. Nothing moves during the call: the new tween waits in the
 * manager's pending list until its update type next advances, which leaves time for chained
 * setters. A null target or an unsuitable property logs a warning and still yields a tween,
 * already killed, so the chain has an object to work on. The kill and count functions at the end
 * forward to the manager.
 */
#include "platform/tween/Tweens.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <variant>

#include <fmt/format.h>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/RectTransform.h"
#include "platform/core/Transform.h"

namespace engine {

// Fills in the fields of a fresh tween; the only code outside Tween that does.
struct TweenFactory {
    using Kind = Tween::Kind;

    // Reads four floats from to whatever the kind, so callers pad shorter values with zeros. A
    // negative duration becomes 0, and so does NaN, because std::max keeps its first argument when
    // the comparison fails.
    static Tween* Make(Kind kind, const float* to, float duration) {
        Tween* t = Engine::Get().tweens().NewTween();
        t->kind_ = kind;
        std::copy(to, to + 4, t->to_.v);
        t->duration_ = std::max(0.0f, duration);
        return t;
    }

    // The killed tween keeps its slot until the manager next collects, so setters chained in the
    // same statement still write to valid memory.
    static Tween* Dead(Tween* t) {
        t->MarkKilled();
        return t;
    }

    static Tween* OnTransform(Transform* target, Kind kind, Vector3 to, float duration) {
        const float packed[4] = {to.x, to.y, to.z, 0};
        Tween* t = Make(kind, packed, duration);
        if (!target) {
            Log::Warning("Tween target is null; nothing is tweened");
            return Dead(t);
        }
        // The tween holds the object's shared handle, not the object: target() reads null through
        // it once the object is destroyed.
        t->targetHandle_ = target->handle();
        t->targetIsComponent_ = true;
        return t;
    }

    // Half waves are vibrato times seconds, rounded, and at least one: vibrato 10 over 0.5 s gives
    // 5, while over 0.04 s the 0.4 rounds to 0 and is raised to 1. The count uses the duration
    // already clamped by Make, so a negative one also gives 1. With a null target these fields are
    // set on the killed tween.
    static Tween* Punch(Transform* target, Kind kind, Vector3 punch, float duration, int vibrato, float elasticity) {
        Tween* t = OnTransform(target, kind, punch, duration);
        t->punch_ = true;
        t->punchHalfWaves_ = std::max(1, static_cast<int>(std::lround(static_cast<float>(vibrato) * t->duration_)));
        t->elasticity_ = std::clamp(elasticity, 0.0f, 1.0f);
        return t;
    }

    // The transform's own values by their names, for transforms that do not expose them.
    static Kind TransformProperty(Component* target, std::string_view property, Kind kind) {
        // Name and value type must both match: "localScale" asked for as a float gives None. The
        // anchored values also need the transform to be a RectTransform.
        auto* transform = dynamic_cast<Transform*>(target);
        if (!transform) return Kind::None;
        if (kind == Kind::NamedVector3 && property == "localScale") return Kind::Scale;
        if (!dynamic_cast<RectTransform*>(transform)) return Kind::None;
        if (kind == Kind::NamedVector2 && property == "anchoredPosition") return Kind::AnchoredPosition;
        if (kind == Kind::NamedVector3 && property == "anchoredPosition3D") return Kind::AnchoredPosition3D;
        return Kind::None;
    }

    static Tween* OnProperty(Component* target, Kind kind, std::string_view property, const float* to, float duration) {
        Tween* t = Make(kind, to, duration);
        if (!target) {
            Log::Warning("Tween target is null; nothing is tweened");
            return Dead(t);
        }
        t->targetHandle_ = target->handle();
        t->targetIsComponent_ = true;
        // Copies the name, since the caller's string_view may not outlive this call.
        t->property_.assign(property);
        // Checked now, so the warning points at the call that asked for it.
        PropertyValue value;
        // The value read here serves the type check alone and is then dropped.
        bool ok = target->GetNamedProperty(property, value);
        const char* kindName = "float";
        switch (kind) {
            case Kind::NamedFloat: ok = ok && std::holds_alternative<float>(value); break;
            case Kind::NamedVector2: kindName = "2D vector"; ok = ok && std::holds_alternative<Vector2>(value); break;
            case Kind::NamedVector3: kindName = "3D vector"; ok = ok && std::holds_alternative<Vector3>(value); break;
            // Covers NamedColor and NamedAlpha: fading needs a whole colour property, not a float.
            default: kindName = "colour"; ok = ok && std::holds_alternative<engine::Color>(value); break;
        }
        if (!ok) {
            // Tried after the named lookup fails, so a property the target exposes with the right
            // type wins over the built-in one. The end value needs no repacking, as both routes
            // store x, y and z in the same order.
            if (Kind builtin = TransformProperty(target, property, kind); builtin != Kind::None) {
                t->kind_ = builtin;
                t->property_.clear();
                return t;
            }
            Log::Warning(fmt::format("{}: no {} property \"{}\" to tween", target->name(), kindName, property));
            return Dead(t);
        }
        return t;
    }

    // No target is tied here, so target() stays null until SetTarget is called. The tween keeps
    // both functions, so whatever they capture by reference must outlive it.
    static Tween* Custom(std::function<void(float*)> get, std::function<void(const float*)> set, const float* to,
                         float duration) {
        Tween* t = Make(Kind::Custom, to, duration);
        t->getter_ = std::move(get);
        t->setter_ = std::move(set);
        return t;
    }

    // Lets the free functions below set a protected field, as TweenFactory is a friend of Tween
    // and they are not.
    static void SetRotateMode(Tween* t, RotateMode mode) { t->rotateMode_ = mode; }
};

namespace tween {

using Kind = TweenFactory::Kind;

// Value types are written with engine:: because this namespace has functions named Vector2,
// Vector3, Color and Sequence, which would hide them.
Tween* Move(Transform* target, engine::Vector3 to, float duration) {
    return TweenFactory::OnTransform(target, Kind::Position, to, duration);
}

Tween* MoveLocal(Transform* target, engine::Vector3 to, float duration) {
    return TweenFactory::OnTransform(target, Kind::LocalPosition, to, duration);
}

Tween* Rotate(Transform* target, engine::Vector3 eulerTo, float duration, RotateMode mode) {
    Tween* t = TweenFactory::OnTransform(target, Kind::Rotation, eulerTo, duration);
    TweenFactory::SetRotateMode(t, mode);
    return t;
}

Tween* RotateLocal(Transform* target, engine::Vector3 eulerTo, float duration, RotateMode mode) {
    Tween* t = TweenFactory::OnTransform(target, Kind::LocalRotation, eulerTo, duration);
    TweenFactory::SetRotateMode(t, mode);
    return t;
}

Tween* Scale(Transform* target, engine::Vector3 to, float duration) {
    return TweenFactory::OnTransform(target, Kind::Scale, to, duration);
}

Tween* Scale(Transform* target, float to, float duration) {
    return TweenFactory::OnTransform(target, Kind::Scale, {to, to, to}, duration);
}

Tween* AnchorPos(RectTransform* target, engine::Vector2 to, float duration) {
    return TweenFactory::OnTransform(target, Kind::AnchoredPosition, {to.x, to.y, 0}, duration);
}

Tween* AnchorPos3D(RectTransform* target, engine::Vector3 to, float duration) {
    return TweenFactory::OnTransform(target, Kind::AnchoredPosition3D, to, duration);
}

Tween* PunchPosition(Transform* target, engine::Vector3 punch, float duration, int vibrato, float elasticity) {
    return TweenFactory::Punch(target, Kind::LocalPosition, punch, duration, vibrato, elasticity);
}

Tween* PunchScale(Transform* target, engine::Vector3 punch, float duration, int vibrato, float elasticity) {
    return TweenFactory::Punch(target, Kind::Scale, punch, duration, vibrato, elasticity);
}

Tween* PunchRotation(Transform* target, engine::Vector3 punch, float duration, int vibrato, float elasticity) {
    return TweenFactory::Punch(target, Kind::LocalRotation, punch, duration, vibrato, elasticity);
}

Tween* Color(Component* target, engine::Color to, float duration) { return ColorProp(target, "color", to, duration); }

// Alpha travels in the first float, not the fourth as in ColorProp; the kind tells the two layouts
// apart.
Tween* Fade(Component* target, float alpha, float duration) {
    const float packed[4] = {alpha, 0, 0, 0};
    return TweenFactory::OnProperty(target, Kind::NamedAlpha, "color", packed, duration);
}

Tween* Float(Component* target, std::string_view property, float to, float duration) {
    const float packed[4] = {to, 0, 0, 0};
    return TweenFactory::OnProperty(target, Kind::NamedFloat, property, packed, duration);
}

Tween* Vector2(Component* target, std::string_view property, engine::Vector2 to, float duration) {
    const float packed[4] = {to.x, to.y, 0, 0};
    return TweenFactory::OnProperty(target, Kind::NamedVector2, property, packed, duration);
}

Tween* Vector3(Component* target, std::string_view property, engine::Vector3 to, float duration) {
    const float packed[4] = {to.x, to.y, to.z, 0};
    return TweenFactory::OnProperty(target, Kind::NamedVector3, property, packed, duration);
}

Tween* ColorProp(Component* target, std::string_view property, engine::Color to, float duration) {
    const float packed[4] = {to.r, to.g, to.b, to.a};
    return TweenFactory::OnProperty(target, Kind::NamedColor, property, packed, duration);
}

Tween* detail::MakeCustom(std::function<void(float*)> get, std::function<void(const float*)> set, const float* to,
                          float duration) {
    return TweenFactory::Custom(std::move(get), std::move(set), to, duration);
}

// Starts empty, and is advanced with Normal updates unless SetUpdate changes that.
engine::Sequence* Sequence() { return Engine::Get().tweens().NewSequence(); }

// A sequence holding several matching tweens counts once, and a null target gives 0.
int KillTweensOf(const Object* target, bool complete) { return Engine::Get().tweens().KillTweensOf(target, complete); }

// Includes tweens still pending, so one made just before the call is counted.
int TweensOf(const Object* target) { return Engine::Get().tweens().TweensOf(target); }

void KillAll(bool complete) { Engine::Get().tweens().KillAll(complete); }

}  // namespace tween
}  // namespace engine
