/*
 * Reads layered event definitions from JSON and turns parameter values into layer gains and a
 * shared playback rate. Load tries its cache, then reads and parses the file and hands the result
 * to FromJson, which validates it and loads every layer's clip. Inside FromJson a bad value throws
 * to one catch that logs it, so a caller gets a complete event or null. The cache and the set of
 * failed names are function statics without a lock, so Load needs calls from one thread at a time.
 */
#include "platform/audio/AudioEvent.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/SafeFile.h"

namespace engine {

namespace {

[[noreturn]] void Fail(const std::string& what) { throw std::invalid_argument(what); }

// Strictly rising x keeps Evaluate from dividing by zero between two points. The test runs on the
// floats, so values that differ only beyond float precision are refused too. An empty list is
// accepted and gives the empty curve.
AudioEvent::Curve ReadCurve(const nlohmann::json& j, const char* what) {
    if (!j.is_array()) Fail(std::string(what) + " must be a list of [x, y] points");
    AudioEvent::Curve c;
    for (const auto& p : j) {
        if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number())
            Fail(std::string(what) + " must be a list of [x, y] points");
        const float x = p[0].get<float>();
        if (!c.empty() && x <= c.back().first) Fail(std::string(what) + " points must rise in x");
        c.emplace_back(x, p[1].get<float>());
    }
    return c;
}

// The first entry for a name wins. FromJson therefore reads "parameters" before the speed and the
// layers: a starting value given there survives, and the 0 is used just for names it lacks.
void Declare(AudioEvent& e, const std::string& parameter) {
    if (parameter.empty()) return;
    for (auto& p : e.parameters)
        if (p.first == parameter) return;
    e.parameters.emplace_back(parameter, 0.0f);
}

}  // namespace

float AudioEvent::Evaluate(const Curve& c, float x) {
    if (c.empty()) return x;
    if (x <= c.front().first) return c.front().second;
    if (x >= c.back().first) return c.back().second;
    // x lies strictly between the first and last points here, so the first point at or beyond it
    // closes its segment. With (2, 1) and (6, 3), x = 3 gives 1 + 2 * 1 / 4 = 1.5.
    for (size_t i = 1; i < c.size(); ++i)
        if (x <= c[i].first) {
            const auto& [x0, y0] = c[i - 1];
            const auto& [x1, y1] = c[i];
            return y0 + (y1 - y0) * (x - x0) / (x1 - x0);
        }
    // A NaN x fails each comparison above and ends here with the last point's value.
    return c.back().second;
}

// A curve's result has a floor of 0 but no ceiling, so it can lift a layer above its own volume:
// volume 0.5 with a curve value of 1.5 gives 0.75. The event's overall volume is not included.
float AudioEvent::LayerGain(const Layer& layer, float value) const {
    if (layer.parameter.empty()) return layer.volume;
    const float g = layer.gain.empty() ? std::clamp(value, 0.0f, 1.0f) : Evaluate(layer.gain, value);
    return layer.volume * std::max(0.0f, g);
}

float AudioEvent::Rate(float value) const {
    if (speedParameter.empty()) return 1;
    const float r = Evaluate(speed, value);
    // An undeclared speed parameter starts at 0, which without a curve becomes rate 0.05, not a
    // standstill.
    return std::isfinite(r) ? std::clamp(r, 0.05f, 4.0f) : 1.0f;
}

