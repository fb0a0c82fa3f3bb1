/*
 * Turns JSON text into animation clips and reads values from their tracks. Load finds a clip by
 * name, reads its file, hands the text to FromJson and caches the outcome, success or failure, for
 * the rest of the run. FromJson checks all data before it returns a clip and sorts keys and events
 * by time; Evaluate relies on that order to find the two keys around a moment. Bad data travels as
 * exceptions up to Load, which logs them and returns null.
 */
#include "platform/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/core/Application.h"
#include "platform/core/JsonError.h"
#include "platform/core/Log.h"
#include "platform/core/SafeFile.h"

namespace engine {

namespace {
// The spellings a clip file may use for a track's property; they must match exactly, including
// case.
constexpr std::pair<const char*, AnimationClip::Property> kPropertyNames[] = {
    {"localPosition.x", AnimationClip::Property::PositionX}, {"localPosition.y", AnimationClip::Property::PositionY},
    {"localPosition.z", AnimationClip::Property::PositionZ}, {"rotation.z", AnimationClip::Property::RotationZ},
    {"localScale.x", AnimationClip::Property::ScaleX},       {"localScale.y", AnimationClip::Property::ScaleY},
    {"localScale.z", AnimationClip::Property::ScaleZ},       {"color.r", AnimationClip::Property::ColorR},
    {"color.g", AnimationClip::Property::ColorG},            {"color.b", AnimationClip::Property::ColorB},
    {"color.a", AnimationClip::Property::ColorA},            {"active", AnimationClip::Property::Active},
};
}  // namespace

// On false, out keeps its old value, so the result must be checked before out is used.
bool AnimationClip::ParseProperty(const std::string& text, Property& out) {
    for (auto& [name, p] : kPropertyNames)
        if (text == name) {
            out = p;
            return true;
        }
    return false;
}

// Needs keys sorted by time. Between two keys the value runs in a straight line: with keys (0, 10)
// and (2, 20), time 0.5 gives 10 + 10 * 0.5 / 2 = 12.5. Outside the keys the nearest end value
// holds, and a track without keys gives 0.
float AnimationClip::Track::Evaluate(float time) const {
    if (keys.empty()) return 0;
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // Finds the first key later than time. The two returns above ensure that it is neither the
    // first key nor past the last, so both next and next - 1 can be read.
    auto next = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& k) { return t < k.time; });
    const Key& b = *next;
    const Key& a = *(next - 1);
    // Active is a switch, so it keeps the earlier key's value until the next key instead of
    // passing through fractions. The second test keeps the division below away from a zero or
    // negative span.
    if (property == Property::Active || b.time <= a.time) return a.value;
    return a.value + (b.value - a.value) * (time - a.time) / (b.time - a.time);
}

