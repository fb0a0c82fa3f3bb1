/*
 * Turns an instrument's name into recorded notes and picks the one to play a key from. Load looks
 * the name up in an index read from disk once per process, loads a clip for each listed note,
 * sorts the notes by key and remembers the result weakly, so it is shared only while someone holds
 * it. Find then searches those samples, by nearest key for an instrument and by exact key for a
 * kit.
 */
#include "platform/audio/Instrument.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "platform/core/Application.h"
#include "platform/core/JsonError.h"
#include "platform/core/Log.h"

namespace engine {

namespace {

// The list of sampled notes, read once.
const nlohmann::json& Index() {
    // A failed read is kept too: the empty object stays for the rest of the process, and each
    // later lookup then ends as an unknown instrument.
    static const nlohmann::json index = [] {
        const std::string path =
            (std::filesystem::path(Application::assetPath()) / "audio" / "instruments" / "index.json").string();
        std::ifstream in(path);
        if (!in) {
            Log::Error("Instruments unreadable: cannot open " + path);
            return nlohmann::json::object();
        }
        try {
            return nlohmann::json::parse(in, nullptr, true, true);
        } catch (const nlohmann::json::exception& e) {
            Log::Error("Instruments: not valid JSON: " + JsonErrorText(e));
            return nlohmann::json::object();
        }
    }();
    return index;
}

}  // namespace

const Instrument::Sample* Instrument::Find(double key) const {
    if (samples.empty()) return nullptr;
    if (kit) {
        // A fractional key is rounded first, so 42.4 finds the drum at 42. A neighbour is no
        // substitute, since it would be a different drum.
        const int k = static_cast<int>(std::lround(key));
        for (const Sample& s : samples)
            if (s.key == k) return &s;
        return nullptr;
    }
    // The comparison is strict and samples rise by key, so a tie goes to the lower note: with 60
    // and 64 recorded, key 62 plays from 60.
    const Sample* best = &samples.front();
    for (const Sample& s : samples)
        if (std::abs(s.key - key) < std::abs(best->key - key)) best = &s;
    return best;
}

double Instrument::KeyOf(double hz) { return 69 + 12 * std::log2(hz / 440.0); }

int Instrument::DrumKey(const std::string& name) {
    static const std::pair<const char*, int> kDrums[] = {
        {"kick", 36},     {"snare", 38},    {"clap", 39},       {"hat", 42},     {"pedalhat", 44},
        {"openhat", 46},  {"tomlow", 45},   {"tomhigh", 48},    {"tambourine", 54}, {"cowbell", 56},
        {"shaker", 70},   {"claves", 75},   {"block", 76},      {"triangle", 81}};
    for (const auto& [n, key] : kDrums)
        if (name == n) return key;
    return -1;
}

std::shared_ptr<const Instrument> Instrument::Load(const std::string& name) {
    static std::unordered_map<std::string, std::weak_ptr<const Instrument>> cache;
    // An expired entry fails to lock and falls through to a fresh load, which overwrites it below.
    if (auto it = cache.find(name); it != cache.end())
        if (auto live = it->second.lock()) return live;
    const nlohmann::json& index = Index();
    auto instrument = std::make_shared<Instrument>();
    instrument->name = name;
    const nlohmann::json* notes = nullptr;
    for (const char* group : {"instruments", "kits"})
        if (auto g = index.find(group); g != index.end() && g->is_object())
            if (auto n = g->find(name); n != g->end() && n->is_object()) {
                notes = &*n;
                instrument->kit = std::string_view(group) == "kits";
            }
    if (!notes) {
        Log::Error("Unknown instrument: " + Log::Escape(name));
        return nullptr;
    }
    for (auto it = notes->begin(); it != notes->end(); ++it) {
        // Text that is no number, or too large for an int, makes stoi throw and leaves -1, which
        // the range test rejects.
        int key = -1;
        try {
            key = std::stoi(it.key());
        } catch (const std::exception&) {
        }
        if (key < 0 || key > 127 || !it->is_string()) {
            Log::Error("Instrument " + Log::Escape(name) + ": bad note \"" + Log::Escape(it.key()) + "\"");
            return nullptr;
        }
        AudioClipPtr clip = AudioClip::Load("instruments/" + it->get<std::string>());
        // One missing sample fails the whole instrument. Nothing has been cached yet, so the next
        // call tries again.
        if (!clip) return nullptr;  // logged by the clip
        instrument->samples.push_back({key, std::move(clip)});
    }
    // JSON object keys come in text order, where "100" precedes "60", so they are sorted as
    // numbers here.
    std::sort(instrument->samples.begin(), instrument->samples.end(),
              [](const Sample& a, const Sample& b) { return a.key < b.key; });
    cache[name] = instrument;
    return instrument;
}

}  // namespace engine
