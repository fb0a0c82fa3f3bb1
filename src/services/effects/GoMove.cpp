/*
 * Places an object at its end position or starts a tween that carries it there. Show picks the
 * path. For a move, StartMove writes the start value and returns a tween on that same value, or
 * null when propertyName matches nothing. Show then gives the tween its easing and completion step
 * and keeps it in move_, so that the next Show can stop it.
 */
#include "services/effects/GoMove.h"

#include "platform/core/Log.h"
#include "platform/core/RectTransform.h"
#include "platform/tween/Tweens.h"

void GoMove::Show(bool instant) {
    gameObject()->SetActive(true);
    // Comes before both paths: a tween left running would keep writing its own values over the new
    // placement.
    move_.Kill();
    if (instant) {
        if (auto* rect = dynamic_cast<engine::RectTransform*>(transform()))
            rect->SetAnchoredPosition(engine::Vector2(toPosition.x, toPosition.y));
        else
            transform()->SetPosition(toPosition);
        // The instant path ends before the completion step and the sound, so it neither switches
        // activeOnDone on nor plays audioSource.
        return;
    }
    engine::Tween* tween = StartMove();
    if (!tween) return;
    // The tween may complete after this component is gone, so the callback holds a Ref and tests
    // it instead of using a bare this.
    engine::Ref<GoMove> self(this);
    tween->SetEase(easeType)->OnComplete([self] {
        if (self && self->activeOnDone) self->activeOnDone->SetActive(true);
    });
    move_ = tween;
    if (audioSource) audioSource->Play();
}

void GoMove::Hide() { gameObject()->SetActive(false); }

engine::Tween* GoMove::StartMove() {
    engine::Transform* t = transform();
    const engine::Vector2 from2(fromPosition.x, fromPosition.y), to2(toPosition.x, toPosition.y);
    if (propertyName.empty()) {
        t->SetPosition(fromPosition);
        return engine::tween::Move(t, toPosition, duration);
    }
    // The transform's own vectors, then the first component that has a vector of that name.
    auto* rect = dynamic_cast<engine::RectTransform*>(t);
    if (propertyName == "localScale") {
        t->SetLocalScale(fromPosition);
        return engine::tween::Vector3(t, propertyName, toPosition, duration);
    }
    if (rect && propertyName == "anchoredPosition3D") {
        rect->SetAnchoredPosition3D(fromPosition);
        return engine::tween::Vector3(rect, propertyName, toPosition, duration);
    }
    if (rect && propertyName == "anchoredPosition") {
        rect->SetAnchoredPosition(from2);
        return engine::tween::Vector2(rect, propertyName, to2, duration);
    }
    // The type held in the value picks the tween, and a Vector2 property drops the z of both
    // positions. A component whose property of that name has another type is passed over and the
    // search goes on.
    for (const auto& c : gameObject()->components()) {
        engine::PropertyValue value;
        if (!c->GetNamedProperty(propertyName, value)) continue;
        if (std::holds_alternative<engine::Vector3>(value)) {
            c->SetNamedProperty(propertyName, fromPosition);
            return engine::tween::Vector3(c.get(), propertyName, toPosition, duration);
        }
        if (std::holds_alternative<engine::Vector2>(value)) {
            c->SetNamedProperty(propertyName, from2);
            return engine::tween::Vector2(c.get(), propertyName, to2, duration);
        }
    }
    engine::Log::Warning("GoMove on '" + gameObject()->name() + "' has no vector property " + propertyName);
    return nullptr;
}
