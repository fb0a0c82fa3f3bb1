#include "platform/anim/AnimationClip.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/core/Application.h"
#include "platform/core/Log.h"

namespace engine {

namespace {
constexpr std::pair<const char*, AnimationClip::Property> kPropertyNames[] = {
    {"localPosition.x", AnimationClip::Property::PositionX}, {"localPosition.y", AnimationClip::Property::PositionY},
    {"localPosition.z", AnimationClip::Property::PositionZ}, {"rotation.z", AnimationClip::Property::RotationZ},
    {"localScale.x", AnimationClip::Property::ScaleX},       {"localScale.y", AnimationClip::Property::ScaleY},
    {"localScale.z", AnimationClip::Property::ScaleZ},       {"color.r", AnimationClip::Property::ColorR},
    {"color.g", AnimationClip::Property::ColorG},            {"color.b", AnimationClip::Property::ColorB},
    {"color.a", AnimationClip::Property::ColorA},            {"active", AnimationClip::Property::Active},
};
}  // namespace

bool AnimationClip::ParseProperty(const std::string& text, Property& out) {
    for (auto& [name, p] : kPropertyNames)
        if (text == name) {
            out = p;
            return true;
        }
    return false;
}

float AnimationClip::Track::Evaluate(float time) const {
    if (keys.empty()) return 0;
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    auto next = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& k) { return t < k.time; });
    const Key& b = *next;
    const Key& a = *(next - 1);
    if (property == Property::Active || b.time <= a.time) return a.value;
    return a.value + (b.value - a.value) * (time - a.time) / (b.time - a.time);
}

std::shared_ptr<AnimationClip> AnimationClip::FromJson(const std::string& text) {
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(text);
    } catch (const std::exception& e) {
        throw std::invalid_argument(std::string("not JSON: ") + e.what());
    }
    if (!j.is_object()) throw std::invalid_argument("a clip is a JSON object");
    auto clip = std::make_shared<AnimationClip>();
    clip->name = j.value("name", "");
    clip->length = j.value("length", 1.0f);
    clip->loop = j.value("loop", true);
    if (!(clip->length > 0)) throw std::invalid_argument("length must be above 0");
    for (const auto& t : j.value("tracks", nlohmann::json::array())) {
        Track track;
        track.path = t.value("path", "");
        std::string prop = t.value("property", "");
        if (!ParseProperty(prop, track.property)) throw std::invalid_argument("unknown property '" + prop + "'");
        for (const auto& k : t.at("keys")) {
            if (!k.is_array() || k.size() != 2) throw std::invalid_argument("a key is [time, value]");
            track.keys.push_back({k[0].get<float>(), k[1].get<float>()});
        }
        std::stable_sort(track.keys.begin(), track.keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
        clip->tracks.push_back(std::move(track));
    }
    for (const auto& e : j.value("events", nlohmann::json::array())) {
        EventKey ev{e.at("time").get<float>(), e.at("function").get<std::string>(), {}};
        if (e.contains("arg")) {
            const auto& a = e["arg"];
            if (a.is_string()) ev.arg = a.get<std::string>();
            else if (a.is_number_integer()) ev.arg = a.get<int>();
            else if (a.is_number()) ev.arg = a.get<float>();
        }
        clip->events.push_back(std::move(ev));
    }
    std::stable_sort(clip->events.begin(), clip->events.end(),
                     [](const EventKey& a, const EventKey& b) { return a.time < b.time; });
    return clip;
}

std::shared_ptr<AnimationClip> AnimationClip::Load(const std::string& name) {
    static std::map<std::string, std::shared_ptr<AnimationClip>> cache;
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    std::string path = Application::assetPath() + "/anim/" + name + ".json";
    std::ifstream in(path);
    if (!in) {
        Log::Error("Animation clip not found: " + path);
        return nullptr;
    }
    std::stringstream text;
    text << in.rdbuf();
    try {
        auto clip = FromJson(text.str());
        if (clip->name.empty()) clip->name = name;
        cache[name] = clip;
        return clip;
    } catch (const std::exception& e) {
        Log::Error("Animation clip " + path + " is malformed: " + e.what());
        return nullptr;
    }
}

}  // namespace engine
