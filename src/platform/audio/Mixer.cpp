#include "platform/audio/Mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {
// The listener's volume and pause ramp over 5 ms: long enough not to click, short enough to
// feel instant.
constexpr float kMasterStep = 1.0f / (0.005f * Mixer::kSampleRate);

// Voices stop and pause at least this fast, whatever their own fade time.
constexpr float kQuickStep = kMasterStep;

float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Frames a ramp of step per frame needs to cover distance; a float sum of steps lands a hair
// short of the end, which must not cost a frame.
int RampFrames(float distance, float step) {
    return std::max(0, static_cast<int>(std::ceil(std::abs(distance) / step - 1e-3f)));
}

float Approach(float value, float target, float step) {
    if (std::abs(target - value) <= step * 1.001f) return target;
    return value < target ? value + step : value - step;
}

void Apply(float& volume, float& pitch, bool& loop, float& rampStep, const VoiceSettings& s) {
    volume = std::isfinite(s.volume) ? Clamp(s.volume, 0, 1) : 0;
    pitch = std::isfinite(s.pitch) ? Clamp(s.pitch, 0, 16) : 1;
    loop = s.loop;
    rampStep = s.fadeSeconds > 0 ? 1.0f / (s.fadeSeconds * Mixer::kSampleRate) : 0;
}
}  // namespace

Mixer::Mixer(int maxVoices) : voices_(static_cast<size_t>(std::max(1, maxVoices))) {}

Mixer::Voice* Mixer::Find(VoiceHandle h) {
    if (!h || h.slot >= voices_.size()) return nullptr;
    Voice& v = voices_[h.slot];
    return v.generation == h.generation ? &v : nullptr;
}

const Mixer::Voice* Mixer::Find(VoiceHandle h) const { return const_cast<Mixer*>(this)->Find(h); }

VoiceHandle Mixer::Access::Play(AudioClipPtr clip, const VoiceSettings& settings, double delaySeconds) {
    if (!clip || clip->frames() <= 0) return {};
    auto& voices = m_.voices_;
    const uint32_t count = static_cast<uint32_t>(voices.size());
    // Round robin, so a stale handle's slot is not the first one reused.
    for (uint32_t k = 0; k < count; ++k) {
        const uint32_t slot = (m_.nextSlot_ + k) % count;
        Voice& v = voices[slot];
        if (v.state != State::Free) continue;
        m_.nextSlot_ = (slot + 1) % count;
        v.clip = std::move(clip);
        v.data = v.clip->samples().data();
        v.frames = v.clip->frames();
        v.channels = v.clip->channels();
        v.rateRatio = static_cast<double>(v.clip->frequency()) / kSampleRate;
        v.generation = v.generation + 1 == 0 ? 1 : v.generation + 1;
        Apply(v.volume, v.pitch, v.loop, v.rampStep, settings);
        const double delay = std::isfinite(delaySeconds) ? std::max(0.0, delaySeconds) : 0.0;
        v.delay = static_cast<int64_t>(std::llround(delay * kSampleRate));
        v.state = v.delay > 0 ? State::Waiting : State::Playing;
        v.pos = 0;
        // A clip starts at its own level; only changes while it sounds are ramped.
        v.gain = v.volume;
        return {slot, v.generation};
    }
    return {};
}

void Mixer::Access::Configure(VoiceHandle h, const VoiceSettings& settings) {
    if (Voice* v = m_.Find(h); v && v->state != State::Free) Apply(v->volume, v->pitch, v->loop, v->rampStep, settings);
}

void Mixer::Access::Pause(VoiceHandle h) {
    if (Voice* v = m_.Find(h); v && (v->state == State::Playing || v->state == State::Waiting)) v->state = State::Paused;
}

void Mixer::Access::Resume(VoiceHandle h) {
    Voice* v = m_.Find(h);
    if (!v || v->state != State::Paused) return;
    if (v->delay > 0) {
        v->state = State::Waiting;
        v->gain = v->volume;
    } else {
        v->state = State::Playing;
    }
}

void Mixer::Access::Stop(VoiceHandle h) {
    Voice* v = m_.Find(h);
    if (!v || v->state == State::Free) return;
    // Nothing audible to fade: free at once.
    const bool silent = v->state == State::Waiting || v->gain <= 0 || (v->state == State::Paused && v->delay > 0);
    v->state = silent ? State::Free : State::Stopping;
}

VoiceStatus Mixer::Access::Status(VoiceHandle h) const {
    const Voice* v = m_.Find(h);
    if (!v) return {};
    VoiceStatus s;
    switch (v->state) {
        case State::Free:
        case State::Stopping: return {};
        case State::Waiting: s.state = VoiceState::Waiting; return s;
        case State::Playing: s.state = VoiceState::Playing; break;
        case State::Paused: s.state = VoiceState::Paused; break;
    }
    s.time = v->pos / v->clip->frequency();
    return s;
}

void Mixer::Access::SetMasterVolume(float volume) {
    m_.masterVolume_ = std::isfinite(volume) ? Clamp(volume, 0, 1) : 1;
    m_.masterTarget_ = m_.paused_ ? 0 : m_.masterVolume_;
}

void Mixer::Access::SetPaused(bool paused) {
    m_.paused_ = paused;
    m_.masterTarget_ = paused ? 0 : m_.masterVolume_;
}

int Mixer::Access::activeVoices() const {
    int n = 0;
    for (const Voice& v : m_.voices_) n += v.state != State::Free ? 1 : 0;
    return n;
}

