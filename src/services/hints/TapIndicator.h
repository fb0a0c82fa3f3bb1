#pragma once
// TapIndicator: the pointing hand of a hint. It taps on a point, drags from one point to another,
// or circles around a point, a number of times, can be dismissed by a touch, and reports its end
// through a callback: false when it ran out, true when the child touched it away. Its object is
// inactive while no hint shows.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"
#include "utilities/EnumEx.h"

namespace engine {
class Collider2D;
class TextLabel;
}  // namespace engine

class TapIndicator : public engine::Component {
public:
    enum class EType { Tap = 0, Drag = 1, Rotate = 2 };
    friend constexpr auto EnumNames(EType) {
        return std::array{EnumName<EType>{"Tap", EType::Tap}, EnumName<EType>{"Drag", EType::Drag},
                          EnumName<EType>{"Rotate", EType::Rotate}};
    }

    // One uniform scale step of the hand (press or release), made once on creation and played
    // in every repetition.
    struct ScaleStep {
        float to = 1;
        float duration = 0.5f;
        engine::Ease ease = engine::Ease::InOutSine;
    };

    // Tuned.
    std::vector<engine::Ref<engine::TextLabel>> infoLabels;  // emptied at every repetition
    float scaleDown = 0.75f;    // scale of the pressed hand
    float scaleDuration = 1;    // one press plus one release, seconds
    float endDuration = 2;      // pause at the target after a drag, seconds
    int iterations = 3;         // repetitions when the caller gives none

    TapIndicator() = default;
    TapIndicator(const TapIndicator& other);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void DumpState(nlohmann::json& out) const override;

    // Shows a tap (no target) or a drag (worldStart to worldTarget at speed units/s), repeated
    // overrideIterations times (iterations when 0 or less). The colour, text and shadow do not
    // change what is shown. onDone hears the end unless the hint is stopped without callback.
    void Show(EType type, engine::Color color, engine::Vector3 worldStart, std::optional<engine::Vector3> worldTarget,
              float speed, std::string targetText, int overrideIterations, std::function<void(bool)> onDone,
              bool useShadow = false);
    // Circles around center, starting at startAt, over degrees at speed degrees/s, iterations times.
    void ShowRotate(engine::Vector3 center, engine::Vector3 startAt, float degrees, float speed,
                    std::function<void(bool)> onDone, int iterations = 1);
    // Hides the hand at once and stops its routines and chain; then, if invokeCallback and a
    // callback is set, calls it with stopFromUserInput.
    void Stop(bool invokeCallback, bool stopFromUserInput);

    EType type() const { return type_; }
    bool isShowing() const;
    bool isEnding() const { return isEnding_; }
    bool waitingForOneShow() const { return waitingForOneShow_; }
    const engine::TweenHandle& chain() const { return chain_; }
    const ScaleStep& scaleTween1() const { return scaleTween1_; }
    const ScaleStep& scaleTween2() const { return scaleTween2_; }

private:
    engine::Routine ShowRoutine(engine::Vector3 worldStart, std::optional<engine::Vector3> worldTarget, float speed,
                                int overrideIterations);
    engine::Routine RotateRoutine(engine::Vector3 center, engine::Vector3 startAt, float degrees, float speed,
                                  int iterations);
    engine::Routine EndRoutine();
    engine::Tween* MakeScale(const ScaleStep& step);
    void EmptyLabels();
    bool TouchOnHand() const;

    EType type_ = EType::Tap;
    engine::Ref<engine::Collider2D> collider2D;
    ScaleStep scaleTween1_;
    ScaleStep scaleTween2_;
    engine::TweenHandle chain_;
    std::function<void(bool)> onTweeningDone;
    bool hasChain_ = false;  // a chain was built and not yet stopped (tap and drag hints)
    bool chainCompleted_ = false;
    bool waitingForOneShow_ = true;
    bool isEnding_ = false;
};
