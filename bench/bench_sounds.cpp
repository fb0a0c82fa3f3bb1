// Sounds as a listener would measure them. Before the benchmarks it prints:
// - every shipped clip: its kind, length, peak, loudest 25 ms (dBFS) and offset from zero;
// - every animal voice: duration, pitch range (the strongest partial's lowest and highest, 10th
//   and 90th percentile over its loud frames), spectral centroid and the share of energy between
//   1 and 4 kHz, beside a recording of that animal where Debian's openttd-opensfx is installed
//   (its sheep, cow, horse and birds are measured there, never shipped);
// - the memory all clips hold once loaded.
// The benchmarks time loading a scene's worth of sounds and rendering the animal voices.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <complex>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioTestUtil.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/SoundSynth.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"

namespace {

using engine::AudioClip;
using engine::AudioClipPtr;
using engine::Mixer;

// One row of the comparison table. The animal is just the printed label, while clip is both the
// name passed to AudioClip::Load and the stem of the recipe file that BM_RenderAnimalVoices opens.
// Rows may share a recording.
struct Voice {
    const char* animal;
    const char* clip;
    int recording;  // entry of opensfx.cat, -1: none at hand
};

// The recordings: 36 sheep, 37 cow, 38 horse, 66 and 72 birds.
const Voice kVoices[] = {
    {"hen", "cluck", -1},
    {"hen", "chicken_cluck2", -1},
    {"hen (proud)", "chicken_special", -1},
    {"sheep", "sheep_baa1", 36},
    {"sheep (young)", "sheep_baa2", 36},
    {"horse", "stable_neigh1", 38},
    {"horse", "stable_neigh2", 38},
    {"garage dog", "garage_admire1", -1},
    {"garage dog", "garage_admire2", -1},
    {"garage dog", "garage_admire3", -1},
    {"Pip the dog", "house_admire1", -1},
    {"Pip the dog", "house_admire2", -1},
    {"Pip the dog", "house_admire3", -1},
    {"pig", "flower_pig1", -1},
    {"pig", "flower_pig2", -1},
    {"bear", "flower_bear1", -1},
    {"bear", "flower_bear2", -1},
    {"bunny", "flower_bunny1", -1},
    {"bunny", "flower_bunny2", -1},
    {"wolf", "flower_wolf1", -1},
    {"wolf", "flower_wolf2", -1},
    {"robin", "flower_bird1", 66},
    {"robin", "flower_bird2", 72},
    {"blue bird", "scarecrow_bird1a", 66},
    {"blue bird", "scarecrow_bird1b", 66},
    {"yellow bird", "scarecrow_bird2a", 72},
    {"yellow bird", "scarecrow_bird2b", 72},
    {"birds (fright)", "scarecrow_squawk", -1},
    {"driver bird", "garage_bird_pickup", -1},
    {"driver bird", "garage_bird_drop", -1},
    {"dancer", "disco_woo1", -1},
    {"dancer", "disco_woo2", -1},
    {"scarecrow", "scarecrow_boo1", -1},
    {"scarecrow", "scarecrow_boo2", -1},
};

// One channel of samples with their rate, the common form in which Analyse takes both our clips
// and the recordings.
struct Mono {
    std::vector<float> s;
    int rate = 48000;
};

// Averages the interleaved channels of each frame into one sample. The clip must not be null;
// PrintVoices checks that first.
Mono FromClip(const AudioClipPtr& clip) {
    Mono m;
    m.rate = clip->frequency();
    const auto& s = clip->samples();
    const int ch = clip->channels();
    // The bound drops an incomplete last frame: with 2 channels and 5 samples, i takes 0 and 2,
    // then 4 + 1 < 5 fails. An empty clip gives an empty result.
    for (size_t i = 0; i + ch - 1 < s.size(); i += ch) {
        float v = 0;
        for (int c = 0; c < ch; ++c) v += s[i + c] / ch;
        m.s.push_back(v);
    }
    return m;
}

// An entry of OpenTTD's sound catalogue: offsets and sizes first, then each entry's name
// (length-prefixed) and a RIFF WAV file.
bool FromCatalogue(int entry, Mono& out) {
    std::ifstream in("/usr/share/games/openttd/baseset/opensfx/opensfx.cat", std::ios::binary);
    // Without the package the voice table still prints, with the recording's columns left blank.
    if (!in) return false;
    std::vector<unsigned char> d((std::istreambuf_iterator<char>(in)), {});
    // Puts the little-endian value together byte by byte, whatever the host's byte order or the
    // alignment. It checks no bounds, so the caller must know that at + 3 lies inside the file.
    auto u32 = [&](size_t at) { return uint32_t(d[at]) | uint32_t(d[at + 1]) << 8 | uint32_t(d[at + 2]) << 16 | uint32_t(d[at + 3]) << 24; };
    // The first entry's offset marks the end of the index, so it bounds the entry number: entry 36
    // needs 37 * 8 = 296 bytes of index. The size test has to come first, because u32(0) reads the
    // file's first four bytes.
    if (d.size() < 8 || size_t(entry + 1) * 8 > (u32(0) & 0x7fffffff)) return false;
    const size_t off = u32(size_t(entry) * 8) & 0x7fffffff, size = u32(size_t(entry) * 8 + 4);
    if (off + size > d.size()) return false;
    // Skips the length byte and the name: an entry at 1000 with a 12-byte name has its WAV at
    // 1013.
    const size_t wav = off + 1 + d[off];
    SDL_AudioSpec format{};
    Uint8* buf = nullptr;
    Uint32 len = 0;
    // The 1 has SDL close the memory stream itself, on failure too. The decoded samples are a
    // buffer of SDL's own, so each later way out has to call SDL_FreeWAV.
    if (!SDL_LoadWAV_RW(SDL_RWFromConstMem(d.data() + wav, int(off + size - wav)), 1, &format, &buf, &len)) return false;
    if (format.format != AUDIO_S16SYS) {
        SDL_FreeWAV(buf);
        return false;
    }
    const auto* p = reinterpret_cast<const int16_t*>(buf);
    // len counts bytes, hence len / 2 samples. Of several channels only the first is kept, unlike
    // FromClip, which averages them. Samples are appended, so the caller passes an empty Mono.
    for (size_t i = 0; i + format.channels <= len / 2; i += format.channels) out.s.push_back(p[i] / 32768.0f);
    out.rate = format.freq;
    SDL_FreeWAV(buf);
    return true;
}

// Pitches and centroid are in Hz; share runs from 0 to 1 and is printed as a percentage.
// Everything stays 0 for a sound shorter than one analysis frame.
struct Measure {
    double seconds = 0, pitchLow = 0, pitchHigh = 0, centroid = 0, share = 0;
};

// Over 2048-sample frames (hop 512) louder than -30 dB of the loudest: the spectral centroid
// and 1-4 kHz share of all their energy, and the strongest partial between 80 Hz and 5 kHz. The
// duration is the time between the first and last such frame.
Measure Analyse(const Mono& m) {
    // At 48 kHz a frame lasts about 43 ms and its bins lie 23.4 Hz apart, which is also the finest
    // step the pitch figures can show.
    constexpr size_t kN = 2048, kHop = 512;
    std::vector<double> energy;
    for (size_t at = 0; at + kN <= m.s.size(); at += kHop) {
        double e = 0;
        for (size_t i = 0; i < kN; ++i) e += double(m.s[at + i]) * m.s[at + i];
        energy.push_back(e);
    }
    Measure r;
    if (energy.empty()) return r;
    const double loudest = *std::max_element(energy.begin(), energy.end());
    double sum = 0, weighted = 0, band = 0;
    std::vector<double> pitches;
    size_t first = energy.size(), last = 0;
    for (size_t f = 0; f < energy.size(); ++f) {
        // Energy is a squared amplitude, so a factor of 1e-3 is -30 dB. The loudest frame passes
        // its own test, even in pure silence (0 < 0 is false), so pitches is not empty when it is
        // indexed below.
        if (energy[f] < loudest * 1e-3) continue;
        first = std::min(first, f);
        last = std::max(last, f);
        std::vector<std::complex<double>> a(kN);
        // A Hann window fades the frame's edges to zero; a hard cut would smear strong partials
        // over distant bins and shift the centroid.
        for (size_t i = 0; i < kN; ++i)
            a[i] = m.s[f * kHop + i] * (0.5 - 0.5 * std::cos(2 * std::numbers::pi * double(i) / kN));
        hayloft::test::Fft(a);
        double best = 0, bestHz = 0;
        // Bin 0 is left out because it holds the constant offset, and the upper half because it
        // mirrors the lower for real input.
        for (size_t k = 1; k < kN / 2; ++k) {
            const double hz = double(k) * m.rate / kN, p = std::norm(a[k]);
            // The sums run on across all the loud frames, so louder ones weigh more in the
            // centroid and the share. The pitch, by contrast, counts once per frame.
            sum += p;
            weighted += p * hz;
            if (hz >= 1000 && hz <= 4000) band += p;
            // This is the strongest partial, not necessarily the fundamental: a voice whose second
            // harmonic dominates reads an octave higher.
            if (hz >= 80 && hz <= 5000 && p > best) best = p, bestHz = hz;
        }
        pitches.push_back(bestHz);
    }
    std::sort(pitches.begin(), pitches.end());
    // Quiet gaps between the two frames count as well. With first 2 and last 10 this is 8 * 512 +
    // 2048 = 6144 samples, or 0.128 s at 48 kHz.
    r.seconds = double((last - first) * kHop + kN) / m.rate;
    // With 20 loud frames these are the sorted entries 2 and 18, so a few stray frames at either
    // end do not set the range. A single frame gives the same value for both.
    r.pitchLow = pitches[pitches.size() / 10];
    r.pitchHigh = pitches[pitches.size() * 9 / 10];
    r.centroid = sum > 0 ? weighted / sum : 0;
    r.share = sum > 0 ? band / sum : 0;
    return r;
}

void PrintClips() {
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    // extension() sees only the last suffix, so event files also pass as .json and need the second
    // test.
    for (const auto& e : fs::directory_iterator(fs::path(engine::Application::assetPath()) / "audio"))
        if (e.path().extension() == ".json" && !e.path().filename().string().ends_with(".event.json"))
            names.push_back(e.path().stem().string());
    std::sort(names.begin(), names.end());
    std::printf("%-26s %-9s %7s %7s %9s %8s\n", "clip", "kind", "seconds", "peak", "loud25ms", "offset");
    std::vector<double> levels;
    for (const std::string& n : names) {
        AudioClipPtr clip = AudioClip::Load(n);
        if (!clip) continue;
        std::vector<float> s;
        int ch = clip->channels();
        const char* kind = "one-shot";
        // A clip with a sequence is measured from what the mixer plays over its length, taken as
        // two channels, rather than from its own samples.
        if (clip->sequence()) {
            s = hayloft::test::PlayThroughMixer(clip, clip->length(), true);
            ch = 2;
            kind = "music";
        } else {
            s = clip->samples();
            // Only the clip's name decides this label; it has no effect on the measurements.
            if (clip->length() > 0 && n.find("loop") != std::string::npos) kind = "loop";
        }
        const double loud = engine::SoundSynth::LoudestWindowDb(s, ch, clip->frequency());
        // Music is kept out of the summary, which describes rendered clips alone.
        if (!clip->sequence()) levels.push_back(loud);
        std::printf("%-26s %-9s %7.2f %7.3f %9.1f %8.4f\n", n.c_str(), kind, clip->length(),
                    hayloft::test::PeakOf(s), loud, hayloft::test::Mean(s));
    }
    if (!levels.empty()) {
        std::sort(levels.begin(), levels.end());
        // For an even count this is the upper of the two middle values: of 4 levels, the third.
        std::printf("rendered clips: loudest 25 ms from %.1f to %.1f dBFS, median %.1f\n\n", levels.front(),
                    levels.back(), levels[levels.size() / 2]);
    }
}

void PrintVoices() {
    std::printf("%-14s %-20s %6s %13s %9s %7s   %s\n", "animal", "clip", "sec", "pitch Hz", "centroid", "1-4kHz",
                "recording: sec, pitch Hz, centroid, 1-4kHz");
    for (const Voice& v : kVoices) {
        AudioClipPtr clip = AudioClip::Load(v.clip);
        if (!clip) {
            std::printf("%-14s %-20s (missing)\n", v.animal, v.clip);
            continue;
        }
        const Measure m = Analyse(FromClip(clip));
        // The line is left open so that the recording's figures, if there are any, land on the
        // same row.
        std::printf("%-14s %-20s %6.2f %6.0f-%-6.0f %9.0f %6.0f%%", v.animal, v.clip, m.seconds, m.pitchLow,
                    m.pitchHigh, m.centroid, 100 * m.share);
        // Made anew for each row, since FromCatalogue appends to it.
        Mono rec;
        if (v.recording >= 0 && FromCatalogue(v.recording, rec)) {
            const Measure r = Analyse(rec);
            std::printf("   %5.2f %5.0f-%-5.0f %6.0f %5.0f%%", r.seconds, r.pitchLow, r.pitchHigh, r.centroid,
                        100 * r.share);
        }
        std::printf("\n");
    }
    std::printf("\n");
}

// The clips are dropped as soon as they load; the count and bytes printed come from AudioClip's
// cache. The time is meaningful only if nothing has loaded them before, so main calls this first.
void PrintMemory() {
    const auto start = std::chrono::steady_clock::now();
    size_t frames = 0;
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(engine::Application::assetPath()) / "audio"))
        if (e.path().extension() == ".json" && !e.path().filename().string().ends_with(".event.json"))
            if (auto clip = AudioClip::Load(e.path().stem().string())) frames += clip->sequence() ? 0 : clip->samples().size();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("all %zu clips loaded in %.0f ms: %.1f MB of samples (instrument notes included)\n\n",
                AudioClip::cachedCount(), ms, double(AudioClip::cachedBytes()) / 1e6);
    (void)frames;
}

