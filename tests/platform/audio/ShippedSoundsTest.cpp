// Every sound in assets/audio, loaded and played as the game does: one-shots equally loud (their
// loudest 25 ms near one level), soft peaks, no offset from zero and no click at either end;
// loops (rendered or sequenced music) with soft peaks and no offset.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioTestUtil.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/SoundSynth.h"
#include "platform/core/Application.h"
#include "support/Harness.h"

namespace {

using engine::AudioClip;
using engine::Mixer;
using engine::SoundSynth;
using namespace hayloft::test;

std::vector<std::string> ShippedSounds() {
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(fs::path(engine::Application::assetPath()) / "audio")) {
        const std::string file = entry.path().filename().string();
        if (entry.path().extension() == ".json" && !file.ends_with(".event.json"))
            names.push_back(entry.path().stem().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST(ShippedSounds, EvenLevelsSoftPeaksNoOffsetAndCleanEnds) {
    Harness h;
    const std::vector<std::string> names = ShippedSounds();
    ASSERT_GT(names.size(), 100u);
    int oneShots = 0, loops = 0, sequenced = 0;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        auto clip = AudioClip::Load(name);
        ASSERT_TRUE(clip);
        const double seconds = clip->length();
        if (clip->sequence()) {
            // Music played live: twice round the loop, through the mixer.
            ++sequenced;
            const std::vector<float> out = PlayThroughMixer(clip, 2 * seconds, true);
            EXPECT_LT(PeakOf(out), 0.6f);
            EXPECT_LT(std::abs(Mean(out)), 0.005);
            // Still sounding across the seam: the second time round is as loud as the first.
            const size_t half = out.size() / 2;
            const double first = Rms(out, 0, 0, half / 2), second = Rms(out, 0, half / 2, half);
            EXPECT_NEAR(20 * std::log10(second / first), 0, 3);
            continue;
        }
        const std::vector<float>& s = clip->samples();
        const int ch = clip->channels();
        EXPECT_LT(std::abs(Mean(s)), 0.005);
        std::ifstream in(engine::Application::assetPath() + "/audio/" + name + ".json");
        const bool loop = nlohmann::json::parse(in, nullptr, true, true).contains("beats");
        if (loop) {
            ++loops;
            EXPECT_LT(PeakOf(s), 0.6f);
            // The seam is no rougher than the rest.
            float inner = 0;
            for (size_t i = ch; i < s.size(); ++i) inner = std::max(inner, std::abs(s[i] - s[i - ch]));
            EXPECT_LE(std::abs(s[0] - s[s.size() - ch]), inner);
            continue;
        }
        ++oneShots;
        EXPECT_LT(PeakOf(s), 0.5f);
        EXPECT_NEAR(SoundSynth::LoudestWindowDb(s, ch, clip->frequency()), SoundSynth::kLevel, 3);
        EXPECT_LT(seconds, 2.5) << "a tap's answer, not a song";
        // Clean ends: the first and last quarter millisecond rise from and fall to silence.
        const size_t edge = static_cast<size_t>(clip->frequency() / 4000 * ch);
        float head = 0, tail = 0;
        for (size_t i = 0; i < edge; ++i) {
            head = std::max(head, std::abs(s[i]));
            tail = std::max(tail, std::abs(s[s.size() - 1 - i]));
        }
        EXPECT_LT(std::abs(s.front()) + std::abs(s.back()), 0.002f);
        EXPECT_LT(head, 0.1f);
        EXPECT_LT(tail, 0.02f);
    }
    EXPECT_GT(oneShots, 50);
    EXPECT_GT(loops, 5);
    EXPECT_GE(sequenced, 5) << "the music is played by instruments";
    EXPECT_EQ(h.CountLogs("Audio"), 0) << (h.logs().empty() ? "" : h.logs().front().text);
}

}  // namespace
