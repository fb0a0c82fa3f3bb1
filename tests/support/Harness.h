#pragma once
// Test harness: a fresh engine per test, the headless driver, touch helpers and captured logs.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Headless.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace hayloft::test {

struct LogLine {
    engine::LogLevel level;
    std::string text;
};

class Harness {
public:
    Harness();
    ~Harness();

    engine::Engine& engine() { return *engine_; }
    engine::HeadlessDriver& driver() { return *driver_; }

    // Registers builder under name (made unique per test) and loads it as the only scene.
    engine::Scene* BuildScene(const std::string& name, std::function<void(engine::Scene&)> builder);
    // Loads a scene registered by the game.
    engine::Scene* LoadScene(const std::string& name);

    void Step(int frames = 1) { driver_->Step(frames); }
    int StepSeconds(double seconds) { return driver_->StepSeconds(seconds); }
    // Steps until condition holds; returns the number of frames stepped, or nothing when it did
    // not hold within maxFrames.
    std::optional<int> RunUntil(const std::function<bool()>& condition, int maxFrames = 600);

    // Touches in screen pixels (origin bottom left). Each takes effect at the next frame.
    void Down(engine::Vector2 p, int finger = 0) { driver_->platform().Down(finger, p); }
    void Move(engine::Vector2 p, int finger = 0) { driver_->platform().Move(finger, p); }
    void Up(engine::Vector2 p, int finger = 0) { driver_->platform().Up(finger, p); }
    // How long a finger stays down in a tap.
    static constexpr double kTapSeconds = 0.1;
    // Press, hold still for kTapSeconds, release, one frame.
    void Tap(engine::Vector2 p, int finger = 0);
    // Press at from, move evenly to to over seconds, release there.
    void Drag(engine::Vector2 from, engine::Vector2 to, double seconds = 0.3, int finger = 0);
    // Press and keep still for seconds, then release.
    void Hold(engine::Vector2 p, double seconds, int finger = 0);

    const std::vector<LogLine>& logs() const { return logs_; }
    bool HasLog(engine::LogLevel level, const std::string& text) const;
    // Lines that contain text.
    int CountLogs(const std::string& text) const;
    void ClearLogs() { logs_.clear(); }

private:
    std::vector<LogLine> logs_;
    engine::Log::Sink previousSink_;
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<engine::HeadlessDriver> driver_;
};

}  // namespace hayloft::test
