#pragma once
// Sorting layers: a fixed, named list, drawn in this order (first is furthest back):
//   "Background", "Default", "Foreground", "Effects", "Drag", "UI", "UI Overlay"
// "Effects" is for particles and glows above the scene; "Drag" for things a finger holds, so
// they pass in front of the scene but stay under the UI. A layer's id is its place in the list.
#include <array>
#include <string>
#include <string_view>

namespace engine {

class SortingLayer {
public:
    static constexpr std::array<std::string_view, 7> kNames = {"Background", "Default", "Foreground", "Effects",
                                                               "Drag",       "UI",      "UI Overlay"};
    static constexpr int kDefaultID = 1;
    static int count() { return static_cast<int>(kNames.size()); }
    // -1 for a name not in the list.
    static int NameToID(std::string_view name);
    // "" for an id not in the list.
    static std::string IDToName(int id);
    static bool IsValid(int id) { return id >= 0 && id < count(); }
    // Draw position of the layer (lower is drawn first).
    static int GetLayerValueFromID(int id) { return IsValid(id) ? id : kDefaultID; }
};

}  // namespace engine
