#pragma once
// Scoped settings for tests: an environment variable, and where the audio system sends sound.
#include <cstdlib>
#include <string>

#include "platform/audio/AudioSystem.h"

namespace hayloft::test {

// Sets an environment variable for the guard's lifetime, then restores what was there.
struct EnvGuard {
    EnvGuard(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old, had_ = true;
        ::setenv(name, value, 1);
    }
    ~EnvGuard() {
        if (had_) ::setenv(name_, old_.c_str(), 1);
        else ::unsetenv(name_);
    }
    EnvGuard(const EnvGuard&) = delete;
    EnvGuard& operator=(const EnvGuard&) = delete;

private:
    const char* name_;
    std::string old_;
    bool had_ = false;
};

// Audio output for the guard's lifetime; silent again afterwards (the tests' default).
struct OutputGuard {
    explicit OutputGuard(engine::AudioSystem::EOutput o) { engine::AudioSystem::SetOutput(o); }
    ~OutputGuard() { engine::AudioSystem::SetOutput(engine::AudioSystem::EOutput::Silent); }
    OutputGuard(const OutputGuard&) = delete;
    OutputGuard& operator=(const OutputGuard&) = delete;
};

}  // namespace hayloft::test
