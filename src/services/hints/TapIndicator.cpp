#include "services/hints/TapIndicator.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "input/InputManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider2D.h"
#include "platform/core/Routine.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/TextLabel.h"

using engine::Vector3;
using engine::Wait;

namespace {
constexpr float kPi = 3.14159265358979f;
constexpr float kTapPause = 0.15f;     // between the two taps, and before a drag moves
constexpr float kDismissDelay = 0.25f;  // the hand stays this long after a dismissing touch
}  // namespace

TapIndicator::TapIndicator(const TapIndicator& other)
    : engine::Component(other),
      infoLabels(other.infoLabels),
      scaleDown(other.scaleDown),
      scaleDuration(other.scaleDuration),
      endDuration(other.endDuration),
      iterations(other.iterations),
      type_(other.type_),
      collider2D(other.collider2D),
      scaleTween1_(other.scaleTween1_),
      scaleTween2_(other.scaleTween2_) {}  // a copy shows nothing yet: no chain, no callback

void TapIndicator::Awake() {
    collider2D = GetComponent<engine::Collider2D>();
    scaleTween1_ = {scaleDown, scaleDuration * 0.5f, engine::Ease::InOutSine};
    scaleTween2_ = {1, scaleDuration * 0.5f, engine::Ease::InOutSine};
}

void TapIndicator::OnEnable() { isEnding_ = false; }

void TapIndicator::OnDisable() {
    // Hidden from outside (its routines stop with the object): the chain must not play on unseen.
    if (hasChain_) {
        chain_.Kill();
        chain_.Reset();
        hasChain_ = false;
    }
}

bool TapIndicator::isShowing() const { return gameObject() && gameObject()->activeSelf(); }

void TapIndicator::Show(EType type, engine::Color /*color*/, Vector3 worldStart, std::optional<Vector3> worldTarget,
                        float speed, std::string /*targetText*/, int overrideIterations,
                        std::function<void(bool)> onDone, bool /*useShadow*/) {
    // A hand asked again while showing starts over; the earlier hint is dropped without callback.
    if (isShowing()) Stop(false, false);
    type_ = type;
    gameObject()->SetActive(true);
    onTweeningDone = std::move(onDone);
    StartRoutine(ShowRoutine(worldStart, worldTarget, speed, overrideIterations));
}

void TapIndicator::ShowRotate(Vector3 center, Vector3 startAt, float degrees, float speed,
                              std::function<void(bool)> onDone, int iterations_) {
    if (isShowing()) Stop(false, false);
    type_ = EType::Rotate;
    gameObject()->SetActive(true);
    onTweeningDone = std::move(onDone);
    StartRoutine(RotateRoutine(center, startAt, degrees, speed, iterations_));
}

void TapIndicator::Stop(bool invokeCallback, bool stopFromUserInput) {
    gameObject()->SetActive(false);
    StopAllRoutines();
    if (hasChain_) {
        chain_.Kill();
        chain_.Reset();
        hasChain_ = false;
    }
    if (invokeCallback && onTweeningDone) {
        // Held locally: the callback may show the next hint on this hand and replace it.
        std::function<void(bool)> callback = onTweeningDone;
        callback(stopFromUserInput);
    }
}

engine::Tween* TapIndicator::MakeScale(const ScaleStep& step) {
    return engine::tween::Scale(transform(), step.to, step.duration)->SetEase(step.ease);
}

void TapIndicator::EmptyLabels() {
    for (auto& label : infoLabels)
        if (label) label->SetText("");
}

engine::Routine TapIndicator::ShowRoutine(Vector3 worldStart, std::optional<Vector3> worldTarget, float speed,
                                          int overrideIterations) {
    const int repetitions = std::max(1, overrideIterations > 0 ? overrideIterations : iterations);
    waitingForOneShow_ = true;
    for (int i = 0; i < repetitions; ++i) {
        EmptyLabels();
        transform()->SetPosition({worldStart.x, worldStart.y, 0});

        engine::Sequence* seq = engine::tween::Sequence();
        seq->SetTarget(this);
        if (!worldTarget) {
            seq->Append(MakeScale(scaleTween1_))
                ->Append(MakeScale(scaleTween2_))
                ->AppendInterval(kTapPause)
                ->Append(MakeScale(scaleTween1_))
                ->Append(MakeScale(scaleTween2_));
        } else {
            const Vector3 target{worldTarget->x, worldTarget->y, 0};
            const float distance = std::hypot(target.x - worldStart.x, target.y - worldStart.y);
            const float seconds = speed > 0 ? distance / speed : 0;
            seq->Append(MakeScale(scaleTween1_))
                ->AppendInterval(kTapPause)
                ->Append(engine::tween::Move(transform(), target, seconds)->SetEase(engine::Ease::InOutSine))
                ->Append(MakeScale(scaleTween2_))
                ->AppendInterval(endDuration);
        }
        const bool last = i == repetitions - 1;
        chainCompleted_ = false;
        seq->OnComplete([this, last] {
            chainCompleted_ = true;
            if (last)
                Stop(true, false);  // ran out
            else
                waitingForOneShow_ = false;
        });
        chain_ = seq;
        hasChain_ = true;

        const engine::TweenHandle playing = chain_;
        auto chainOver = [playing] { return !playing.IsActive(); };  // named: see Wait::Until
        co_await Wait::Until(chainOver);
        if (!chainCompleted_) {
            // Someone else killed the chain: end the hint as run out, so its owner does not wait
            // for a hand that no longer moves.
            Stop(true, false);
            co_return;
        }
    }
}

engine::Routine TapIndicator::RotateRoutine(Vector3 center, Vector3 startAt, float degrees, float speed,
                                            int repetitions) {
    const Vector3 c{center.x, center.y, 0};
    EmptyLabels();
    for (int i = 0; i < repetitions; ++i) {
        const Vector3 d = startAt - c;
        const float radius = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        // Measured from up, clockwise, so that the circle starts at startAt on either side.
        const float a0 = (d.x == 0 && d.y == 0) ? 0.0f : std::atan2(d.x, d.y) * 180 / kPi;
        for (float a = a0; a < a0 + degrees; a += speed * engine::Time::deltaTime()) {
            const float rad = a * kPi / 180;
            transform()->SetPosition({c.x + radius * std::sin(rad), c.y + radius * std::cos(rad), 0});
            co_await Wait::EndOfFrame();
        }
    }
    Stop(true, false);
}

engine::Routine TapIndicator::EndRoutine() {
    isEnding_ = true;
    co_await Wait::Seconds(kDismissDelay);
    Stop(true, true);
}

bool TapIndicator::TouchOnHand() const {
    if (!collider2D) return false;
    const Vector3 p = InputManager::GetWorldPosition();
    return collider2D->bounds().Contains2D({p.x, p.y});
}

void TapIndicator::Update() {
    // Only tap and drag hints (they have a chain) can be touched away.
    if (!hasChain_ || isEnding_ || !InputManager::TouchDown()) return;
    // Before the first full showing, and always for taps, the touch must hit the hand; a drag
    // that has been shown once goes at a touch anywhere.
    if ((type_ == EType::Tap || waitingForOneShow_) && !TouchOnHand()) return;
    StartRoutine(EndRoutine());
}

void TapIndicator::DumpState(nlohmann::json& out) const {
    out["type"] = EnumEx::ToString(type_);
    out["showing"] = isShowing();
    out["ending"] = isEnding_;
    out["waitingForOneShow"] = waitingForOneShow_;
}
