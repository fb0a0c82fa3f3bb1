/*
 * Gives a test its own engine and frame driver, and turns gestures into touches with stepped
 * frames between them. The constructor captures the log before it builds the engine, so any
 * start-up messages are in the list that the log queries search. A gesture steps after each touch
 * it sends, since a touch takes effect at the next frame, and returns with the release processed.
 */
#include "support/Harness.h"

#include <gtest/gtest.h>

#include "platform/core/Random.h"

namespace hayloft::test {

Harness::Harness() {
    previousSink_ = engine::Log::SetSink([this](engine::LogLevel l, const std::string& t) { logs_.push_back({l, t}); });
    engine::Random::InitState(1234);
    engine_ = std::make_unique<engine::Engine>();
    driver_ = std::make_unique<engine::HeadlessDriver>(*engine_);
}

Harness::~Harness() {
    // The driver was built on the engine, so it goes first; the sink is put back last so that
    // shutdown messages still reach logs_.
    driver_.reset();
    engine_.reset();
    engine::Log::SetSink(std::move(previousSink_));
}

engine::Scene* Harness::BuildScene(const std::string& name, std::function<void(engine::Scene&)> builder) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string unique = name + (info ? std::string("@") + info->test_suite_name() + "." + info->name() : "");
    engine::SceneManager::RegisterBuilder(unique, std::move(builder));
    return engine::SceneManager::LoadScene(unique);
}

engine::Scene* Harness::LoadScene(const std::string& name) { return engine::SceneManager::LoadScene(name); }

std::optional<int> Harness::RunUntil(const std::function<bool()>& condition, int maxFrames) {
    // Checks before the first step, so a condition that already holds gives 0; the last check
    // follows step maxFrames.
    for (int i = 0; i <= maxFrames; ++i) {
        if (condition()) return i;
        if (i < maxFrames) Step();
    }
    return std::nullopt;
}

void Harness::Tap(engine::Vector2 p, int finger) {
    // A child's finger rests on the glass for about a tenth of a second, so a tap is held for
    // several frames before it lifts, never a press and release in consecutive frames.
    Down(p, finger);
    Step();
    StepSeconds(kTapSeconds - driver_->frameSeconds());
    Up(p, finger);
    Step();
}

void Harness::Drag(engine::Vector2 from, engine::Vector2 to, double seconds, int finger) {
    Down(from, finger);
    Step();
    // Rounds to whole frames: 0.3 s at 0.02 s a frame gives 15 moves. With at least one, t never
    // divides by zero and its last value is 1.
    int frames = std::max(1, static_cast<int>(seconds / driver_->frameSeconds() + 0.5));
    for (int i = 1; i <= frames; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(frames);
        Move(engine::Vector2::Lerp(from, to, t), finger);
        Step();
    }
    Up(to, finger);
    Step();
}

void Harness::Hold(engine::Vector2 p, double seconds, int finger) {
    Down(p, finger);
    Step();
    StepSeconds(seconds);
    Up(p, finger);
    Step();
}

bool Harness::HasLog(engine::LogLevel level, const std::string& text) const {
    for (auto& l : logs_)
        if (l.level == level && l.text == text) return true;
    return false;
}

int Harness::CountLogs(const std::string& text) const {
    int n = 0;
    for (auto& l : logs_) n += l.text.find(text) != std::string::npos ? 1 : 0;
    return n;
}

}  // namespace hayloft::test