// One iteration makes the whole table's voices, with opening and parsing the recipes included in
// the time. A recipe that cannot be opened is skipped, so the figure then covers fewer voices.
void BM_RenderAnimalVoices(benchmark::State& state) {
    for (auto _ : state) {
        for (const Voice& v : kVoices) {
            std::ifstream in(engine::Application::assetPath() + "/audio/" + v.clip + ".json");
            if (!in) continue;
            // Builds from the recipe instead of calling Load, so that the synthesis is repeated in
            // each iteration. The last two arguments make parse errors throw and let recipes
            // contain comments.
            auto clip = AudioClip::FromRecipe(v.clip, nlohmann::json::parse(in, nullptr, true, true));
            benchmark::DoNotOptimize(clip);
        }
    }
}
BENCHMARK(BM_RenderAnimalVoices)->Unit(benchmark::kMillisecond);

// The main theme played live: the share of a core its notes take.
void BM_MainThemeLive(benchmark::State& state) {
    Mixer mixer;
    engine::VoiceSettings s;
    // The benchmark library chooses the number of iterations, so the theme must not run out and
    // leave silence to be timed.
    s.loop = true;
    mixer.Lock().Play(AudioClip::Load("main_theme"), s);
    std::vector<float> out(1024);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) mixer.Render(out.data(), 512);
    const double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Time spent over the playing time of the sound produced: 1000 iterations give 512000 frames,
    // 10.67 s at 48 kHz, so 0.2 s of work would be 1.9 % of a core.
    state.counters["core_%"] = 100 * spent / (double(state.iterations()) * 512 / Mixer::kSampleRate);
}
BENCHMARK(BM_MainThemeLive);

}  // namespace

// The tables come before the benchmark library reads its flags, so they print whatever benchmarks
// are selected.
int main(int argc, char** argv) {
    engine::Engine engine;
    PrintMemory();
    PrintClips();
    PrintVoices();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
