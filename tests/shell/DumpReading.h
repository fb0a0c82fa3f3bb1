#pragma once
// Reading what a run of the game wrote: a fresh temporary folder, the dump JSON and the state a
// component reports in it.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

namespace hayloft::test {

inline std::filesystem::path TempDir(const std::string& name) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("hayloft_" + name + "_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

inline nlohmann::json ReadJson(const std::filesystem::path& file) {
    std::ifstream in(file);
    return nlohmann::json::parse(in);
}

// The state a component of the named object reports in a dump, or null.
inline nlohmann::json StateOf(const nlohmann::json& dump, const std::string& object, const std::string& kind) {
    std::function<nlohmann::json(const nlohmann::json&)> walk = [&](const nlohmann::json& o) -> nlohmann::json {
        if (o.value("name", "") == object)
            for (const auto& c : o["components"])
                if (c.value("kind", "") == kind) return c;
        if (o.contains("children"))
            for (const auto& child : o["children"])
                if (auto found = walk(child); !found.is_null()) return found;
        return nullptr;
    };
    for (const auto& scene : dump["scenes"])
        for (const auto& o : scene["objects"])
            if (auto found = walk(o); !found.is_null()) return found;
    return nullptr;
}

// The first object of that name in a dump or below an object of it, or null.
inline nlohmann::json FindObject(const nlohmann::json& where, const std::string& name) {
    std::function<nlohmann::json(const nlohmann::json&)> walk = [&](const nlohmann::json& o) -> nlohmann::json {
        if (o.value("name", "") == name) return o;
        if (o.contains("children"))
            for (const auto& child : o["children"])
                if (auto found = walk(child); !found.is_null()) return found;
        return nullptr;
    };
    if (!where.contains("scenes")) return walk(where);
    for (const auto& scene : where["scenes"])
        for (const auto& o : scene["objects"])
            if (auto found = walk(o); !found.is_null()) return found;
    return nullptr;
}

}  // namespace hayloft::test
