#pragma once
// Helper: the one component (main scene) that owns the two hint hands and offers static calls
// to show and hide them. A second Helper destroys its own object on creation. Static calls with
// no Helper alive do nothing (showing also logs an error).
#include <functional>
#include <optional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/SingleInstance.h"
#include "services/hints/TapIndicator.h"

namespace engine {
class GameObject;
}

class Helper : public engine::Component {
public:
    engine::Ref<TapIndicator> tapIndicator;
    engine::Ref<TapIndicator> tapIndicator2;

    static inline engine::SingleInstance<Helper> instance;  // the first Helper; later ones remove themselves

    void Awake() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

    // One hint: a tap at `at`, or a drag from `at` to `to`. onExpire hears false when the hand ran
    // out, true when it was touched away.
    struct Hint {
        TapIndicator::EType type = TapIndicator::EType::Tap;
        engine::Vector3 at = {};
        std::optional<engine::Vector3> to = std::nullopt;
        std::function<void(bool)> onExpire = nullptr;
        float speed = 5;
        int iterations = -1;  // the hand's own count
        std::string text = "";
    };
    // Shows the hint on tapIndicator, or on tapIndicator2 while the first one is showing:
    //   Helper::DisplayIndicator({.type = TapIndicator::EType::Drag, .at = from, .to = to});
    static void DisplayIndicator(const Hint& hint);
    // Circles around center from startAt over degrees at speed degrees/s, iterations times.
    static void DisplayIndicatorRotate(engine::Vector3 center, engine::Vector3 startAt, float degrees, float speed,
                                       int iterations, std::function<void(bool)> onExpire);
    // Stops both hands without callbacks.
    static void HideIndicator();
    // Stops each showing hand without callback.
    static void CleanUp();
    // HideIndicator, then CleanUp: when a hint ends and when a mini-game ends.
    static void StopHelping();
    // CleanUp on this Helper, for whoever was handed it (the GameManager).
    void HideShowingHands();

private:
    static TapIndicator* Choose();
};

// Builds the Helper object with its two hands (sprite, touch area, indicator; both inactive)
// under parent (null: a root of the scene being built).
Helper* BuildHelper(engine::GameObject* parent = nullptr);
