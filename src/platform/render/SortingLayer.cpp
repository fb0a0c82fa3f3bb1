/*
 * Translates between layer names and ids through the fixed name table; names must match exactly,
 * upper and lower case included.
 */
#include "platform/render/SortingLayer.h"

namespace engine {

int SortingLayer::NameToID(std::string_view name) {
    for (int i = 0; i < count(); ++i)
        if (kNames[static_cast<size_t>(i)] == name) return i;
    return -1;
}

std::string SortingLayer::IDToName(int id) { return IsValid(id) ? std::string(kNames[static_cast<size_t>(id)]) : ""; }

}  // namespace engine
