#pragma once
// Persistent key-value store of integers, floats and strings (sound switch, play counters,
// hint progress). Kept as JSON in the user's data folder; written atomically at the end of a
// frame in which something changed, and when the app pauses or quits.
//
// The values are process-wide: they outlive engines. Until Open is called they live in memory
// only and nothing is written.
#include <functional>
#include <string>

namespace engine {

class Settings {
public:
    // Chooses the folder and loads settings.json from it (called once at start-up; calling it
    // again writes what is pending to the old folder, then reloads from the new one). A file
    // that cannot be read or parsed is moved aside under the first free name of
    // settings.json.bad, settings.json.bad.1, ... (nothing there is ever removed), "Settings file
    // unreadable, starting with defaults: " plus the reason is logged, and the defaults are used.
    // A single value the store cannot hold (an integer beyond int, a float beyond float, true,
    // null, a list) is left out with a warning naming its key; the other keys load.
    // The folder is locked (settings.lock) for as long as this process uses it: when another
    // process holds it, Open returns false, logs nothing (the caller says why it stops) and
    // leaves the store in memory only. An empty folder means memory only, with no values.
    static bool Open(const std::string& folder);
    // The user's settings folder, used when no --data-dir is given: on Linux
    // $XDG_CONFIG_HOME/hayloft/ (~/.config/hayloft/), made if missing, with a settings.json
    // from the earlier place ($XDG_DATA_HOME/Pelkin/Hayloft/) copied in on the first start;
    // elsewhere the folder SDL gives (SDL_GetPrefPath). Needs no video subsystem. Empty (and
    // logged) when there is none.
    static std::string DefaultFolder();
    static const std::string& folder();
    // Full path of settings.json in the folder; empty before Open.
    static std::string filePath();

    // A key stored with another kind gives the default (with a warning, once per key until the
    // next Open), as does a missing key (silently).
    static int GetInt(const std::string& key, int defaultValue = 0);
    static float GetFloat(const std::string& key, float defaultValue = 0);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    // Setting a key replaces its value and kind. Setting the value it already has changes
    // nothing (no write follows). A non-finite float, or a key or text that is not UTF-8, is
    // refused with a logged error: the file could not hold it.
    static void SetInt(const std::string& key, int value);
    static void SetFloat(const std::string& key, float value);
    static void SetString(const std::string& key, const std::string& value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();

    // Writes now if anything changed since the last successful write. Returns false when writing
    // failed (a warning, once per distinct reason; the values stay in memory and the next flush
    // tries again). Before Open it
    // writes nothing and returns true.
    static bool Flush();
    // True when something changed since the last write attempt: the engine writes at the end of
    // such a frame. A failed write clears it, so a broken disk is not retried every frame; pause
    // and quit still flush.
    static bool dirty();

    // Test hook: called by a write after the temporary file is complete and synced, just before
    // it replaces settings.json, with the temporary file's path. Returns the previous hook.
    using BeforeReplaceHook = std::function<void(const std::string& temporaryPath)>;
    static BeforeReplaceHook SetBeforeReplaceHook(BeforeReplaceHook hook);
};

}  // namespace engine
