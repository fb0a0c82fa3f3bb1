/*
 * Supplies tween tests with a component whose values are read and written by name, and a fixture
 * that moves game time forward in whole frames. A test makes a probe, starts tweens on its
 * property names, steps the harness and then reads the probe's public fields. Tests may also
 * assign those fields directly, which bypasses the named setter and leaves its write counter
 * alone.
 */
#pragma once
// Shared by the tween tests: a component exposing named properties the way the game's components
// do, and a fixture with an engine stepped at 1/64 s (exact in binary, so times add up exactly).
#include <gtest/gtest.h>

#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/tween/Tweens.h"
#include "support/Harness.h"

namespace hayloft::test {

class PropertyProbe : public engine::Component {
public:
    float volume = 0;
    engine::Vector2 anchoredPosition;
    engine::Vector3 anchoredPosition3D;
    engine::Color color{1, 1, 1, 1};
    engine::Color backgroundColor{0, 0, 0, 1};
    int writes = 0;

    // Leaves out untouched and returns false for an unknown name. The type put into out follows
    // the field, so a caller can tell a float property from a vector one.
    bool GetNamedProperty(std::string_view name, engine::PropertyValue& out) const override {
        if (name == "volume") out = volume;
        else if (name == "anchoredPosition") out = anchoredPosition;
        else if (name == "anchoredPosition3D") out = anchoredPosition3D;
        else if (name == "color") out = color;
        else if (name == "backgroundColor") out = backgroundColor;
        else return false;
        return true;
    }
    bool SetNamedProperty(std::string_view name, const engine::PropertyValue& value) override {
        // Counted before the name is matched, so a failed write counts too. A test that expects
        // zero therefore shows that the setter was never called.
        ++writes;
        // std::get throws if the value holds another type; there is no conversion between kinds.
        if (name == "volume") volume = std::get<float>(value);
        else if (name == "anchoredPosition") anchoredPosition = std::get<engine::Vector2>(value);
        else if (name == "anchoredPosition3D") anchoredPosition3D = std::get<engine::Vector3>(value);
        else if (name == "color") color = std::get<engine::Color>(value);
        else if (name == "backgroundColor") backgroundColor = std::get<engine::Color>(value);
        else return false;
        return true;
    }
};

class TweenFixture : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 64.0;

    TweenFixture() { h.driver().SetFrameSeconds(kFrame); }

    engine::GameObject* Object(const char* name, engine::GameObject* parent = nullptr) {
        return engine::GameObject::Create(name, parent);
    }
    PropertyProbe* Probe(const char* name = "Hen") { return Object(name)->AddComponent<PropertyProbe>(); }
    // Steps whole frames covering seconds of game time (at time scale 1).
    void Seconds(double seconds) { h.Step(static_cast<int>(seconds / kFrame + 0.5)); }
    engine::TweenManager& tweens() { return h.engine().tweens(); }

    // GoogleTest builds a new fixture object per test, so each test gets its own harness.
    Harness h;
};

inline void ExpectNear(engine::Vector3 a, engine::Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

inline void ExpectNear(engine::Color a, engine::Color b, float eps = 1e-4f) {
    EXPECT_NEAR(a.r, b.r, eps);
    EXPECT_NEAR(a.g, b.g, eps);
    EXPECT_NEAR(a.b, b.b, eps);
    EXPECT_NEAR(a.a, b.a, eps);
}

}  // namespace hayloft::test
