#pragma once
// The scene dump: JSON of every loaded scene's object tree, for tests, replays and QA.
//   {"frame": N, "time": T, "scenes": [{"name": "Main", "objects": [OBJECT, ...]}]}
// OBJECT: {"name", "active", "activeInHierarchy", "layer", "position": [x, y, z] (world),
//          "rotation": [x, y, z] (world Euler degrees), "scale": [x, y, z] (local),
//          "components": [{"kind": TypeName(), "enabled": bool, ...DumpState()}],
//          "children": [OBJECT, ...]}
// Roots come in scene order, children in index order; the transform is not listed as a
// component. Numbers are rounded to 4 decimals so dumps compare across machines. The scene of
// objects kept across loads ("DontDestroyOnLoad") comes last when it has objects.
#include <string>

#include <nlohmann/json.hpp>

namespace engine {

class GameObject;

class SceneDump {
public:
    // Keys keep the order above (ordered_json).
    static nlohmann::ordered_json Build();
    static nlohmann::ordered_json DumpObject(const GameObject& object);
    // Writes Build() to path (pretty-printed). Logs "Cannot write dump PATH" and returns false
    // on failure.
    static bool Write(const std::string& path);
};

}  // namespace engine
