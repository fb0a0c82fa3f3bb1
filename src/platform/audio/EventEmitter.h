#pragma once
// EventEmitter: plays a layered music event (AudioEvent) on its object. All layers start at the
// same sample and loop together; SetParameter moves layer gains (smoothed over the event's fade
// time, so nothing clicks) and the speed parameter changes the rate of every layer at once.
// (Play rather than Start: Start is the component's first-frame hook.)
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/audio/AudioEvent.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Component.h"

namespace engine {

class EventEmitter : public Component, public AudioPlayer {
public:
    std::shared_ptr<const AudioEvent> event;
    bool playOnEnable = false;  // plays each time the emitter becomes enabled and active
    float volume = 1;           // 0..1; also the named float property "volume"

    EventEmitter() = default;
    EventEmitter(const EventEmitter& other);  // copies settings and parameters, not the playback
    ~EventEmitter() override;

    // Starts every layer from its beginning, together (restarts when playing). No event: a
    // warning, nothing plays.
    void Play();
    // Fades out in a few milliseconds and stops.
    void Stop();
    bool isPlaying() const { return playback_.playing; }

    // Parameter values persist across Play and Stop. A name the event does not declare logs a
    // warning once per name and changes nothing; GetParameter then answers 0.
    void SetParameter(std::string_view name, float value);
    float GetParameter(std::string_view name) const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void DumpState(nlohmann::json& out) const override;
    bool GetNamedProperty(std::string_view name, PropertyValue& out) const override;
    bool SetNamedProperty(std::string_view name, const PropertyValue& value) override;

    void PushSettings(Mixer::Access& mixer) override;
    bool PullState(Mixer::Access& mixer) override;

private:
    void SyncParameters();
    float Value(const std::string& name) const;
    void Release();

    std::vector<std::pair<std::string, float>> values_;
    const AudioEvent* valuesFor_ = nullptr;  // the event values_ were made from (compared only)
    std::vector<std::string> warned_;
    struct Playback {
        Playback() = default;
        Playback(const Playback&) {}
        Playback& operator=(const Playback&) { return *this; }
        std::shared_ptr<const AudioEvent> event;  // kept while its layers play
        std::vector<VoiceHandle> voices;
        bool playing = false;
    };
    Playback playback_;
};

}  // namespace engine
