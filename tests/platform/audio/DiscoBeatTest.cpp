// The disco's beat at the speed slider's two ends: the music plays faster or slower and keeps
// its key. Measured on what the mixer really plays of the shipped event.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/audio/AudioEvent.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/AudioTestUtil.h"
#include "platform/audio/EventEmitter.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/core/GameObject.h"
#include "support/Harness.h"

namespace {

using namespace hayloft::test;

constexpr int kRate = 48000;

// What the disco beat (pad and hip groove, as at the start) plays at the dancers' speed factor.
std::vector<float> PlayBeat(float tempo, double seconds) {
    Harness h;
    auto* beat = engine::GameObject::Create("Beat")->AddComponent<engine::EventEmitter>();
    beat->event = engine::AudioEvent::Load("disco_beat");
    EXPECT_TRUE(beat->event);
    beat->SetParameter("tempo", tempo);
    beat->Play();
    auto& silent = *engine::AudioSystem::Instance().silentOutput();
    silent.ClearCapture();
    silent.StartCapture();
    h.StepSeconds(seconds);
    silent.StopCapture();
    return silent.captured();
}

// Log power from 80 Hz to 2.5 kHz in steps of a twentieth of a semitone.
std::vector<double> LogSpectrum(const std::vector<float>& stereo) {
    constexpr size_t kN = 16384;
    const std::vector<double> p = AverageSpectrum(stereo, kN);
    std::vector<double> out;
    for (double semis = 0; 80 * std::pow(2.0, semis / 12) < 2500; semis += 0.05) {
        const double bin = 80 * std::pow(2.0, semis / 12) * kN / kRate;
        const size_t k = static_cast<size_t>(bin);
        const double f = bin - double(k);
        out.push_back(std::log(1e-9 + p[k] * (1 - f) + p[k + 1] * f));
    }
    return out;
}

// The shift, in semitones, that best lines up b's spectrum with a's.
double PitchShift(const std::vector<double>& a, const std::vector<double>& b) {
    double best = -1e300, bestShift = 0;
    for (int shift = -300; shift <= 300; ++shift) {  // up to 15 semitones either way
        double sum = 0;
        int n = 0;
        for (size_t i = 0; i < a.size(); ++i) {
            const long j = long(i) + shift;
            if (j < 0 || j >= long(b.size())) continue;
            sum += a[i] * b[size_t(j)];
            ++n;
        }
        if (n > int(a.size() / 2) && sum / n > best) best = sum / n, bestShift = shift * 0.05;
    }
    return bestShift;
}

// Loudness in 10 ms steps.
std::vector<double> Envelope(const std::vector<float>& stereo) {
    std::vector<double> e;
    for (size_t at = 0; at + 480 <= stereo.size() / 2; at += 480) e.push_back(Rms(stereo, 0, at, at + 480));
    return e;
}

// The time stretch (from 0.3 to 2) that best maps b's loudness over time onto a's.
double Stretch(const std::vector<double>& a, const std::vector<double>& b) {
    double best = -2, bestScale = 0;
    for (double scale = 0.3; scale <= 2.0; scale += 0.01) {
        double sa = 0, sb = 0, saa = 0, sbb = 0, sab = 0;
        int n = 0;
        for (size_t i = 0; i < a.size(); ++i) {
            const size_t j = static_cast<size_t>(std::lround(double(i) / scale));
            if (j >= b.size()) break;
            sa += a[i], sb += b[j], saa += a[i] * a[i], sbb += b[j] * b[j], sab += a[i] * b[j];
            ++n;
        }
        if (n < 100) continue;
        const double cov = sab / n - sa / n * sb / n;
        const double r = cov / std::sqrt((saa / n - sa / n * sa / n) * (sbb / n - sb / n * sb / n));
        if (r > best) best = r, bestScale = scale;
    }
    return bestScale;
}

TEST(DiscoBeat, TheSlidersEndsChangeTheTempoAndKeepThePitch) {
    const std::vector<float> normal = PlayBeat(1, 8);
    const std::vector<double> spectrum = LogSpectrum(normal);
    const std::vector<double> envelope = Envelope(normal);
    for (float tempo : {0.5f, 1.5f}) {
        SCOPED_TRACE(tempo);
        const std::vector<float> out = PlayBeat(tempo, 8 / tempo);
        EXPECT_LT(PeakOf(out), 0.6f);
        EXPECT_NEAR(PitchShift(spectrum, LogSpectrum(out)), 0, 0.5) << "semitones";
        // Played at tempo, a beat that took t seconds takes t / tempo.
        EXPECT_NEAR(Stretch(envelope, Envelope(out)), tempo, 0.03);
    }
}

}  // namespace
