#include "platform/services/Settings.h"

#include <map>
#include <variant>

namespace engine {
// Placeholder until the store lands: values live in memory for this run only, and Open starts
// from nothing, as if the folder held no file yet.
namespace {
using Value = std::variant<int, float, std::string>;
std::map<std::string, Value>& Values() {
    static std::map<std::string, Value> values;
    return values;
}
std::string& Folder() {
    static std::string folder;
    return folder;
}
template <class T>
T Read(const std::string& key, const T& fallback) {
    auto it = Values().find(key);
    if (it == Values().end()) return fallback;
    const T* v = std::get_if<T>(&it->second);
    return v ? *v : fallback;
}
}  // namespace

void Settings::Open(const std::string& folder) {
    Folder() = folder;
    Values().clear();
}
std::string Settings::DefaultFolder() { return "."; }
const std::string& Settings::folder() { return Folder(); }
int Settings::GetInt(const std::string& key, int defaultValue) { return Read(key, defaultValue); }
float Settings::GetFloat(const std::string& key, float defaultValue) { return Read(key, defaultValue); }
std::string Settings::GetString(const std::string& key, const std::string& defaultValue) {
    return Read(key, defaultValue);
}
void Settings::SetInt(const std::string& key, int value) { Values()[key] = value; }
void Settings::SetFloat(const std::string& key, float value) { Values()[key] = value; }
void Settings::SetString(const std::string& key, const std::string& value) { Values()[key] = value; }
bool Settings::HasKey(const std::string& key) { return Values().count(key) > 0; }
void Settings::DeleteKey(const std::string& key) { Values().erase(key); }
void Settings::DeleteAll() { Values().clear(); }
bool Settings::Flush() { return true; }
bool Settings::dirty() { return false; }
}  // namespace engine