namespace {

using nlohmann::json;

// A member of an object by reference (no copy: a copy of deep data recurses), or null.
const json* Member(const json& object, const char* key) {
    // The pointer leads into the object itself, so it is valid only as long as the parsed document
    // lives.
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// The fallback stands in only for a missing member; one that is present with another type, even
// null, is refused. The finite check catches numbers too large for a float, such as 1e300.
float Number(const json& object, const char* key, float fallback) {
    const json* v = Member(object, key);
    if (!v) return fallback;
    if (!v->is_number()) throw std::invalid_argument(std::string("\"") + key + "\" is not a number");
    float f = v->get<float>();
    if (!std::isfinite(f)) throw std::invalid_argument(std::string("\"") + key + "\" is out of range");
    return f;
}

std::string Text(const json& object, const char* key) {
    const json* v = Member(object, key);
    if (!v) return {};
    if (!v->is_string()) throw std::invalid_argument(std::string("\"") + key + "\" is not a text");
    return v->get<std::string>();
}

const json& List(const json& object, const char* key) {
    // Static, because the function returns a reference and a missing list needs something lasting
    // to refer to.
    static const json empty = json::array();
    const json* v = Member(object, key);
    if (!v) return empty;
    if (!v->is_array()) throw std::invalid_argument(std::string("\"") + key + "\" is not a list");
    return *v;
}

}  // namespace

// Reports bad data as std::invalid_argument, with the JSON library's own exceptions converted to
// it, so a caller gets a complete clip or none.
std::shared_ptr<AnimationClip> AnimationClip::FromJson(const std::string& text) {
    // A clip is an object of tracks of keys of [time, value]: five levels of nesting. Deeper data
    // is refused while it is read, before it could exhaust the stack of anything that walks it.
    auto refuseDeep = [](int depth, json::parse_event_t event, json&) {
        // The outermost value starts at depth 0, so kMaxNesting levels pass and the next one is
        // refused.
        if ((event == json::parse_event_t::object_start || event == json::parse_event_t::array_start) &&
            depth >= kMaxNesting)
            throw std::invalid_argument("nests deeper than " + std::to_string(kMaxNesting) + " levels");
        // True keeps the parsed value; false would silently drop it from the result.
        return true;
    };
    json j;
    try {
        // The callback's invalid_argument is not a json::exception, so it passes the catch below
        // with its own message.
        j = json::parse(text, refuseDeep);
    } catch (const json::exception& e) {
        throw std::invalid_argument("not valid JSON: " + JsonErrorText(e));
    }
    if (!j.is_object()) throw std::invalid_argument("a clip is a JSON object");
    try {
        auto clip = std::make_shared<AnimationClip>();
        clip->name = Text(j, "name");
        clip->length = Number(j, "length", 1.0f);
        if (const json* l = Member(j, "loop")) {
            if (!l->is_boolean()) throw std::invalid_argument("\"loop\" is not true or false");
            clip->loop = l->get<bool>();
        }
        // Shorter loops would fire their events thousands of times a frame.
        if (!(clip->length >= kMinLength)) throw std::invalid_argument("length must be at least 0.001 s (one millisecond)");
        auto refuseMore = [](size_t count, size_t most, const char* what) {
            if (count > most) throw std::invalid_argument("more than " + std::to_string(most) + " " + what);
        };
        // The sizes are checked before any track or event is built, so an oversized file is
        // refused early.
        refuseMore(List(j, "tracks").size(), kMaxTracks, "tracks");
        refuseMore(List(j, "events").size(), kMaxEvents, "events");
        for (const json& t : List(j, "tracks")) {
            if (!t.is_object()) throw std::invalid_argument("a track is an object");
            Track track;
            track.path = Text(t, "path");
            const json* prop = Member(t, "property");
            // A missing or non-text property becomes an empty name, which ParseProperty does not
            // know, so both cases end in the same refusal.
            std::string name = prop && prop->is_string() ? prop->get<std::string>() : "";
            if (!ParseProperty(name, track.property)) throw std::invalid_argument("unknown property '" + Log::Escape(name) + "'");
            // The member must be there, but its list may be empty; Evaluate then gives 0.
            if (!Member(t, "keys")) throw std::invalid_argument("a track needs \"keys\"");
            refuseMore(List(t, "keys").size(), kMaxKeysPerTrack, "keys in a track");
            for (const json& k : List(t, "keys")) {
                if (!k.is_array() || k.size() != 2 || !k[0].is_number() || !k[1].is_number())
                    throw std::invalid_argument("a key is [time, value]");
                Key key{k[0].get<float>(), k[1].get<float>()};
                if (!std::isfinite(key.time) || !std::isfinite(key.value))
                    throw std::invalid_argument("a key holds a number out of range");
                track.keys.push_back(key);
            }
            // Stable, so keys with the same time keep their file order. Among other keys, (1, 0)
            // followed by (1, 5) makes a jump: the value runs towards 0 and is 5 from time 1 on.
            std::stable_sort(track.keys.begin(), track.keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
            clip->tracks.push_back(std::move(track));
        }
        for (const json& e : List(j, "events")) {
            if (!e.is_object()) throw std::invalid_argument("an event is an object");
            const json* function = Member(e, "function");
            if (!function || !function->is_string() || !Member(e, "time"))
                throw std::invalid_argument("an event needs \"time\" and \"function\"");
            // The presence of "time" was checked above, so the 0 is not used; Number still refuses
            // a time that is not a number.
            EventKey ev{Number(e, "time", 0), function->get<std::string>(), {}};
            if (const json* a = Member(e, "arg")) {
                // Integers also count as numbers, so they are tested first: 7 is stored as an int,
                // 7.0 as a float. An argument of another type leaves arg as it was created.
                if (a->is_string()) ev.arg = a->get<std::string>();
                else if (a->is_number_integer()) ev.arg = a->get<int>();
                else if (a->is_number()) ev.arg = a->get<float>();
            }
            clip->events.push_back(std::move(ev));
        }
        std::stable_sort(clip->events.begin(), clip->events.end(),
                         [](const EventKey& a, const EventKey& b) { return a.time < b.time; });
        return clip;
    } catch (const json::exception& e) {
        throw std::invalid_argument(JsonErrorText(e));
    }
}

// Callers asking for the same name share one clip object, so a change made through one pointer is
// seen by all.
std::shared_ptr<AnimationClip> AnimationClip::Load(const std::string& name) {
    static std::map<std::string, std::shared_ptr<AnimationClip>> cache;
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    // A clip that failed was reported once; every animator that asks again gets null quietly.
    static std::set<std::string> failed;
    if (failed.count(name)) return nullptr;
    std::string path = Application::assetPath() + "/anim/" + name + ".json";
    std::string text;
    if (std::string reason = SafeFile::Read(path, SafeFile::kMaxDataBytes, text); !reason.empty()) {
        Log::Error(SafeFile::IsMissing(reason) ? "Animation clip not found: " + path
                                               : "Animation clip " + path + " unreadable: it " + reason);
        // Remembered until the program ends: a file that is added or mended later is not tried
        // again in this run.
        failed.insert(name);
        return nullptr;
    }
    try {
        auto clip = FromJson(text);
        // A clip without a name of its own takes the one it was asked for by.
        if (clip->name.empty()) clip->name = name;
        cache[name] = clip;
        return clip;
    } catch (const std::exception& e) {
        Log::Error("Animation clip " + path + " is malformed: " + e.what());
        failed.insert(name);
        return nullptr;
    }
}

}  // namespace engine
