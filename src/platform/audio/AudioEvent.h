#pragma once
// AudioEvent: the definition of a layered music event (the disco beat). Its layers are looping
// clips that start together and stay sample-aligned; named float parameters set layer gains
// through curves, and one parameter may set the playback rate of all layers together.
// Definitions come from assets/audio/<name>.event.json or are built in code.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/audio/AudioClip.h"

namespace engine {

struct AudioEvent {
    // Piecewise linear (x, y) points in rising x, flat beyond the ends.
    using Curve = std::vector<std::pair<float, float>>;
    static float Evaluate(const Curve& curve, float x);

    struct Layer {
        AudioClipPtr clip;
        std::string parameter;  // empty: always at volume
        Curve gain;             // parameter value to gain; empty: the value clamped to 0..1
        float volume = 1;
    };

    std::string name;
    std::vector<Layer> layers;
    // Declared parameters with their starting values. Layer and speed parameters are declared
    // implicitly (starting at 0) when missing here.
    std::vector<std::pair<std::string, float>> parameters;
    std::string speedParameter;  // empty: rate 1
    Curve speed;                 // parameter value to rate; empty: the value itself
    float volume = 1;
    float fadeSeconds = 0.1f;  // time a full gain change takes (no clicks when layers switch)

    float LayerGain(const Layer& layer, float value) const;
    float Rate(float value) const;  // clamped to 0.05..4

    // assets/audio/<name>.event.json, cached. Missing or bad: logged error, null.
    static std::shared_ptr<const AudioEvent> Load(const std::string& name);
    // Reads a definition; layer clips load by name. Bad: logged error, null.
    static std::shared_ptr<const AudioEvent> FromJson(const std::string& name, const nlohmann::json& j);
};

}  // namespace engine