void Mixer::ReleaseFinished() {
    std::vector<AudioClipPtr> dead;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (Voice& v : voices_)
            if (v.state == State::Free && v.clip) {
                v.data = nullptr;
                dead.push_back(std::move(v.clip));
            }
    }
    // dead goes out of scope here, unlocked.
}

template <int Channels>
void Mixer::MixSpan(const Voice& v, float* out, int n, double step, float gain, float gainStep) {
    const float* d = v.data;
    const double p0 = v.pos;
    for (int j = 0; j < n; ++j) {
        // Position and gain from the span's start rather than accumulated: the bound computed for
        // the span holds, and the next span continues exactly where this one ends.
        const double p = p0 + j * step;
        const float g = gain + gainStep * static_cast<float>(j);
        const int64_t idx = static_cast<int64_t>(p);
        const float f = static_cast<float>(p - static_cast<double>(idx));
        if constexpr (Channels == 1) {
            const float a = d[idx], b = d[idx + 1];
            const float s = (a + (b - a) * f) * g;
            out[2 * j] += s;
            out[2 * j + 1] += s;
        } else {
            const float* q = d + 2 * idx;
            out[2 * j] += (q[0] + (q[2] - q[0]) * f) * g;
            out[2 * j + 1] += (q[1] + (q[3] - q[1]) * f) * g;
        }
    }
}

void Mixer::MixVoice(Voice& v, float* out, int frames) {
    int i = 0;
    while (i < frames) {
        float target = 0;
        switch (v.state) {
            case State::Free: return;
            case State::Waiting: {
                const int64_t n = std::min<int64_t>(v.delay, frames - i);
                v.delay -= n;
                i += static_cast<int>(n);
                if (v.delay <= 0) v.state = State::Playing;
                continue;
            }
            case State::Paused:
                if (v.delay > 0 || v.gain <= 0) {
                    v.gain = 0;
                    return;
                }
                break;
            case State::Stopping:
                if (v.gain <= 0) {
                    v.state = State::Free;
                    return;
                }
                break;
            case State::Playing: target = v.volume; break;
        }
        const double step = v.pitch * v.rateRatio;
        if (step <= 0) return;  // pitch 0: held in place, silent

        int n = frames - i;
        // Gain ramp: r frames to reach the target.
        float gainStep = 0;
        int r = 0;
        if (v.gain != target) {
            const float rate = v.state == State::Playing ? v.rampStep : std::max(v.rampStep, kQuickStep);
            if (rate <= 0) {
                v.gain = target;
            } else {
                const float diff = target - v.gain;
                r = std::max(1, RampFrames(diff, rate));
                if (r <= n) {
                    n = r;
                    gainStep = diff / static_cast<float>(r);
                } else {
                    gainStep = diff > 0 ? rate : -rate;
                }
            }
        }
        // Span bound: interpolation reads the frame after pos, so pos must stay below the last.
        const double last = static_cast<double>(v.frames - 1);
        float* o = out + 2 * i;
        if (v.pos >= last) {
            // The final interval interpolates towards the loop's start, or towards silence.
            n = 1;
            const int64_t idx = static_cast<int64_t>(v.pos);
            const float f = static_cast<float>(v.pos - static_cast<double>(idx));
            for (int c = 0; c < v.channels; ++c) {
                const float a = v.data[idx * v.channels + c];
                const float b = v.loop ? v.data[c] : 0.0f;
                const float s = (a + (b - a) * f) * v.gain;
                if (v.channels == 1) {
                    o[0] += s;
                    o[1] += s;
                } else {
                    o[c] += s;
                }
            }
        } else {
            const double k = std::ceil((last - v.pos) / step);
            if (k < n) n = static_cast<int>(k);
            while (n > 1 && v.pos + (n - 1) * step >= last) --n;
            if (v.channels == 1) MixSpan<1>(v, o, n, step, v.gain, gainStep);
            else MixSpan<2>(v, o, n, step, v.gain, gainStep);
        }
        v.gain = (r > 0 && n == r) ? target : v.gain + gainStep * static_cast<float>(n);
        v.pos += n * step;
        if (v.pos >= static_cast<double>(v.frames)) {
            if (!v.loop) {
                v.state = State::Free;
                return;
            }
            v.pos = std::fmod(v.pos, static_cast<double>(v.frames));
        }
        i += n;
    }
}

void Mixer::Render(float* out, int frames) {
    if (frames <= 0) return;
    std::lock_guard<std::mutex> lock(mutex_);
    std::memset(out, 0, sizeof(float) * kChannels * static_cast<size_t>(frames));
    framesRendered_ += frames;
    if (paused_ && master_ <= 0) return;  // paused: the clock stands still for every voice

    int mixFrames = frames;
    // Pausing: the voices run only until the fade-out has reached silence.
    if (paused_) mixFrames = std::min(frames, RampFrames(master_, kMasterStep));
    for (Voice& v : voices_)
        if (v.state != State::Free) MixVoice(v, out, mixFrames);

    float m = master_;
    const float target = masterTarget_;
    for (int i = 0; i < mixFrames; ++i) {
        float& l = out[2 * i];
        float& r = out[2 * i + 1];
        l = Clamp(l * m, -1, 1);
        r = Clamp(r * m, -1, 1);
        m = Approach(m, target, kMasterStep);
    }
    master_ = m;
}

}  // namespace engine
