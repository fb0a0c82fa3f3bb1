/*
 * Plays each layer of an event as its own looping voice and steers them all from named parameter
 * values. Play starts the voices under one mixer lock and registers with the audio system, which
 * then calls PushSettings and PullState every frame until no voice is left. Parameter values live
 * apart from the playback state, so they survive a stop, while the playback holds its own
 * reference to the event it started.
 */
#include "platform/audio/EventEmitter.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"

namespace engine {

// playback_ is left out and so starts empty. values_ and valuesFor_ are copied together, since one
// says which event the other belongs to.
EventEmitter::EventEmitter(const EventEmitter& other)
    : Component(other), AudioPlayer(other), event(other.event), playOnEnable(other.playOnEnable),
      volume(other.volume), values_(other.values_), valuesFor_(other.valuesFor_), warned_(other.warned_) {}

EventEmitter::~EventEmitter() { Release(); }

// Rebuilds the values when the event pointer has changed. With old values speed 0.7 and rain 1,
// and a new event declaring speed 0 and wind 0.2, the result is speed 0.7 and wind 0.2; rain is
// forgotten.
void EventEmitter::SyncParameters() {
    if (valuesFor_ == event.get()) return;
    std::vector<std::pair<std::string, float>> fresh;
    if (event) fresh = event->parameters;
    // Values set before the event was assigned (or under a previous event) carry over by name.
    for (auto& [name, value] : fresh)
        for (const auto& [oldName, oldValue] : values_)
            if (oldName == name) value = oldValue;
    values_ = std::move(fresh);
    valuesFor_ = event.get();
}

float EventEmitter::Value(const std::string& name) const {
    // A const method can't sync, so after an event change this reads the new event's declared
    // defaults until SetParameter or Play carries the old values over.
    const auto& list = valuesFor_ == event.get() ? values_ : (event ? event->parameters : values_);
    for (const auto& [n, v] : list)
        if (n == name) return v;
    return 0;
}

void EventEmitter::SetParameter(std::string_view name, float value) {
    SyncParameters();
    for (auto& [n, v] : values_)
        if (n == name) {
            // A NaN or infinite value is dropped without a warning and the previous value stays.
            if (std::isfinite(value)) v = value;
            return;
        }
    const std::string key(name);
    if (std::find(warned_.begin(), warned_.end(), key) != warned_.end()) return;
    warned_.push_back(key);
    Log::Warning("Unknown parameter of audio event " + (event ? event->name : std::string("(none)")) + ": " + key);
}

float EventEmitter::GetParameter(std::string_view name) const { return Value(std::string(name)); }

void EventEmitter::Play() {
    if (!event) {
        Log::Warning("EventEmitter on '" + name() + "' has no event");
        return;
    }
    if (!isActiveAndEnabled()) {
        Log::Warning("Can not play a disabled event emitter: " + name());
        return;
    }
    SyncParameters();
    AudioSystem& system = AudioSystem::Instance();
    bool busy = false;
    {
        auto mixer = system.mixer().Lock();
        // Voices that are still audible keep their slots while they fade, so restarting four
        // sounding layers needs four more free slots.
        for (VoiceHandle v : playback_.voices) mixer.Stop(v);
        playback_.voices.clear();
        playback_.event = event;
        // One lock for all layers: they start at the same sample and stay aligned.
        const float rate = event->Rate(Value(event->speedParameter));
        for (const AudioEvent::Layer& layer : event->layers) {
            VoiceSettings s;
            // The three factors multiply: a layer gain of 0.5, an event volume of 0.8 and an
            // emitter volume of 0.5 start the voice at 0.2.
            s.volume = event->LayerGain(layer, Value(layer.parameter)) * event->volume * volume;
            s.pitch = rate;
            s.loop = true;
            s.fadeSeconds = event->fadeSeconds;
            VoiceHandle h = mixer.Play(layer.clip, s);
            busy = busy || !h;
            // Empty handles are stored too, so that voices[i] stays the voice of layers[i] for
            // PushSettings.
            playback_.voices.push_back(h);
        }
        playback_.playing = true;
    }
    if (busy) system.NoteVoicesBusy(event->name);
    // Needed on every Play, because the system drops a player once its PullState returns false; a
    // repeated call adds no second entry.
    system.Track(this, this);
}

void EventEmitter::Stop() {
    Release();
    playback_.playing = false;
}

void EventEmitter::Release() {
    if (!playback_.voices.empty())
        if (AudioSystem* system = AudioSystem::Existing()) {
            auto mixer = system->mixer().Lock();
            for (VoiceHandle v : playback_.voices) mixer.Stop(v);
        }
    playback_.voices.clear();
    playback_.event.reset();
}

void EventEmitter::OnEnable() {
    if (playOnEnable) Play();
}

void EventEmitter::OnDisable() { Stop(); }

void EventEmitter::OnDestroy() { Stop(); }

// The caller already holds the mixer lock, so nothing in here may call Lock again.
void EventEmitter::PushSettings(Mixer::Access& mixer) {
    // Taken from the playback, not the public field: assigning another event while playing must
    // not pair these voices with the wrong layers.
    const AudioEvent* e = playback_.event.get();
    if (!playback_.playing || !e) return;
    // Every layer in the same batch: a speed change reaches all of them at the same sample.
    const float rate = e->Rate(Value(e->speedParameter));
    // The finite check comes first because std::clamp lets NaN through; a NaN volume plays as
    // silence.
    const float master = e->volume * std::clamp(std::isfinite(volume) ? volume : 0.0f, 0.0f, 1.0f);
    for (size_t i = 0; i < playback_.voices.size() && i < e->layers.size(); ++i) {
        const AudioEvent::Layer& layer = e->layers[i];
        VoiceSettings s;
        s.volume = e->LayerGain(layer, Value(layer.parameter)) * master;
        s.pitch = rate;
        // Configure replaces all settings at once; without this the layer would end at the end of
        // its clip.
        s.loop = true;
        s.fadeSeconds = e->fadeSeconds;
        mixer.Configure(playback_.voices[i], s);
    }
}

bool EventEmitter::PullState(Mixer::Access& mixer) {
    if (!playback_.playing) return false;
    // One live layer keeps the whole event playing. Empty and stale handles report Stopped, so a
    // Play that got no voice ends here.
    const bool any = std::any_of(playback_.voices.begin(), playback_.voices.end(),
                                 [&](VoiceHandle v) { return mixer.Status(v).state != VoiceState::Stopped; });
    if (!any) {
        playback_.playing = false;
        playback_.voices.clear();
    }
    return any;
}

void EventEmitter::DumpState(nlohmann::json& out) const {
    out["event"] = event ? nlohmann::json(event->name) : nlohmann::json(nullptr);
    out["playing"] = playback_.playing;
    nlohmann::json params = nlohmann::json::object();
    // Goes through Value, so the dump shows what playback would use, declared defaults included.
    if (event)
        for (const auto& [n, v] : event->parameters) params[n] = Value(n);
    out["parameters"] = std::move(params);
}

bool EventEmitter::GetNamedProperty(std::string_view name, PropertyValue& out) const {
    if (name != "volume") return false;
    out = volume;
    return true;
}

bool EventEmitter::SetNamedProperty(std::string_view name, const PropertyValue& value) {
    if (name != "volume" || !std::holds_alternative<float>(value)) return false;
    const float v = std::get<float>(value);
    // An out-of-range value is clamped, so 2.5 becomes 1; a non-finite one is ignored, yet the
    // call still returns true. Playing voices follow at the next PushSettings.
    if (std::isfinite(v)) volume = std::clamp(v, 0.0f, 1.0f);
    return true;
}

}  // namespace engine
