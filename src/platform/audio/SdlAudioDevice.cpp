#include "platform/audio/SdlAudioDevice.h"

#include <SDL.h>

#include "platform/audio/Mixer.h"

namespace engine {

namespace {
void SDLCALL Pull(void* userdata, Uint8* stream, int bytes) {
    // The format was fixed at open (no changes allowed; SDL converts for the hardware).
    const int frames = bytes / static_cast<int>(sizeof(float) * Mixer::kChannels);
    static_cast<Mixer*>(userdata)->Render(reinterpret_cast<float*>(stream), frames);
}
}  // namespace

bool SdlAudioDevice::Open(Mixer& mixer, std::string& error) {
    Close();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return false;
    }
    subsystem_ = true;
    SDL_AudioSpec want{};
    want.freq = Mixer::kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = Mixer::kChannels;
    // About 11 ms a buffer: a tap's sound follows the finger closely.
    want.samples = 512;
    want.callback = Pull;
    want.userdata = &mixer;
    SDL_AudioSpec have{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        error = SDL_GetError();
        Close();
        return false;
    }
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void SdlAudioDevice::Close() {
    if (device_ != 0) {
        // Waits for a running callback to return.
        SDL_CloseAudioDevice(device_);
        device_ = 0;
    }
    if (subsystem_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystem_ = false;
    }
}

bool SdlAudioDevice::lost() const {
    // We never pause an open device, so "stopped" means SDL gave up on it.
    return device_ != 0 && SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_STOPPED;
}

std::string SdlAudioDevice::name() const {
    const char* driver = SDL_GetCurrentAudioDriver();
    return driver ? driver : "SDL";
}

}  // namespace engine
