#pragma once
// AnimationClip: keyframe tracks on child paths and timed events, loaded from assets/anim/*.json.
//
//   {"name": "Idle", "length": 1.0, "loop": true,
//    "tracks": [{"path": "Body", "property": "localPosition.y", "keys": [[0, 0], [0.5, 0.1], [1, 0]]},
//               {"path": "Eyes", "property": "active", "keys": [[0, 1], [0.9, 0]]}],
//    "events": [{"time": 0.5, "function": "Step", "arg": "left"}]}
//
// Properties: localPosition.x|y|z, rotation.z (degrees), localScale.x|y|z, color.r|g|b|a (the
// "color" named property of the target's sprite or image) and active. Values between keys are
// linear, "active" steps (>= 0.5 is on). Paths are '/'-separated from the animated object; an
// empty path is the object itself.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace engine {

class AnimationClip {
public:
    enum class Property { PositionX, PositionY, PositionZ, RotationZ, ScaleX, ScaleY, ScaleZ, ColorR, ColorG, ColorB, ColorA, Active };
    struct Key {
        float time;
        float value;
    };
    struct Track {
        std::string path;
        Property property;
        std::vector<Key> keys;  // sorted by time
        float Evaluate(float time) const;
    };
    struct EventKey {
        float time;
        std::string function;
        MessageArg arg;
    };

    std::string name;
    float length = 1;
    bool loop = true;
    std::vector<Track> tracks;
    std::vector<EventKey> events;  // sorted by time

    // Containers nest at most this deep in a clip file (clip, tracks, track, keys, key).
    static constexpr int kMaxNesting = 5;
    // Shortest clip, in seconds.
    static constexpr float kMinLength = 0.001f;
    // The most a clip file may hold, checked before any of it is built: a loop fires all its
    // events, and every frame walks all its tracks.
    static constexpr size_t kMaxTracks = 256;
    static constexpr size_t kMaxKeysPerTrack = 4096;
    static constexpr size_t kMaxEvents = 256;

    // Parses a clip; throws std::invalid_argument with the reason on bad data (deeper nesting
    // than kMaxNesting, a length below kMinLength, more than the kMax counts above, JSON errors
    // with their line and column).
    static std::shared_ptr<AnimationClip> FromJson(const std::string& text);
    // Loads assets/anim/<name>.json (cached). A missing or bad file logs an error and gives null.
    static std::shared_ptr<AnimationClip> Load(const std::string& name);
    // Property names as written in clip files.
    static bool ParseProperty(const std::string& text, Property& out);
};

}  // namespace engine
