#pragma once
// SdlAudioDevice: the default SDL output at 48 kHz stereo float. SDL's audio thread calls back
// into Mixer::Render, which takes the mixer lock; nothing else is shared with that thread.
#include <cstdint>

#include "platform/audio/AudioDevice.h"

namespace engine {

class SdlAudioDevice final : public AudioDevice {
public:
    ~SdlAudioDevice() override { Close(); }
    bool Open(Mixer& mixer, std::string& error) override;
    void Close() override;
    bool lost() const override;
    std::string name() const override;

private:
    uint32_t device_ = 0;
    bool subsystem_ = false;
};

}  // namespace engine
