#include "platform/audio/AudioClip.h"

#include <SDL.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "platform/audio/Mixer.h"
#include "platform/audio/SoundSynth.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace engine {

namespace {

std::unordered_map<std::string, AudioClipPtr>& Cache() {
    static std::unordered_map<std::string, AudioClipPtr> cache;
    return cache;
}

void WatchSceneUnloads() {
    static bool watching = false;
    if (watching) return;
    watching = true;
    SceneManager::OnReleaseUnusedAssets().Add(&Cache(), [] { AudioClip::ReleaseUnused(); });
}

bool EndsWith(const std::string& s, const char* suffix) {
    const size_t n = std::strlen(suffix);
    return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}

AudioClipPtr LoadWav(const std::string& path, const std::string& name) {
    SDL_AudioSpec wav{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(path.c_str(), &wav, &buffer, &length)) {
        Log::Error("Audio clip " + name + " unreadable: " + SDL_GetError());
        return nullptr;
    }
    // Kept at its own rate (the mixer resamples); more than two channels fold down to stereo.
    const int channels = wav.channels >= 2 ? 2 : 1;
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, wav.format, wav.channels, wav.freq, AUDIO_F32SYS, static_cast<Uint8>(channels),
                          wav.freq) < 0) {
        Log::Error("Audio clip " + name + " unreadable: " + SDL_GetError());
        SDL_FreeWAV(buffer);
        return nullptr;
    }
    std::vector<Uint8> work(static_cast<size_t>(length) * static_cast<size_t>(cvt.len_mult));
    std::memcpy(work.data(), buffer, length);
    SDL_FreeWAV(buffer);
    cvt.buf = work.data();
    cvt.len = static_cast<int>(length);
    if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
        Log::Error("Audio clip " + name + " unreadable: " + SDL_GetError());
        return nullptr;
    }
    const size_t bytes = cvt.needed ? static_cast<size_t>(cvt.len_cvt) : length;
    const size_t frameBytes = sizeof(float) * static_cast<size_t>(channels);
    if (bytes < frameBytes) {
        Log::Error("Audio clip " + name + " unreadable: no samples");
        return nullptr;
    }
    std::vector<float> samples(bytes / sizeof(float));
    std::memcpy(samples.data(), work.data(), samples.size() * sizeof(float));
    samples.resize(samples.size() - samples.size() % static_cast<size_t>(channels));
    return std::make_shared<AudioClip>(name, channels, wav.freq, std::move(samples));
}

AudioClipPtr LoadRecipeFile(const std::string& path, const std::string& name) {
    std::ifstream in(path);
    if (!in) {
        Log::Error("Audio clip " + name + " unreadable: cannot open " + path);
        return nullptr;
    }
    nlohmann::json recipe;
    try {
        recipe = nlohmann::json::parse(in, nullptr, true, true);
    } catch (const nlohmann::json::exception& e) {
        // Without nlohmann's "[json.exception.parse_error.101] "; the rest gives line and column.
        std::string what = e.what();
        if (size_t end = what.find("] "); what.rfind("[json.exception.", 0) == 0 && end != std::string::npos)
            what.erase(0, end + 2);
        Log::Error("Audio recipe " + name + ": not valid JSON: " + Log::Escape(what));
        return nullptr;
    }
    return AudioClip::FromRecipe(name, recipe);
}

}  // namespace

AudioClip::AudioClip(std::string name, int channels, int frequency, std::vector<float> samples)
    : name_(std::move(name)), channels_(channels == 2 ? 2 : 1), frequency_(frequency > 0 ? frequency : 1),
      frames_(static_cast<int64_t>(samples.size()) / channels_), samples_(std::move(samples)) {
    samples_.resize(static_cast<size_t>(frames_ * channels_));
}

AudioClipPtr AudioClip::Load(const std::string& name) {
    WatchSceneUnloads();
    auto& cache = Cache();
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    namespace fs = std::filesystem;
    if (name.empty() || name.find("..") != std::string::npos) {
        Log::Error("Audio clip not found: " + name);
        return nullptr;
    }
    const fs::path base = fs::path(Application::assetPath()) / "audio";
    AudioClipPtr clip;
    std::error_code ec;
    if (fs::path wav = base / (name + ".wav"); fs::is_regular_file(wav, ec)) clip = LoadWav(wav.string(), name);
    else if (fs::path recipe = base / (name + ".json"); fs::is_regular_file(recipe, ec))
        clip = LoadRecipeFile(recipe.string(), name);
    else {
        Log::Error("Audio clip not found: " + name);
        return nullptr;
    }
    if (clip) cache[name] = clip;
    return clip;
}

AudioClipPtr AudioClip::LoadFile(const std::string& path, const std::string& name) {
    const std::string shown = name.empty() ? std::filesystem::path(path).stem().string() : name;
    if (EndsWith(path, ".json")) return LoadRecipeFile(path, shown);
    return LoadWav(path, shown);
}

AudioClipPtr AudioClip::FromRecipe(const std::string& name, const nlohmann::json& recipe) {
    try {
        SoundSynth::Result r = SoundSynth::Render(recipe, Mixer::kSampleRate);
        if (!r.warning.empty()) Log::Warning("Audio recipe " + name + ": " + r.warning);
        return std::make_shared<AudioClip>(name, r.channels, Mixer::kSampleRate, std::move(r.samples));
    } catch (const std::invalid_argument& e) {
        Log::Error("Audio recipe " + name + ": " + e.what());
        return nullptr;
    }
}

void AudioClip::ReleaseUnused() {
    auto& cache = Cache();
    std::erase_if(cache, [](const auto& entry) { return entry.second.use_count() == 1; });
}

size_t AudioClip::cachedCount() { return Cache().size(); }

}  // namespace engine
