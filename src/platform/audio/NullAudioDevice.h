#pragma once
// NullAudioDevice: the silent output. Each frame it renders the mixer frames of that frame's
// unscaled time (48000 a second, the fraction carried over; the engine caps a frame at 1/3 s),
// so sounds start, advance and end on time. Tests can keep what it rendered.
#include <cstdint>
#include <vector>

#include "platform/audio/AudioDevice.h"

namespace engine {

class NullAudioDevice final : public AudioDevice {
public:
    NullAudioDevice();
    bool Open(Mixer& mixer, std::string& error) override;
    void Close() override { mixer_ = nullptr; }
    void Advance(double seconds) override;
    std::string name() const override { return "silent"; }

    // Renders exactly frames frames now (tests).
    void RenderFrames(int64_t frames);
    int64_t framesRendered() const { return rendered_; }

    // Keeps every rendered frame (interleaved stereo) from now on, until StopCapture.
    void StartCapture();
    void StopCapture() { capturing_ = false; }
    const std::vector<float>& captured() const { return captured_; }
    void ClearCapture() { captured_.clear(); }

private:
    static constexpr int kBlock = 512;
    Mixer* mixer_ = nullptr;
    double seconds_ = 0;  // real time advanced so far
    int64_t rendered_ = 0;
    bool capturing_ = false;
    std::vector<float> block_;
    std::vector<float> captured_;
};

}  // namespace engine
