#pragma once
// The operations that make tweens, in namespace engine::tween. Call them qualified
// (tween::Move, tween::Color): some share their names with the value types.
//
//   tween::Scale(button, 1.2f, 0.25f)->SetEase(Ease::OutBack)->SetLoops(2, LoopType::Yoyo);
//   TweenHandle h = tween::Float(source, "volume", 1.0f, 0.5f)->OnComplete([this] { ... });
//   tween::Sequence()->Append(tween::MoveLocal(t, a, 1))->AppendInterval(0.5f)->AppendCallback(fn);
//
// Each returns a fresh tween owned by the engine's TweenManager, tied to its target (the tween ends
// quietly when the target is destroyed). Durations and delays are seconds (scaled game time unless
// SetUpdate says real time); angles are degrees; colours are 0..1 per channel. A null target or a
// property the component does not have logs a warning and returns a tween that is already killed,
// so chained calls stay harmless. Allowed whenever an engine exists, also from tween callbacks.
#include <functional>
#include <string_view>
#include <type_traits>

#include "platform/core/Math.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenManager.h"

namespace engine {

class Component;
class RectTransform;
class Transform;

namespace tween {

// World position / local position to `to`.
Tween* Move(Transform* target, engine::Vector3 to, float duration);
Tween* MoveLocal(Transform* target, engine::Vector3 to, float duration);
// World / local rotation to the Euler angles eulerTo (degrees), angle by angle.
Tween* Rotate(Transform* target, engine::Vector3 eulerTo, float duration, RotateMode mode = RotateMode::Fast);
Tween* RotateLocal(Transform* target, engine::Vector3 eulerTo, float duration, RotateMode mode = RotateMode::Fast);
// Local scale to `to` (or the same value on all three axes).
Tween* Scale(Transform* target, engine::Vector3 to, float duration);
Tween* Scale(Transform* target, float to, float duration);

// A UI element's anchored position (2D keeps z; 3D sets all three).
Tween* AnchorPos(RectTransform* target, engine::Vector2 to, float duration);
Tween* AnchorPos3D(RectTransform* target, engine::Vector3 to, float duration);

// Punches: the value swings out by `punch` and back to where it was, about vibrato half-swings per
// second (at least one), the swings back past the start scaled by elasticity (0..1).
// Local position, local scale, local Euler angles (degrees).
Tween* PunchPosition(Transform* target, engine::Vector3 punch, float duration, int vibrato = 10, float elasticity = 1);
Tween* PunchScale(Transform* target, engine::Vector3 punch, float duration, int vibrato = 10, float elasticity = 1);
Tween* PunchRotation(Transform* target, engine::Vector3 punch, float duration, int vibrato = 10, float elasticity = 1);

// The component's "color" named property to `to`; Fade drives only its alpha.
Tween* Color(Component* target, engine::Color to, float duration);
Tween* Fade(Component* target, float alpha, float duration);
// A named property the component exposes (GetNamedProperty / SetNamedProperty), by kind. A
// transform that does not answer for itself still has "localScale" (3D), and a RectTransform
// "anchoredPosition" (2D) and "anchoredPosition3D" (3D).
Tween* Float(Component* target, std::string_view property, float to, float duration);
Tween* Vector2(Component* target, std::string_view property, engine::Vector2 to, float duration);
Tween* Vector3(Component* target, std::string_view property, engine::Vector3 to, float duration);
Tween* ColorProp(Component* target, std::string_view property, engine::Color to, float duration);

namespace detail {
inline void Pack(float v, float* o) { o[0] = v; }
inline void Pack(engine::Vector2 v, float* o) { o[0] = v.x, o[1] = v.y; }
inline void Pack(engine::Vector3 v, float* o) { o[0] = v.x, o[1] = v.y, o[2] = v.z; }
inline void Pack(engine::Color v, float* o) { o[0] = v.r, o[1] = v.g, o[2] = v.b, o[3] = v.a; }
inline void Unpack(const float* i, float& v) { v = i[0]; }
inline void Unpack(const float* i, engine::Vector2& v) { v = {i[0], i[1]}; }
inline void Unpack(const float* i, engine::Vector3& v) { v = {i[0], i[1], i[2]}; }
inline void Unpack(const float* i, engine::Color& v) { v = {i[0], i[1], i[2], i[3]}; }
Tween* MakeCustom(std::function<void(float*)> get, std::function<void(const float*)> set, const float* to,
                  float duration);
}  // namespace detail

// Any value through a getter (read once, when the tween starts) and a setter (every step). T is
// float, Vector2, Vector3 or Color. Tie it with SetTarget when the setter uses an object.
template <class T>
Tween* To(std::type_identity_t<std::function<T()>> getter, std::type_identity_t<std::function<void(T)>> setter,
          T to, float duration) {
    static_assert(std::is_same_v<T, float> || std::is_same_v<T, engine::Vector2> ||
                      std::is_same_v<T, engine::Vector3> || std::is_same_v<T, engine::Color>,
                  "tween::To drives float, Vector2, Vector3 or Color values");
    float packed[4] = {0, 0, 0, 0};
    detail::Pack(to, packed);
    return detail::MakeCustom(
        [get = std::move(getter)](float* out) { detail::Pack(get(), out); },
        [set = std::move(setter)](const float* in) {
            T value;
            detail::Unpack(in, value);
            set(value);
        },
        packed, duration);
}

// An empty sequence; fill it with Append, Join, Insert, AppendInterval and AppendCallback.
engine::Sequence* Sequence();

// Kills the tweens of target (see TweenManager::KillTweensOf); returns how many.
int KillTweensOf(const Object* target, bool complete = false);
// Running tweens and sequences of target (the dump's "tween count").
int TweensOf(const Object* target);
void KillAll(bool complete = false);

}  // namespace tween
}  // namespace engine
