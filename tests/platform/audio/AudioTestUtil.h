#pragma once
// Small helpers for the audio tests: clips made from a formula, and rendering the mixer.
#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/Mixer.h"

namespace hayloft::test {

// A mono clip whose frame i is f(i).
inline engine::AudioClipPtr MakeClip(int64_t frames, int rate, const std::function<float(int64_t)>& f,
                                     const std::string& name = "test") {
    std::vector<float> s(static_cast<size_t>(frames));
    for (int64_t i = 0; i < frames; ++i) s[static_cast<size_t>(i)] = f(i);
    return std::make_shared<engine::AudioClip>(name, 1, rate, std::move(s));
}

inline engine::AudioClipPtr Constant(float value, double seconds, int rate = engine::Mixer::kSampleRate) {
    return MakeClip(static_cast<int64_t>(std::llround(seconds * rate)), rate, [=](int64_t) { return value; }, "dc");
}

inline engine::AudioClipPtr Sine(double hz, float amplitude, double seconds, int rate = engine::Mixer::kSampleRate) {
    return MakeClip(static_cast<int64_t>(std::llround(seconds * rate)), rate,
                    [=](int64_t i) { return amplitude * static_cast<float>(std::sin(2 * std::numbers::pi * hz * i / rate)); },
                    "sine");
}

// Renders frames in device-sized blocks; returns interleaved stereo.
inline std::vector<float> RenderFrames(engine::Mixer& m, int64_t frames, int block = 512) {
    std::vector<float> out(static_cast<size_t>(frames * 2));
    for (int64_t at = 0; at < frames; at += block) {
        const int n = static_cast<int>(std::min<int64_t>(block, frames - at));
        m.Render(out.data() + at * 2, n);
    }
    return out;
}

// Root mean square of one channel over frames [from, to).
inline double Rms(const std::vector<float>& stereo, int channel, size_t from, size_t to) {
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += double(stereo[i * 2 + channel]) * stereo[i * 2 + channel];
    return std::sqrt(sum / double(to - from));
}

// Largest change between neighbouring frames of one channel over [from, to).
inline float MaxStep(const std::vector<float>& stereo, int channel, size_t from, size_t to) {
    float worst = 0;
    for (size_t i = from + 1; i < to; ++i)
        worst = std::max(worst, std::abs(stereo[i * 2 + channel] - stereo[(i - 1) * 2 + channel]));
    return worst;
}

// What the mixer plays of clip alone, at volume 1 and the given rate (for a sequenced clip,
// the tempo's rate), for seconds: interleaved stereo.
inline std::vector<float> PlayThroughMixer(const engine::AudioClipPtr& clip, double seconds, bool loop, float rate = 1) {
    engine::Mixer m;
    engine::VoiceSettings s;
    s.loop = loop;
    s.pitch = rate;
    m.Lock().Play(clip, s);
    return RenderFrames(m, static_cast<int64_t>(seconds * engine::Mixer::kSampleRate));
}

// Mean of every sample: the offset from zero.
inline double Mean(const std::vector<float>& s) {
    double sum = 0;
    for (float v : s) sum += v;
    return s.empty() ? 0 : sum / double(s.size());
}

inline float PeakOf(const std::vector<float>& s) {
    float p = 0;
    for (float v : s) p = std::max(p, std::abs(v));
    return p;
}

// In-place radix-2 FFT; a's size must be a power of two.
inline void Fft(std::vector<std::complex<double>>& a) {
    const size_t n = a.size();
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        const std::complex<double> w = std::polar(1.0, -2 * std::numbers::pi / double(len));
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> u = 1;
            for (size_t k = 0; k < len / 2; ++k, u *= w) {
                const auto x = a[i + k], y = a[i + k + len / 2] * u;
                a[i + k] = x + y;
                a[i + k + len / 2] = x - y;
            }
        }
    }
}

// Power spectrum of the left channel averaged over Hann-windowed frames of n samples (half
// overlapping): bin k is k * rate / n Hz.
inline std::vector<double> AverageSpectrum(const std::vector<float>& stereo, size_t n, int rate = 48000) {
    (void)rate;
    std::vector<double> power(n / 2, 0.0);
    const size_t frames = stereo.size() / 2;
    for (size_t at = 0; at + n <= frames; at += n / 2) {
        std::vector<std::complex<double>> a(n);
        for (size_t i = 0; i < n; ++i)
            a[i] = stereo[(at + i) * 2] * (0.5 - 0.5 * std::cos(2 * std::numbers::pi * double(i) / double(n)));
        Fft(a);
        for (size_t k = 0; k < n / 2; ++k) power[k] += std::norm(a[k]);
    }
    return power;
}

}  // namespace hayloft::test