std::shared_ptr<const AudioEvent> AudioEvent::FromJson(const std::string& name, const nlohmann::json& j) {
    try {
        if (!j.is_object()) Fail("the definition must be an object");
        for (auto it = j.begin(); it != j.end(); ++it)
            if (it.key() != "layers" && it.key() != "parameters" && it.key() != "speed" && it.key() != "volume" &&
                it.key() != "fade" && it.key() != "comment")
                Fail("unknown key \"" + it.key() + "\"");
        auto e = std::make_shared<AudioEvent>();
        e->name = name;
        // A value of the wrong type makes value() throw, which rejects the event; a number out of
        // range is merely clamped.
        e->volume = std::clamp(j.value("volume", 1.0f), 0.0f, 1.0f);
        e->fadeSeconds = std::clamp(j.value("fade", 0.1f), 0.0f, 10.0f);
        if (auto p = j.find("parameters"); p != j.end()) {
            if (!p->is_object()) Fail("\"parameters\" must map names to starting values");
            for (auto it = p->begin(); it != p->end(); ++it) {
                if (!it->is_number()) Fail("parameter \"" + it.key() + "\" needs a number");
                e->parameters.emplace_back(it.key(), it->get<float>());
            }
        }
        if (auto s = j.find("speed"); s != j.end()) {
            if (!s->is_object() || !s->contains("parameter")) Fail("\"speed\" needs a \"parameter\"");
            e->speedParameter = s->at("parameter").get<std::string>();
            if (auto c = s->find("curve"); c != s->end()) e->speed = ReadCurve(*c, "the speed curve");
            Declare(*e, e->speedParameter);
        }
        auto layers = j.find("layers");
        if (layers == j.end() || !layers->is_array() || layers->empty()) Fail("an event needs \"layers\"");
        for (const auto& l : *layers) {
            if (!l.is_object() || !l.contains("clip")) Fail("each layer needs a \"clip\"");
            Layer layer;
            const std::string clipName = l.at("clip").get<std::string>();
            layer.clip = AudioClip::Load(clipName);
            // One clip that fails to load rejects the whole event, so no event plays with a layer
            // missing.
            if (!layer.clip) Fail("layer clip " + clipName + " did not load");
            layer.parameter = l.value("parameter", std::string());
            if (auto c = l.find("curve"); c != l.end()) layer.gain = ReadCurve(*c, "a layer curve");
            layer.volume = std::clamp(l.value("volume", 1.0f), 0.0f, 1.0f);
            Declare(*e, layer.parameter);
            e->layers.push_back(std::move(layer));
        }
        return e;
    } catch (const std::exception& ex) {
        Log::Error("Audio event " + name + ": " + ex.what());
        return nullptr;
    }
}

std::shared_ptr<const AudioEvent> AudioEvent::Load(const std::string& name) {
    static std::unordered_map<std::string, std::shared_ptr<const AudioEvent>> cache;
    // A cached event holds its layers' clips, so AudioClip::ReleaseUnused cannot drop them.
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    // Said once: every emitter of a broken event would otherwise repeat it.
    static std::unordered_set<std::string> failed;
    if (failed.count(name)) return nullptr;
    // Marking the name first lets each early return below count as a failure without code of its
    // own.
    failed.insert(name);  // taken back below when the event loads
    const std::filesystem::path path = std::filesystem::path(Application::assetPath()) / "audio" / (name + ".event.json");
    std::string text;
    // An empty name, or one with ".." anywhere in it (even "a..b"), never reaches the disk; the
    // next test repeats the check and reports it as not found.
    const std::string reason =
        name.empty() || name.find("..") != std::string::npos ? "" : SafeFile::Read(path.string(), SafeFile::kMaxDataBytes, text);
    if (name.empty() || name.find("..") != std::string::npos || SafeFile::IsMissing(reason)) {
        Log::Error("Audio event not found: " + name);
        return nullptr;
    }
    if (!reason.empty()) {
        Log::Error("Audio event " + name + " unreadable: " + path.string() + " " + reason);
        return nullptr;
    }
    // Parses without exceptions, so a syntax error gives a discarded value, and allows comments in
    // the file.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false, true);
    if (j.is_discarded()) {
        Log::Error("Audio event " + name + ": not valid JSON");
        return nullptr;
    }
    auto e = FromJson(name, j);
    if (e) {
        cache[name] = e;
        failed.erase(name);
    }
    return e;
}

}  // namespace engine
