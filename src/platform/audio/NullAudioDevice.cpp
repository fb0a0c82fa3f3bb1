#include "platform/audio/NullAudioDevice.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/Mixer.h"

namespace engine {

NullAudioDevice::NullAudioDevice() : block_(static_cast<size_t>(kBlock * Mixer::kChannels)) {}

bool NullAudioDevice::Open(Mixer& mixer, std::string& /*error*/) {
    mixer_ = &mixer;
    return true;
}

void NullAudioDevice::Advance(double seconds) {
    if (!(seconds > 0)) return;
    seconds_ += seconds;
    // From the total, so 1/60 s frames add up to exactly 48000 frames a second.
    const int64_t due = static_cast<int64_t>(std::llround(seconds_ * Mixer::kSampleRate));
    RenderFrames(due - rendered_);
}

void NullAudioDevice::RenderFrames(int64_t frames) {
    if (!mixer_ || frames <= 0) return;
    while (frames > 0) {
        const int n = static_cast<int>(std::min<int64_t>(frames, kBlock));
        mixer_->Render(block_.data(), n);
        if (capturing_) captured_.insert(captured_.end(), block_.begin(), block_.begin() + n * Mixer::kChannels);
        frames -= n;
        rendered_ += n;
    }
    // Keep the clock consistent when frames were rendered directly.
    seconds_ = std::max(seconds_, static_cast<double>(rendered_) / Mixer::kSampleRate);
}

void NullAudioDevice::StartCapture() { capturing_ = true; }

}  // namespace engine
