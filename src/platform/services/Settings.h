#pragma once
// Persistent key-value store of integers, floats and strings (sound switch, play counters,
// hint progress). Kept as JSON in the user's data folder; written atomically at the end of a
// frame in which something changed, and when the app pauses or quits.
#include <string>

namespace engine {

class Settings {
public:
    // Chooses the folder and loads settings.json from it (called once at start-up). A file that
    // cannot be read or parsed, or holds a value of the wrong kind, is moved aside as
    // settings.json.bad, "Settings file unreadable, starting with defaults: " plus the reason is
    // logged, and the defaults are used.
    static void Open(const std::string& folder);
    // The folder SDL gives for this user (SDL_GetPrefPath), used when no --data-dir is given.
    static std::string DefaultFolder();
    static const std::string& folder();

    static int GetInt(const std::string& key, int defaultValue = 0);
    static float GetFloat(const std::string& key, float defaultValue = 0);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static void SetInt(const std::string& key, int value);
    static void SetFloat(const std::string& key, float value);
    static void SetString(const std::string& key, const std::string& value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();

    // Writes now if anything changed since the last write. Returns false when writing failed
    // (logged; the values stay in memory and the next flush tries again).
    static bool Flush();
    static bool dirty();
};

}  // namespace engine
