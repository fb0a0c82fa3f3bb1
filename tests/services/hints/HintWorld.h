#pragma once
// A small world for the hint hands: a 1024 x 768 screen, a camera showing the design screen
// (50 pixels per unit), the touch reader, and the Helper with its two hands. Frames of 1/64 s
// keep the times exact.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "services/hints/Helper.h"
#include "services/hints/TapIndicator.h"
#include "support/Harness.h"

#include "input/InputManager.h"

namespace hint_world {

// What a hand reported through its callback, and when.
struct Outcome {
    struct Call {
        bool fromUserInput;
        float at;
    };
    std::vector<Call> calls;
    std::function<void(bool)> Callback() {
        return [this](bool fromUser) { calls.push_back({fromUser, engine::Time::timeSinceLevelLoad()}); };
    }
};

class HintWorld : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 64;

    void SetUp() override {
        engine::Screen::SetSize(1024, 768);
        h.driver().SetFrameSeconds(kFrame);
        h.BuildScene("Main", [this](engine::Scene&) {
            engine::GameObject* cam = engine::GameObject::Create("Main Camera");
            cam->SetTag("MainCamera");
            cam->transform()->SetPosition({0, 0, -10});
            cam->AddComponent<engine::Camera>();
            engine::GameObject::Create("InputManager")->AddComponent<InputManager>();
            helper = BuildHelper(nullptr);
        });
        h.Step();
    }

    // Screen pixels of a world point.
    static engine::Vector2 Px(float x, float y) { return {512 + x * 50, 384 + y * 50}; }
    static float Now() { return engine::Time::timeSinceLevelLoad(); }
    TapIndicator* first() const { return helper->tapIndicator.get(); }
    TapIndicator* second() const { return helper->tapIndicator2.get(); }
    static bool Visible(const TapIndicator* hand) { return hand && hand->gameObject()->activeInHierarchy(); }
    // Steps until the outcome has n calls; false when it did not within seconds.
    bool UntilCalls(const Outcome& o, size_t n, double seconds) {
        return h.RunUntil([&] { return o.calls.size() >= n; }, static_cast<int>(seconds / kFrame)).has_value();
    }
    void TouchDown(engine::Vector2 world) {
        h.Down(Px(world.x, world.y));
        h.Step();
    }
    void TouchUp(engine::Vector2 world) {
        h.Up(Px(world.x, world.y));
        h.Step();
    }

    hayloft::test::Harness h;
    Helper* helper = nullptr;
};

}  // namespace hint_world
