/*
 * Finds, loads and caches the game's sounds, from WAV files decoded at once or from JSON recipes
 * that are synthesised. Load is the cached way in: it checks a recipe on the calling thread,
 * leaves the rendering to SynthWorker's thread and returns a clip whose length is known before its
 * samples exist. The first call of samples() waits for them and takes them over in Settle.
 * LoadFile and FromRecipe use neither cache nor worker. The cache and the list of failed names
 * have no lock, so loading belongs on one thread.
 */
#include "platform/audio/AudioClip.h"

#include <SDL.h>

#include <condition_variable>
#include <cstring>
#include <deque>
#include <filesystem>
#include <future>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "platform/audio/Instrument.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/NoteSequence.h"
#include "platform/audio/SoundSynth.h"
#include "platform/core/Application.h"
#include "platform/core/JsonError.h"
#include "platform/core/Log.h"
#include "platform/core/SafeFile.h"
#include "platform/core/Scene.h"

namespace engine {

namespace {

// Built at first use, so it works whatever the order in which the program's statics are set up.
std::unordered_map<std::string, AudioClipPtr>& Cache() {
    static std::unordered_map<std::string, AudioClipPtr> cache;
    return cache;
}

// Load calls this each time, but the flag lets only the first call through; otherwise every load
// would add another listener.
void WatchSceneUnloads() {
    static bool watching = false;
    if (watching) return;
    watching = true;
    SceneManager::OnReleaseUnusedAssets().Add(&Cache(), [] { AudioClip::ReleaseUnused(); });
}

bool EndsWith(const std::string& s, const char* suffix) {
    const size_t n = std::strlen(suffix);
    // The length test comes first because size - n would wrap round for a shorter string. Case
    // counts: "A.JSON" does not end with ".json".
    return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}

// Reads the file whole, up to a size limit, lets SDL decode it and converts the result to float
// samples in one or two channels. A failure is logged and gives null.
AudioClipPtr LoadWav(const std::string& path, const std::string& name) {
    SDL_AudioSpec wav{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    std::string file;
    if (std::string reason = SafeFile::Read(path, SafeFile::kMaxWavBytes, file); !reason.empty()) {
        Log::Error("Audio clip " + name + " unreadable: " + path + " " + reason);
        return nullptr;
    }
    // The 1 makes SDL close the memory stream itself, also on failure. The decoded sound lands in
    // SDL's own buffer, which SDL_FreeWAV has to release on each path from here on.
    if (!SDL_LoadWAV_RW(SDL_RWFromConstMem(file.data(), static_cast<int>(file.size())), 1, &wav, &buffer, &length)) {
        Log::Error("Audio clip " + name + " unreadable: " + SDL_GetError());
        return nullptr;
    }
    // Kept at its own rate (the mixer resamples); more than two channels fold down to stereo.
    const int channels = wav.channels >= 2 ? 2 : 1;
    SDL_AudioCVT cvt;
    // Below 0 is an error; 0 means that the format already fits and nothing needs converting,
    // which is why cvt.needed is asked later.
    if (SDL_BuildAudioCVT(&cvt, wav.format, wav.channels, wav.freq, AUDIO_F32SYS, static_cast<Uint8>(channels),
                          wav.freq) < 0) {
        Log::Error("Audio clip " + name + " unreadable: " + SDL_GetError());
        SDL_FreeWAV(buffer);
        return nullptr;
    }
    // SDL converts in place, so the buffer must hold the largest size on the way, len_mult times
    // the input. 1000 bytes of 16-bit mono, for example, end as 2000 bytes of float.
    std::vector<Uint8> work(static_cast<size_t>(length) * static_cast<size_t>(cvt.len_mult));
    std::memcpy(work.data(), buffer, length);
    SDL_FreeWAV(buffer);
    cvt.buf = work.data();
    cvt.len = static_cast<int>(length);
    if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
        Log::Error("Audio clip " + name + " unreadable: " + SDL_GetError());
        return nullptr;
    }
    // len_cvt is filled in by SDL_ConvertAudio; when that did not run, the input length is the
    // size.
    const size_t bytes = cvt.needed ? static_cast<size_t>(cvt.len_cvt) : length;
    const size_t frameBytes = sizeof(float) * static_cast<size_t>(channels);
    // Less than one frame, which is 4 bytes in mono and 8 in stereo, leaves nothing to play.
    if (bytes < frameBytes) {
        Log::Error("Audio clip " + name + " unreadable: no samples");
        return nullptr;
    }
    std::vector<float> samples(bytes / sizeof(float));
    std::memcpy(samples.data(), work.data(), samples.size() * sizeof(float));
    // Cuts an incomplete last frame: 7 floats in stereo become 6.
    samples.resize(samples.size() - samples.size() % static_cast<size_t>(channels));
    return std::make_shared<AudioClip>(name, channels, wav.freq, std::move(samples));
}

bool ReadRecipe(const std::string& path, const std::string& name, nlohmann::json& recipe) {
    std::string text;
    if (std::string reason = SafeFile::Read(path, SafeFile::kMaxDataBytes, text); !reason.empty()) {
        Log::Error("Audio clip " + name + " unreadable: " + path + " " + reason);
        return false;
    }
    try {
        // The two flags make the parser throw on bad text and skip comments in the recipe.
        recipe = nlohmann::json::parse(text, nullptr, true, true);
    } catch (const nlohmann::json::exception& e) {
        Log::Error("Audio recipe " + name + ": not valid JSON: " + JsonErrorText(e));
        return false;
    }
    return true;
}

// The instruments a recipe names, loaded here on the game thread; a missing one is left out
// (its error logged), and reading the recipe then says which.
InstrumentSet LoadInstruments(const nlohmann::json& recipe) {
    InstrumentSet set;
    for (const std::string& name : SoundSynth::InstrumentNames(recipe))
        if (auto instrument = Instrument::Load(name)) set[name] = std::move(instrument);
    return set;
}

// Shared by the worker and FromRecipe, so a recipe goes through the same two steps either way.
// Master changes the result in place.
SoundSynth::Result RenderAndMaster(const nlohmann::json& recipe, const InstrumentSet& instruments) {
    SoundSynth::Result r = SoundSynth::Render(recipe, Mixer::kSampleRate, instruments);
    SoundSynth::Master(r, Mixer::kSampleRate);
    return r;
}

AudioClipPtr LoadRecipeFile(const std::string& path, const std::string& name) {
    nlohmann::json recipe;
    if (!ReadRecipe(path, name, recipe)) return nullptr;
    return AudioClip::FromRecipe(name, recipe);
}

}  // namespace

// What the worker hands back: the rendered samples, or what went wrong.
struct AudioClip::Rendering {
    // A future gives its result once, so Settle takes the Rendering away from the clip before
    // reading it.
    std::future<SoundSynth::Result> result;
};

namespace {

// The synthesiser's worker: one thread rendering recipes in the order they were asked for. It
// shares nothing with the game but its queue: a job goes in with its own copy of the recipe and
// comes back as a finished buffer through the job's promise. Joined when the program ends.
class SynthWorker {
public:
    static SynthWorker& Get() {
        static SynthWorker worker;
        return worker;
    }
    ~SynthWorker() {
        {
            // Set under the lock: otherwise the worker could test stop_, miss the change and fall
            // asleep after the notification had gone by.
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        // There is no thread to join when no recipe was ever submitted. Otherwise this waits for
        // the job under way; jobs still in the queue are dropped, not rendered.
        if (thread_.joinable()) thread_.join();
    }
    std::future<SoundSynth::Result> Submit(nlohmann::json recipe, InstrumentSet instruments) {
        Job job{std::move(recipe), std::move(instruments), {}};
        // Taken before the job moves into the queue, since afterwards the promise belongs to the
        // worker.
        auto result = job.done.get_future();
        {
            std::lock_guard lock(mutex_);
            jobs_.push_back(std::move(job));
            // The thread starts with the first job. Testing and starting it under the lock keeps
            // it to one thread.
            if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
        }
        wake_.notify_one();
        return result;
    }

private:
    struct Job {
        nlohmann::json recipe;
        InstrumentSet instruments;
        std::promise<SoundSynth::Result> done;
    };
    void Run() {
        while (true) {
            Job job;
            {
                std::unique_lock lock(mutex_);
                // The condition is tested before sleeping as well as after waking, so a job queued
                // before the wait began is not missed and a chance wake-up does no harm.
                wake_.wait(lock, [&] { return stop_ || !jobs_.empty(); });
                if (stop_) return;
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            // Rendering runs outside the lock, so Submit can queue more jobs meanwhile.
            try {
                job.done.set_value(RenderAndMaster(job.recipe, job.instruments));
            } catch (...) {
                // An exception leaving the thread would end the program; stored in the promise, it
                // comes out of get() in Settle instead.
                job.done.set_exception(std::current_exception());
            }
        }
    }
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace

// The clip of a recipe still being rendered. frames is the length found by the check at load, and
// it holds whatever the worker delivers.
AudioClip::AudioClip(std::string name, int channels, int frequency, int64_t frames, std::shared_ptr<Rendering> rendering)
    : name_(std::move(name)), channels_(channels == 2 ? 2 : 1), frequency_(frequency > 0 ? frequency : 1),
      frames_(frames), rendering_(std::move(rendering)) {}

bool AudioClip::ready() const {
    // Waiting zero seconds only asks and does not block. Clips without a rendering, or with one
    // already taken over, are ready.
    return !rendering_ || rendering_->result.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

// Blocks until the worker is done when called early; a caller that must not wait asks ready()
// first.
const std::vector<float>& AudioClip::samples() const {
    if (rendering_) Settle();
    return samples_;
}

void AudioClip::Settle() const {
    // The move leaves rendering_ null, so this runs once per clip and later calls of samples() go
    // straight to the data.
    std::shared_ptr<Rendering> rendering = std::move(rendering_);
    try {
        // Waits if need be, and throws here what the worker caught while rendering.
        SoundSynth::Result r = rendering->result.get();
        if (!r.warning.empty()) Log::Warning("Audio recipe " + name_ + ": " + r.warning);
        samples_ = std::move(r.samples);
    } catch (const std::exception& e) {
        Log::Error("Audio recipe " + name_ + ": " + e.what());
    }
    // The size was promised at load; a failed render plays as silence of that length.
    samples_.resize(static_cast<size_t>(frames_ * channels_), 0.0f);
}

// Reading, loading instruments and checking happen before the return, so a recipe that fails them
// gives null at load; the slow rendering alone is left to the worker.
AudioClipPtr AudioClip::LoadRecipeLater(const std::string& path, const std::string& name) {
    nlohmann::json recipe;
    if (!ReadRecipe(path, name, recipe)) return nullptr;
    InstrumentSet instruments = LoadInstruments(recipe);
    SoundSynth::Shape shape;
    try {
        // Music for the mixer to play live is ready at once.
        if (auto sequence = SoundSynth::MakeSequence(recipe, Mixer::kSampleRate, instruments))
            return std::make_shared<AudioClip>(name, std::move(sequence));
        shape = SoundSynth::Check(recipe, Mixer::kSampleRate, instruments);
    } catch (const std::exception& e) {  // a bad recipe, or no memory for it: named either way
        Log::Error("Audio recipe " + name + ": " + e.what());
        return nullptr;
    }
    auto rendering = std::make_shared<Rendering>();
    // The worker gets the recipe and the instruments by move and shares neither with this thread;
    // both are spent after this line.
    rendering->result = SynthWorker::Get().Submit(std::move(recipe), std::move(instruments));
    return AudioClipPtr(new AudioClip(name, shape.channels, Mixer::kSampleRate, shape.frames, std::move(rendering)));
}

// Members are set up in the order the class declares them, so channels_ must stand before frames_,
// and frames_ before samples_, whose move empties the argument that frames_ counts.
AudioClip::AudioClip(std::string name, int channels, int frequency, std::vector<float> samples)
    : name_(std::move(name)), channels_(channels == 2 ? 2 : 1), frequency_(frequency > 0 ? frequency : 1),
      frames_(static_cast<int64_t>(samples.size()) / channels_), samples_(std::move(samples)) {
    // Drops samples beyond the last whole frame: 7 in stereo make 3 frames, so 6 stay.
    samples_.resize(static_cast<size_t>(frames_ * channels_));
}

// Holds the notes and no samples, so samples() is empty. The length comes from the music: 8 beats
// of 0.5 seconds are 4 seconds, or 4 times kSampleRate frames, and at least 1. It has to be
// computed before sequence is moved away.
AudioClip::AudioClip(std::string name, std::shared_ptr<const NoteSequence> sequence)
    : name_(std::move(name)), channels_(2), frequency_(Mixer::kSampleRate),
      frames_(std::max<int64_t>(1, std::llround(sequence->beats * sequence->secondsPerBeat() * Mixer::kSampleRate))),
      sequence_(std::move(sequence)) {}

// Looks in the cache, then among the failed names, and only then on disk, where a WAV wins over a
// recipe of the same name. Callers of one name share one clip.
AudioClipPtr AudioClip::Load(const std::string& name) {
    WatchSceneUnloads();
    auto& cache = Cache();
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    // A clip that failed was reported; every later play of it stays quiet.
    static std::unordered_set<std::string> failed;
    if (failed.count(name)) return nullptr;
    namespace fs = std::filesystem;
    AudioClipPtr clip;
    // Two dots in a row are refused anywhere in the name, even in "a..b", before a path is built.
    if (name.empty() || name.find("..") != std::string::npos) {
        Log::Error("Audio clip not found: " + name);
    } else {
        // The first of the two names that is there at all is the clip, whatever it turns out to
        // be: a folder named like a clip is a damaged clip, reported as such by its loader.
        const fs::path base = fs::path(Application::assetPath()) / "audio";
        // The ending is added to the name rather than replacing one, so "door.open" looks for
        // "door.open.wav".
        const fs::path wav = base / (name + ".wav"), recipe = base / (name + ".json");
        auto there = [](const fs::path& p) {
            std::error_code ec;
            // An error while looking counts as there, so the loader gets to report the reason
            // instead of "not found".
            return fs::exists(p, ec) || ec;
        };
        if (there(wav)) clip = LoadWav(wav.string(), name);
        else if (there(recipe)) clip = LoadRecipeLater(recipe.string(), name);
        else Log::Error("Audio clip not found: " + name);
    }
    // A failed name is kept until the program ends, and ReleaseUnused does not clear it: a file
    // put in place later is not picked up in the same run.
    if (clip) cache[name] = clip;
    else failed.insert(name);
    return clip;
}

// Each call loads afresh and repeats its errors. A path without the ending ".json" is read as a
// WAV, and with no name given "sounds/bell.wav" shows as "bell".
AudioClipPtr AudioClip::LoadFile(const std::string& path, const std::string& name) {
    const std::string shown = name.empty() ? std::filesystem::path(path).stem().string() : name;
    if (EndsWith(path, ".json")) return LoadRecipeFile(path, shown);
    return LoadWav(path, shown);
}

// Renders on the calling thread and returns when the samples are done, so a long recipe holds the
// caller up. Music with a sequence skips the rendering, as in LoadRecipeLater.
AudioClipPtr AudioClip::FromRecipe(const std::string& name, const nlohmann::json& recipe) {
    try {
        const InstrumentSet instruments = LoadInstruments(recipe);
        if (auto sequence = SoundSynth::MakeSequence(recipe, Mixer::kSampleRate, instruments))
            return std::make_shared<AudioClip>(name, std::move(sequence));
        SoundSynth::Result r = RenderAndMaster(recipe, instruments);
        if (!r.warning.empty()) Log::Warning("Audio recipe " + name + ": " + r.warning);
        return std::make_shared<AudioClip>(name, r.channels, Mixer::kSampleRate, std::move(r.samples));
    } catch (const std::exception& e) {  // a bad recipe, or no memory for it: named either way
        Log::Error("Audio recipe " + name + ": " + e.what());
        return nullptr;
    }
}

void AudioClip::ReleaseUnused() {
    auto& cache = Cache();
    // A count of 1 means that the cache is the last owner. A clip still being rendered may go too:
    // the worker has its own copy of the job and finishes without it.
    std::erase_if(cache, [](const auto& entry) { return entry.second.use_count() == 1; });
}

size_t AudioClip::cachedCount() { return Cache().size(); }

size_t AudioClip::cachedBytes() {
    size_t bytes = 0;
    for (const auto& [name, clip] : Cache()) bytes += clip->bytes();
    return bytes;
}

}  // namespace engine
