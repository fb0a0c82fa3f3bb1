/*
 * Writes sound files into a temporary asset folder and checks that AudioClip reads them back with
 * the right format and samples. LoadFile takes a path, while Load takes a bare name, looks for a
 * WAV file or a JSON recipe under audio, and keeps the clip in a cache. The fixture points
 * HAYLOFT_ASSETS at its folder before each test and restores it afterwards, and the harness
 * collects the log lines that explain failed loads.
 */
#include "platform/audio/AudioClip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>

#include "platform/core/Scene.h"
#include "support/Harness.h"

namespace {

namespace fs = std::filesystem;
using engine::AudioClip;
using engine::LogLevel;

// Writes a PCM WAV file; sample(frame, channel) in -1..1.
template <class F>
void WriteWav(const fs::path& path, int rate, int channels, int bits, int frames, F sample) {
    std::ofstream out(path, std::ios::binary);
    // Numbers are written straight from memory, and WAV wants the low byte first, so this helper
    // relies on a little-endian machine.
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    const uint32_t bytes = uint32_t(frames * channels * bits / 8);
    out.write("RIFF", 4);
    // The RIFF size leaves out its own 8-byte header. The other parts are 4 bytes for WAVE, 24 for
    // the format chunk and 8 for the data header, which makes 36 plus the samples.
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    // Format 1 is uncompressed PCM.
    u16(1);
    u16(uint16_t(channels));
    u32(uint32_t(rate));
    u32(uint32_t(rate * channels * bits / 8));
    u16(uint16_t(channels * bits / 8));
    u16(uint16_t(bits));
    out.write("data", 4);
    u32(bytes);
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c) {
            const double v = sample(i, c);
            // 16-bit samples are signed, so 0.25 becomes 8192. 8-bit samples in WAV are unsigned
            // with silence at 128, so 0.5 becomes 127 * 0.5 + 128 = 191.5, rounded to 192.
            if (bits == 16) u16(uint16_t(int16_t(std::lround(v * 32767))));
            else out.put(char(uint8_t(std::lround(v * 127 + 128))));
        }
}

class AudioClipFiles : public testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("hayloft_audio_" + std::to_string(::getpid()));
        fs::create_directories(dir_ / "audio");
        // The old value is copied at once, since the pointer from getenv may no longer hold after
        // setenv.
        if (const char* old = std::getenv("HAYLOFT_ASSETS")) oldAssets_ = old;
        ::setenv("HAYLOFT_ASSETS", dir_.c_str(), 1);
    }
    void TearDown() override {
        // An empty saved value is treated as not set, so the variable is removed.
        if (oldAssets_.empty()) ::unsetenv("HAYLOFT_ASSETS");
        else ::setenv("HAYLOFT_ASSETS", oldAssets_.c_str(), 1);
        fs::remove_all(dir_);
    }
    fs::path dir_;
    std::string oldAssets_;
    hayloft::test::Harness h_;
};

TEST_F(AudioClipFiles, WavFilesKeepTheirRateAndChannels) {
    struct Case {
        int rate, channels, bits;
        int expectChannels;
    };
    // Mono and stereo keep their channels, while four channels come out as two.
    for (Case c : {Case{22050, 1, 16, 1}, Case{44100, 2, 8, 2}, Case{48000, 4, 16, 2}}) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << c.channels << " channels, " << c.bits << " bits");
        const fs::path file = dir_ / "tone.wav";
        // Half a second of frames, for example 11025 at 22050 Hz, whence the length of 0.5 below.
        const int frames = c.rate / 2;
        auto value = [&](int i, int ch) { return ch == 0 ? 0.5 * std::sin(2 * std::numbers::pi * 441 * i / c.rate) : 0.0; };
        // Each round overwrites the same file, so the checks would fail if LoadFile returned the
        // clip of an earlier round.
        WriteWav(file, c.rate, c.channels, c.bits, frames, value);
        auto clip = AudioClip::LoadFile(file.string());
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->name(), "tone");
        EXPECT_EQ(clip->channels(), c.expectChannels);
        EXPECT_EQ(clip->frequency(), c.rate);
        EXPECT_EQ(clip->frames(), frames);
        EXPECT_NEAR(clip->length(), 0.5f, 1e-6f);
        // One 8-bit step is about 1/128 and one 16-bit step about 1/32768, so the limits allow
        // roughly one and two steps of rounding.
        const double tolerance = c.bits == 8 ? 1.0 / 100 : 1.0 / 16000;
        // Samples are compared only where the channels are kept. Frame i starts at i * channels
        // because channels are interleaved.
        if (c.channels <= 2) {
            for (int i : {0, 10, 77, frames - 1})
                EXPECT_NEAR(clip->samples()[size_t(i * c.expectChannels)], value(i, 0), tolerance) << "frame " << i;
        }
    }
}

TEST_F(AudioClipFiles, LoadByNameCachesAndReportsWhatFails) {
    WriteWav(dir_ / "audio" / "beep.wav", 48000, 1, 16, 4800, [](int, int) { return 0.25; });
    // The unnamed stream closes at the end of the statement, so the file is complete on disk
    // before Load reads it.
    std::ofstream(dir_ / "audio" / "chirp.json") << R"({"sounds": [{"freq": 880, "duration": 0.05}]})";
    std::ofstream(dir_ / "audio" / "typo.json") << R"({"sounds": [{"freq": 880, "duraton": 0.05}]})";
    std::ofstream(dir_ / "audio" / "garbled.json") << "{\n  not json";
    std::ofstream(dir_ / "audio" / "empty.wav") << "RIFF";

    auto beep = AudioClip::Load("beep");
    ASSERT_TRUE(beep);
    // Comparing the pointers proves that no second clip was made.
    EXPECT_EQ(AudioClip::Load("beep"), beep) << "cached";
    auto chirp = AudioClip::Load("chirp");
    ASSERT_TRUE(chirp);
    EXPECT_EQ(chirp->frequency(), 48000);
    EXPECT_TRUE(h_.logs().empty());

    EXPECT_FALSE(AudioClip::Load("missing"));
    EXPECT_TRUE(h_.HasLog(LogLevel::Error, "Audio clip not found: missing"));
    EXPECT_FALSE(AudioClip::Load("typo"));
    EXPECT_TRUE(h_.HasLog(LogLevel::Error, "Audio recipe typo: unknown key \"duraton\" in a sound"));
    EXPECT_FALSE(AudioClip::Load("garbled"));
    // The parser takes the n in the third column for the start of null and stops at the o in the
    // fourth. Only the start of the message is compared, as the rest is the JSON library's
    // wording.
    EXPECT_EQ(h_.CountLogs("Audio recipe garbled: not valid JSON: parse error at line 2, column 4: "), 1);
    EXPECT_FALSE(AudioClip::Load("empty"));
    EXPECT_EQ(h_.CountLogs("Audio clip empty unreadable: "), 1);
    EXPECT_FALSE(AudioClip::Load("../beep"));

    // After a scene unload, clips nothing holds leave the cache; held ones stay.
    std::weak_ptr<const AudioClip> weak = chirp;
    // This drops the test's own hold on chirp, while beep is still held by its variable. Raising
    // the event must therefore free the first and keep the second, the same pointer as before.
    chirp.reset();
    EXPECT_FALSE(weak.expired()) << "the cache holds it";
    engine::SceneManager::OnReleaseUnusedAssets().Raise();
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(AudioClip::Load("beep"), beep);
}

}  // namespace
