/*
 * Renders small JSON recipes with SoundSynth::Render at 48 kHz and judges the samples by
 * measurement rather than against stored output. Levels come from peaks and RMS windows, pitch
 * from counted sign changes, and timbre from the share of the spectrum that lies in a band.
 * Expected values follow from the recipe's own numbers, so a changed recipe needs its sample
 * positions worked out again. Faulty recipes must throw std::invalid_argument with a telling
 * message, while a mix that is merely too loud returns with a warning. The last test takes the
 * shipped recipes through AudioClip::Load and checks the clips instead.
 */
#include "platform/audio/SoundSynth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioTestUtil.h"
#include "platform/core/Application.h"
#include "support/Harness.h"

namespace {

using engine::SoundSynth;
using nlohmann::json;

// Sample positions in these tests are seconds times this rate: 480 samples are 10 ms and 24000 are
// half a second.
constexpr int kRate = 48000;

// Largest magnitude in [from, to). The end is clamped to the buffer and an empty range gives 0.
// Positions count samples, not frames, so on a stereo buffer both channels are included.
float Peak(const std::vector<float>& s, size_t from, size_t to) {
    float p = 0;
    for (size_t i = from; i < to && i < s.size(); ++i) p = std::max(p, std::abs(s[i]));
    return p;
}

// Counts sign changes, with zero taken as positive. A plain tone changes sign twice a cycle, so
// its pitch is the count divided by twice the window's seconds. There is no clamp here: the caller
// must keep to within the buffer.
int Crossings(const std::vector<float>& s, size_t from, size_t to) {
    int n = 0;
    for (size_t i = from + 1; i < to; ++i) n += (s[i - 1] < 0) != (s[i] < 0) ? 1 : 0;
    return n;
}

// The frequencies are equal temperament around A4 = 440 Hz: C4 is nine semitones below, 440 *
// 2^(-9/12) = 261.6256. Lower-case letters and negative octaves are accepted.
TEST(SoundSynth, NoteNames) {
    struct Case {
        const char* note;
        double hz;
    };
    for (Case c : {Case{"A4", 440}, Case{"C4", 261.6256}, Case{"A3", 220}, Case{"F#3", 184.9972},
                   Case{"Bb2", 116.5409}, Case{"c5", 523.2511}, Case{"C-1", 8.1758}})
        EXPECT_NEAR(SoundSynth::NoteFrequency(c.note), c.hz, 1e-3) << c.note;
    // Each of these breaks one part of the form: no text, a letter outside A to G, a missing
    // octave, a stray character, an octave too high, a missing letter, or an accidental after the
    // octave.
    for (const char* bad : {"", "H4", "C", "C#", "Cx4", "C11", "4", "A4b"})
        EXPECT_THROW(SoundSynth::NoteFrequency(bad), std::invalid_argument) << bad;
}

// At 48 kHz the attack ends at sample 480, the decay at 2880, the held time at 9600 and the
// release at 14400. The windows below sit inside those stages, so moving a time in the recipe
// moves them too.
TEST(SoundSynth, EnvelopeSlideAndLength) {
    const json recipe = {{"sounds",
                          {{{"wave", "sine"}, {"freq", 1000}, {"to", 500}, {"duration", 0.2}, {"gain", 0.5},
                            {"attack", 0.01}, {"decay", 0.05}, {"sustain", 0.5}, {"release", 0.1}}}}};
    auto r = SoundSynth::Render(recipe, kRate);
    ASSERT_EQ(r.channels, 1);
    EXPECT_EQ(r.samples.size(), size_t(0.3 * kRate)) << "held time plus release";
    // 96 samples are 2 ms of a 10 ms attack, so the envelope has reached 0.2 of the gain of 0.5, a
    // peak of about 0.1.
    EXPECT_LT(Peak(r.samples, 0, 96), 0.5f * 0.2f + 1e-3f) << "attack: a fifth of the way up after 2 ms";
    EXPECT_NEAR(Peak(r.samples, 480, 1440), 0.5f, 0.02f) << "top of the attack";
    // Sustain is a fraction of the gain, not a level of its own: 0.5 * 0.5 = 0.25.
    EXPECT_NEAR(Peak(r.samples, 4800, 9600), 0.25f, 0.01f) << "sustain level";
    // A straight line down from 0.25 would still stand at about 0.021 at sample 14000, so this
    // limit also demands a release that has dropped below a linear one by then.
    EXPECT_LT(Peak(r.samples, 14000, 14400), 0.01f) << "release has nearly ended";
    // The pitch glides from 1000 to 500 Hz over the held time: half the crossings at the end.
    const int early = Crossings(r.samples, 0, 480), late = Crossings(r.samples, 9120, 9600);
    // Ten milliseconds of 1000 Hz hold 10 cycles, so 20 crossings; the same time near 500 Hz holds
    // 5 cycles, so 10. The margin of one covers the glide and where the window cuts the wave.
    EXPECT_NEAR(early, 20, 1);
    EXPECT_NEAR(late, 10, 1);
}

TEST(SoundSynth, TracksPlaceNotesInBeatsAndLoopsWrapTheirTails) {
    // 120 beats a minute: a beat is half a second. "_" holds, "-" rests.
    const json line = {{"tempo", 120},
                       {"tracks",
                        {{{"notes", "A4 - A4 _"}, {"step", 1}, {"attack", 0}, {"decay", 0}, {"release", 0.05}}}}};
    auto r = SoundSynth::Render(line, kRate);
    // Four steps of one beat take 2 s, and the last note's release adds 0.05 s. Without "beats"
    // the clip grows to hold that tail.
    EXPECT_EQ(r.samples.size(), size_t(std::llround(2.05 * kRate)));
    EXPECT_GT(Peak(r.samples, 0, 24000), 0.9f);
    // The first note ends at 24000 and its release 2400 samples later, at 26400. From there to the
    // second note at 48000 the samples must be exactly zero, not just quiet.
    EXPECT_EQ(Peak(r.samples, 26500, 48000), 0.0f) << "the rest";
    EXPECT_GT(Peak(r.samples, 90000, 96000), 0.9f) << "the second note is held two beats";

    // A loop of 4 beats (2 s): a note at beat 3.5 held a beat rings on at the loop's start.
    const json loop = {{"tempo", 120},
                       {"beats", 4},
                       {"tracks", {{{"notes", "A4"}, {"at", 3.5}, {"attack", 0}, {"decay", 0}, {"release", 0}}}}};
    auto l = SoundSynth::Render(loop, kRate);
    EXPECT_EQ(l.samples.size(), size_t(2 * kRate)) << "exactly four beats";
    // The note starts at 1.75 s and lasts half a second, to 2.25 s. The quarter second past the
    // loop's end is added at the front, samples 0 to 12000.
    EXPECT_GT(Peak(l.samples, 0, 12000), 0.9f) << "the tail wrapped to the start";
    // Silence between the wrapped tail and the note's own start at 84000 (1.75 s), with 100
    // samples of margin after the tail.
    EXPECT_EQ(Peak(l.samples, 12100, 84000), 0.0f);

    // Chords sound their notes together; panned voices make a stereo clip.
    const json chord = {{"tempo", 60},
                        {"tracks", {{{"notes", "C4+E4+G4"}, {"gain", 0.2}, {"pan", -1}}}}};
    auto c = SoundSynth::Render(chord, kRate);
    EXPECT_EQ(c.channels, 2);
    // One voice at gain 0.2 could not reach 0.3, so the three notes must overlap instead of
    // following each other.
    EXPECT_GT(Peak(c.samples, 0, c.samples.size()), 0.3f);
    float right = 0;
    // Samples are interleaved left, right, so the odd positions are the right channel.
    for (size_t i = 1; i < c.samples.size(); i += 2) right = std::max(right, std::abs(c.samples[i]));
    EXPECT_EQ(right, 0.0f) << "hard left";
}

TEST(SoundSynth, BadRecipesSayWhatIsWrong) {
    // A recipe that must be refused, and a piece of text the exception has to contain.
    struct Case {
        json recipe;
        const char* says;
    };
    // The cases range from misspelt keys to limits on the work. In the note-count case the first
    // track plays 4 notes 256 times (1024) and the second 13 notes 256 times (3328). Neither
    // passes 4096 alone but their sum of 4352 does, so the limit has to be counted over the whole
    // recipe.
    const Case cases[] = {
        {json::object(), "no \"sounds\" or \"tracks\""},
        {{{"sounds", {{{"wave", "organ"}}}}}, "unknown wave \"organ\""},
        {{{"sounds", {{{"frq", 440}}}}}, "unknown key \"frq\" in a sound"},
        {{{"tracks", {{{"notes", "C4"}}}}}, "tracks need \"tempo\""},
        {{{"tempo", 100}, {"tracks", {{{"notes", "C4 Q9"}}}}}, "bad note \"Q9\""},
        {{{"beats", 4}, {"sounds", {{{"freq", 440}}}}}, "\"beats\" needs \"tempo\""},
        {{{"length", 500}, {"sounds", {{{"freq", 440}}}}}, "\"length\" is"},
        {{{"sounds", {{{"freq", 30000}}}}}, "frequency out of range"},
        {{{"sounds", {{{"gain", "loud"}}}}}, "\"gain\" must be a number"},
        // The work is bounded, not only the length: notes after their repeats, and the seconds
        // all notes sound together (17 x 59 s here).
        {{{"tempo", 120}, {"tracks", {{{"notes", "C4+E4+G4 C5 - _"}, {"step", 1.0 / 64}, {"repeat", 256}},
                                       {{"notes", "C4 E4 G4 C5 E5 G5 C6 E6 G6 C7 E7 G7 C8 _"}, {"step", 1.0 / 64}, {"repeat", 256}}}}},
         "the recipe plays more than 4096 notes (repeats counted)"},
        {{{"sounds", json::array({{{"duration", 59}}, {{"duration", 59}}, {{"duration", 59}}, {{"duration", 59}},
                                  {{"duration", 59}}, {{"duration", 59}}, {{"duration", 59}}, {{"duration", 59}},
                                  {{"duration", 59}}, {{"duration", 59}}, {{"duration", 59}}, {{"duration", 59}},
                                  {{"duration", 59}}, {{"duration", 59}}, {{"duration", 59}}, {{"duration", 59}},
                                  {{"duration", 59}}})}},
         "its notes sound 1004 seconds summed, more than 1000: too much to render"},
        {{{"sounds", {{{"instrument", "kazoo"}}}}}, "unknown instrument \"kazoo\""},
        {{{"sounds", {{{"formants", {{800, 100}}}}}}}, "a formant is [Hz, bandwidth in Hz, gain]"},
        {{{"sounds", {{{"formants", {{30000, 100, 1}}}}}}}, "a formant is out of range"},
        {{{"sounds", {{{"contour", {{0.5, 1}, {0.2, 1}}}}}}}, "must rise"},
        {{{"sounds", {{{"vibratoDepth", 20}}}}}, "\"vibratoDepth\" is"},
        {{{"tempo", 100}, {"tracks", {{{"notes", "x"}, {"drum", "kick"}}}}}, "\"drum\" needs a \"kit\""},
    };
    for (const Case& c : cases) {
        // A recipe that is accepted adds a failure without leaving the loop, so one run reports
        // all the wrong cases. An exception of another type is not caught here and ends the test.
        try {
            SoundSynth::Render(c.recipe, kRate);
            ADD_FAILURE() << "accepted " << c.recipe.dump();
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
}

// At gain 3 with full sustain the tone would go far past full scale. Render brings the peak down
// to 0.98 and reports it in the warning instead of throwing; the extra 1e-6 is for float rounding.
TEST(SoundSynth, TooLoudMixIsScaledAndSaysSo) {
    const json loud = {{"sounds", {{{"freq", 440}, {"gain", 3}, {"sustain", 1}}}}};
    auto r = SoundSynth::Render(loud, kRate);
    EXPECT_LE(Peak(r.samples, 0, r.samples.size()), 0.98f + 1e-6f);
    EXPECT_NE(r.warning.find("scaled down"), std::string::npos);
}

// What a voice needs: a formant makes its band loudest, vibrato moves the pitch, tremolo the
// level, and breath adds noise between the harmonics.
TEST(SoundSynth, FormantsVibratoTremoloAndBreath) {
    // Renders one second of a single voice, at 200 Hz unless the case sets a pitch. Each mono
    // sample is written twice, so the result is interleaved stereo and frame i starts at 2 * i.
    // With no attack or release, fades at the ends do not disturb the level windows.
    auto render = [](json voice) {
        if (!voice.contains("freq")) voice["freq"] = 200;
        voice["duration"] = 1.0;
        voice["wave"] = "saw";
        voice["attack"] = 0;
        voice["release"] = 0;
        auto r = SoundSynth::Render({{"sounds", {voice}}}, kRate);
        std::vector<float> stereo;
        for (float v : r.samples) stereo.push_back(v), stereo.push_back(v);
        return stereo;
    };
    // Fraction of the spectrum between lo and hi, from 0 to 1. Bin k stands for k * 48000 / 4096
    // Hz, about 11.7 Hz a bin. Bin 0 is left out so a constant offset does not count as sound.
    auto bandShare = [](const std::vector<float>& stereo, double lo, double hi) {
        const auto p = hayloft::test::AverageSpectrum(stereo, 4096);
        double band = 0, all = 0;
        for (size_t k = 1; k < p.size(); ++k) {
            const double hz = double(k) * kRate / 4096;
            all += p[k];
            if (hz >= lo && hz <= hi) band += p[k];
        }
        return band / all;
    };
    const auto plain = render(json::object());
    const auto vowel = render({{"formants", {{2000, 150, 1}}}});
    // The band holds harmonics 9 to 11 of 200 Hz. A saw's power falls as 1/n², so they carry about
    // 0.031 of a total of 1.64, near 2 %; the limit of 5 % leaves room.
    EXPECT_LT(bandShare(plain, 1800, 2200), 0.05);
    EXPECT_GT(bandShare(vowel, 1800, 2200), 0.6) << "the formant's band carries the voice";

    // Vibrato of a semitone, 5 times a second: a 1 kHz tone's crossings in 50 ms windows swing
    // by about a tenth.
    const auto wobble = render({{"wave", "sine"}, {"freq", 1000}, {"vibrato", 5}, {"vibratoDepth", 1}});
    // Same count as Crossings, but over frames of the left channel, since its input is stereo.
    auto crossings = [](const std::vector<float>& st, size_t from, size_t to) {
        int n = 0;
        for (size_t i = from + 1; i < to; ++i) n += (st[i * 2 - 2] < 0) != (st[i * 2] < 0) ? 1 : 0;
        return n;
    };
    // A steady 1 kHz gives 100 crossings in 2400 frames. A semitone either way is a factor of
    // 1.059, so about 106 and 94; each window averages a quarter of the vibrato's cycle, which
    // narrows the swing to roughly 10.
    int lo = 1 << 30, hi = 0;
    for (size_t at = 4800; at + 2400 <= wobble.size() / 2; at += 600)
        lo = std::min(lo, crossings(wobble, at, at + 2400)), hi = std::max(hi, crossings(wobble, at, at + 2400));
    EXPECT_GT(hi - lo, 6);

    // Tremolo dipping 80 % ten times a second: 25 ms windows from loud to nearly silent.
    const auto trem = render({{"tremolo", 10}, {"tremoloDepth", 0.8}});
    // A dip of 80 % leaves 0.2 of the level at its lowest. A 25 ms window covers a quarter of the
    // tremolo's 100 ms cycle and so averages in louder parts, which is why the limit is 0.35 and
    // not 0.2.
    double quiet = 1, loud = 0;
    for (size_t at = 0; at + 1200 <= trem.size() / 2; at += 600) {
        const double r = hayloft::test::Rms(trem, 0, at, at + 1200);
        quiet = std::min(quiet, r), loud = std::max(loud, r);
    }
    EXPECT_LT(quiet, 0.35 * loud);

    // Breath fills the gaps between the harmonics of 200 Hz.
    EXPECT_GT(bandShare(render({{"breath", 0.5}}), 5000, 20000), 3 * bandShare(plain, 5000, 20000));
}

// The recipes shipped in assets/audio: they load without complaint, taps are short and soft,
// loops are an exact number of beats and the seam of a rendered one is no rougher than the rest
// (music played live by instruments has no seam to check; ShippedSounds plays it).
TEST(SoundSynth, ShippedRecipes) {
    hayloft::test::Harness h;
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(engine::Application::assetPath()) / "audio";
    int loops = 0, taps = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string file = entry.path().filename().string();
        // Event descriptions share the folder and the .json extension but are not sound recipes.
        if (entry.path().extension() != ".json" || file.ends_with(".event.json")) continue;
        SCOPED_TRACE(file);
        std::ifstream in(entry.path());
        // The last two arguments make a parse error throw and let recipes contain comments.
        const json recipe = json::parse(in, nullptr, true, true);
        auto clip = engine::AudioClip::Load(entry.path().stem().string());
        ASSERT_TRUE(clip);
        // A sequenced clip is checked for its length only and leaves the loop before the sample
        // checks.
        if (clip->sequence()) {
            ++loops;
            // Beats times 60 over tempo: 16 beats at 120 a minute are 8 s, or 384000 frames at 48
            // kHz. The frame count must match exactly, because an error of even one frame would
            // add up with each turn of the loop.
            const double seconds = recipe["beats"].get<double>() * 60 / recipe["tempo"].get<double>();
            EXPECT_EQ(clip->frames(), std::llround(seconds * clip->frequency()));
            continue;
        }
        const auto& s = clip->samples();
        const float peak = Peak(s, 0, s.size());
        // A lower limit too, so a recipe that renders to near silence fails.
        EXPECT_GT(peak, 0.05f);
        EXPECT_LT(peak, 0.9f) << "soft, with headroom for several at once";
        if (recipe.contains("beats")) {
            ++loops;
            const double seconds = recipe["beats"].get<double>() * 60 / recipe["tempo"].get<double>();
            EXPECT_EQ(clip->frames(), std::llround(seconds * clip->frequency()));
            const int ch = clip->channels();
            // The largest step between neighbouring frames of the same channel, hence the distance
            // of ch samples. The jump from the last frame back to the first, measured on the first
            // channel, may not exceed it.
            float inner = 0;
            for (size_t i = ch; i < s.size(); ++i) inner = std::max(inner, std::abs(s[i] - s[i - ch]));
            const float seam = std::abs(s[0] - s[s.size() - ch]);
            EXPECT_LE(seam, inner);
        } else {
            ++taps;
            EXPECT_LT(clip->length(), 2.5f) << "taps are short (a horse's neigh the longest)";
        }
    }
    // Guards against passing because the folder held nothing to check.
    EXPECT_GE(loops, 1);
    EXPECT_GE(taps, 2);
    EXPECT_EQ(h.CountLogs("Audio"), 0) << (h.logs().empty() ? "" : h.logs().front().text);
}

}  // namespace
