#include "platform/services/Settings.h"

#include <SDL.h>

#include <cerrno>
#include <climits>
#include <limits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <type_traits>
#include <set>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/JsonError.h"
#include "platform/core/Log.h"

#ifdef _WIN32
#include <io.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace engine {

namespace {

namespace fs = std::filesystem;
using Value = std::variant<int, float, std::string>;
// JSON whose numbers with a fraction are floats: written as the shortest text that reads back as
// the same float, and read with strtof, so a float survives the file to the bit.
using Json = nlohmann::basic_json<std::map, std::vector, std::string, bool, std::int64_t, std::uint64_t, float>;

constexpr const char* kFileName = "settings.json";
constexpr const char* kLockName = "settings.lock";
// Far above anything the game stores; a bigger file is damage, not settings.
constexpr std::uintmax_t kMaxFileBytes = 8u << 20;

struct Store {
    std::map<std::string, Value> values;
    std::string folder;
    bool unsaved = false;  // changed since the last successful write
    bool dirty = false;    // changed since the last write attempt
    std::string lastError; // the failure last logged, so a broken disk is reported once
    std::set<std::string> wrongKindReported;  // keys read as another kind than stored, reported once
    Settings::BeforeReplaceHook beforeReplace;
    int lockFd = -1;  // settings.lock in the folder, held while this process uses it
};

Store& S() {
    static Store store;
    return store;
}

std::string JoinPath(const std::string& folder, const std::string& name) {
    return (fs::path(folder) / name).string();
}

bool SameValue(const Value& a, const Value& b) {
    if (a.index() != b.index()) return false;
    // Bitwise for floats: -0 and 0 are different values to write.
    // memcmp rather than std::bit_cast, which the WebAssembly toolchain's library lacks.
    if (auto* fa = std::get_if<float>(&a)) return std::memcmp(fa, &std::get<float>(b), sizeof(float)) == 0;
    return a == b;
}

void Put(const std::string& key, Value value) {
    Store& s = S();
    auto it = s.values.find(key);
    if (it != s.values.end() && SameValue(it->second, value)) return;
    s.values.insert_or_assign(key, std::move(value));
    s.unsaved = s.dirty = true;
}

// The JSON writer refuses text that is not UTF-8; asking it keeps both sides in agreement.
bool IsUtf8(const std::string& text) {
    try {
        (void)Json(text).dump();
        return true;
    } catch (const Json::exception&) {
        return false;
    }
}

bool CheckKey(const std::string& key) {
    if (IsUtf8(key)) return true;
    Log::Error("Settings key is not valid UTF-8; not stored");
    return false;
}

// One stored value into out, or why it cannot be used (the key then falls back to its default).
template <class Doc>
std::string ReadValue(const std::string& quoted, const Doc& v, Value& out) {
    if (v.is_number_integer()) {
        // Positive numbers parse as unsigned; both must fit an int.
        if (v.is_number_unsigned() ? v.template get<uint64_t>() > static_cast<uint64_t>(INT_MAX)
                                   : (v.template get<int64_t>() < INT_MIN || v.template get<int64_t>() > INT_MAX))
            return quoted + " is out of range for an integer";
        out = static_cast<int>(v.template get<int64_t>());
    } else if (v.is_number_float()) {
        const double d = v.template get<double>();
        if (!std::isfinite(d) || std::abs(d) > std::numeric_limits<float>::max()) return quoted + " is out of range for a float";
        out = v.template get<float>();
    } else if (v.is_string()) {
        out = v.template get<std::string>();
    } else {
        return quoted + " holds " + (v.is_array() || v.is_object() ? "an " : "a ") + v.type_name() +
               ", not an integer, float or string";
    }
    return {};
}

// The values of a parsed file; a value the store cannot hold is left out and reported, and the
// rest are kept.
template <class Doc>
std::string ReadValues(const Doc& doc, std::map<std::string, Value>& out, std::vector<std::string>& skipped) {
    if (!doc.is_object()) return std::string("expected a JSON object, found ") + doc.type_name();
    for (auto& [key, v] : doc.items()) {
        const std::string quoted = "\"" + std::string(Log::Escape(key)).append("\"");
        Value value;
        if (std::string why = ReadValue(quoted, v, value); !why.empty()) skipped.push_back(std::move(why));
        else out.emplace(key, std::move(value));
    }
    return {};
}

// Parses the file's text into values; returns the reason when the file as a whole is unusable.
std::string ParseStore(const std::string& text, std::map<std::string, Value>& out, std::vector<std::string>& skipped) {
    try {
        return ReadValues(Json::parse(text), out, skipped);
    } catch (const Json::out_of_range&) {
        // A number beyond the float range stops the float parser; the file is read again with
        // doubles, so that only that key is lost. Floats there are rounded through a double,
        // which a file written by the game never needs.
        try {
            return ReadValues(nlohmann::json::parse(text), out, skipped);
        } catch (const nlohmann::json::exception& e) {
            return JsonErrorText(e);  // beyond even a double
        }
    } catch (const Json::exception& e) {
        // The parser quotes what it last read: raw bytes of the damaged file.
        return std::string("not valid JSON: ") + JsonErrorText(e);
    }
}

// Reads settings.json; returns the reason when it exists but cannot be used.
std::string LoadFile(const std::string& path, std::map<std::string, Value>& out, std::vector<std::string>& skipped) {
    std::error_code ec;
    fs::file_status st = fs::status(path, ec);
    if (!fs::exists(st)) return {};  // first run
    if (!fs::is_regular_file(st)) return std::string(kFileName) + " is not a regular file";
    std::uintmax_t size = fs::file_size(path, ec);
    if (!ec && size > kMaxFileBytes) return std::string(kFileName) + " is too large (" + std::to_string(size) + " bytes)";

    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return std::string("cannot open ") + kFileName + ": " + std::strerror(errno);
    std::string text;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
        text.append(buffer, n);
        if (text.size() > kMaxFileBytes) break;
    }
    bool failed = std::ferror(f) != 0;
    int err = errno;
    std::fclose(f);
    if (failed) return std::string("cannot read ") + kFileName + ": " + std::strerror(err);
    if (text.size() > kMaxFileBytes) return std::string(kFileName) + " is too large";
    return ParseStore(text, out, skipped);
}

// Keeps the damaged file for whoever wants to look at it, under the first free name of
// settings.json.bad, settings.json.bad.1, ...: an older copy, or whatever else has that name (a
// folder of someone's files), is never removed.
void MoveAside(const std::string& path) {
    constexpr int kNames = 100;
    for (int n = 0; n < kNames; ++n) {
        std::string bad = path + ".bad";
        if (n > 0) bad.append(".").append(std::to_string(n));
        std::error_code ec;
        if (fs::exists(fs::symlink_status(bad, ec))) continue;
        fs::rename(path, bad, ec);
        if (ec) Log::Error("Settings file could not be moved aside to " + bad + ": " + ec.message());
        return;
    }
    Log::Error("Settings file could not be moved aside: " + std::to_string(kNames) +
               " older copies are there; it will be replaced at the next save");
}

bool SyncFile(FILE* f) {
#ifdef _WIN32
    return _commit(_fileno(f)) == 0;
#else
    return fsync(fileno(f)) == 0;
#endif
}

// So that the rename itself survives a power cut. Best effort: not every system allows it.
void SyncFolder(const std::string& folder) {
#ifndef _WIN32
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        (void)fsync(fd);
        ::close(fd);
    }
#else
    (void)folder;
#endif
}

// The temporary file, made new: whatever has its name (a file left by a crash, or a link planted
// to make the game write elsewhere) is removed first (a link itself, never what it points at),
// and the file is then created exclusively and never through a link.
FILE* CreateTemporary(const std::string& tmp) {
    std::error_code ec;
    if (fs::symlink_status(tmp, ec).type() != fs::file_type::directory) fs::remove(tmp, ec);
#ifdef _WIN32
    return std::fopen(tmp.c_str(), "wbx");
#else
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return nullptr;
    FILE* f = ::fdopen(fd, "wb");
    if (!f) ::close(fd);
    return f;
#endif
}

// Temporary file beside the real one, written and synced, then renamed over it: a reader (or
// the next start after a crash) sees either the old file or the new one, never a part.
bool WriteAtomically(const std::string& folder, const std::string& text, std::string& error) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        error = "cannot create the folder " + folder + ": " + ec.message();
        return false;
    }
    const std::string path = JoinPath(folder, kFileName);
    const std::string tmp = path + ".tmp";
    FILE* f = CreateTemporary(tmp);
    if (!f) {
        error = "cannot create " + tmp + ": " + std::strerror(errno);
        return false;
    }
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size() && std::fflush(f) == 0 && SyncFile(f);
    int err = errno;
    if (std::fclose(f) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        fs::remove(tmp, ec);
        error = "cannot write " + tmp + ": " + std::strerror(err);
        return false;
    }
    if (auto& hook = S().beforeReplace) hook(tmp);
    fs::rename(tmp, path, ec);
    if (ec) {
        error = "cannot replace " + path + ": " + ec.message();
        std::error_code ignored;
        fs::remove(tmp, ignored);
        return false;
    }
    SyncFolder(folder);
    return true;
}

std::string Serialise(const std::map<std::string, Value>& values) {
    Json doc = Json::object();
    for (auto& [key, v] : values) {
        if (auto* i = std::get_if<int>(&v)) doc[key] = *i;
        else if (auto* f = std::get_if<float>(&v)) doc[key] = *f;
        else doc[key] = std::get<std::string>(v);
    }
    // Values were checked on entry; replacing keeps a write from ever throwing.
    return doc.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

void Unlock(Store& s) {
#ifndef _WIN32
    if (s.lockFd >= 0) ::close(s.lockFd);  // closing releases the lock
#endif
    s.lockFd = -1;
}

// One process at a time keeps a folder's settings: two would each write what they hold and the
// last one would undo the other's play counters. The lock is the operating system's, so it goes
// with the process however that ends (kill -9 too). False only when another process holds it;
// a folder where no lock can be made (read-only, not creatable) is used without one, and its
// writes report their own trouble.
bool Lock(Store& s, const std::string& folder) {
#ifndef _WIN32
    std::error_code ec;
    fs::create_directories(folder, ec);
    const std::string path = JoinPath(folder, kLockName);
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0 && errno == ELOOP && ::unlink(path.c_str()) == 0)  // a link in its place, never followed
        fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return true;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool held = errno == EWOULDBLOCK;
        ::close(fd);
        return !held;
    }
    s.lockFd = fd;
#else
    (void)s;
    (void)folder;
#endif
    return true;
}

}  // namespace

bool Settings::Open(const std::string& folder) {
    Store& s = S();
    if (!s.folder.empty() && s.unsaved) Flush();
    Unlock(s);
    s.values.clear();
    s.unsaved = s.dirty = false;
    s.lastError.clear();
    s.wrongKindReported.clear();
    s.folder.clear();
    if (folder.empty()) return true;
    if (!Lock(s, folder)) return false;
    s.folder = folder;

    const std::string path = filePath();
    // A temporary file left by a write that never finished is not the store; drop it (a link
    // there is dropped too, never followed).
    std::error_code ec;
    if (fs::symlink_status(path + ".tmp", ec).type() != fs::file_type::directory) fs::remove(path + ".tmp", ec);

    std::map<std::string, Value> loaded;
    std::vector<std::string> skipped;
    std::string reason = LoadFile(path, loaded, skipped);
    if (!reason.empty()) {
        MoveAside(path);
        Log::Warning("Settings file unreadable, starting with defaults: " + reason);
        return true;
    }
    for (const std::string& why : skipped) Log::Warning("Settings value " + why + "; using the default");
    s.values = std::move(loaded);
    return true;
}

#if defined(__linux__) && !defined(__ANDROID__)
namespace {

// $NAME when it is an absolute path (the XDG rule: relative ones are ignored), else HOME/fallback.
fs::path XdgBase(const char* name, const char* fallback) {
    if (const char* value = std::getenv(name); value && fs::path(value).is_absolute()) return value;
    const char* home = std::getenv("HOME");
    return home && *home ? fs::path(home) / fallback : fs::path();
}

// Earlier versions kept settings.json where SDL_GetPrefPath puts data ($XDG_DATA_HOME/Pelkin/
// Hayloft). The first start with the new folder copies a plain file of a sane size from there,
// so nobody's settings are lost; the old file stays as it was.
void AdoptOlderFile(const fs::path& folder) {
    const fs::path older = XdgBase("XDG_DATA_HOME", ".local/share") / "Pelkin" / "Hayloft" / "settings.json";
    const fs::path newer = folder / "settings.json";
    std::error_code ec;
    if (older.empty() || fs::exists(fs::symlink_status(newer, ec)) || !fs::is_regular_file(fs::symlink_status(older, ec)))
        return;
    constexpr std::uintmax_t kLargest = 1 << 20;
    if (const auto size = fs::file_size(older, ec); ec || size > kLargest) return;
    if (fs::copy_file(older, newer, fs::copy_options::skip_existing, ec))
        Log::Info("Settings moved to " + folder.string() + " (the file in " + older.parent_path().string() + " is kept)");
}

}  // namespace
#endif

std::string Settings::DefaultFolder() {
#if defined(__linux__) && !defined(__ANDROID__)
    // Settings are configuration, so they live where the XDG rules put it.
    const fs::path base = XdgBase("XDG_CONFIG_HOME", ".config");
    if (base.empty()) {
        Log::Error("No user folder for settings: neither XDG_CONFIG_HOME nor HOME is set");
        return {};
    }
    const fs::path folder = base / "hayloft";
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        Log::Error("No user folder for settings: cannot create " + folder.string() + ": " + ec.message());
        return {};
    }
    AdoptOlderFile(folder);
    return (folder / "").string();
#else
    char* path = SDL_GetPrefPath("Pelkin", "Hayloft");
    if (!path) {
        Log::Error(std::string("No user data folder for settings: ") + SDL_GetError());
        return {};
    }
    std::string folder = path;
    SDL_free(path);
    return folder;
#endif
}

const std::string& Settings::folder() { return S().folder; }

std::string Settings::filePath() { return S().folder.empty() ? std::string() : JoinPath(S().folder, kFileName); }

namespace {

// The value of key if it is stored as a T; null when absent. A value of another kind ("loud"
// for the volume) gives null too, and says so once per key: the default then used is news.
template <class T>
const T* Stored(const std::string& key) {
    Store& s = S();
    auto it = s.values.find(key);
    if (it == s.values.end()) return nullptr;
    if (const T* v = std::get_if<T>(&it->second)) return v;
    static constexpr const char* kKinds[] = {"an integer", "a float", "a string"};
    constexpr size_t wanted = std::is_same_v<T, int> ? 0 : std::is_same_v<T, float> ? 1 : 2;
    if (s.wrongKindReported.insert(key).second)
        Log::Warning("Settings value for \"" + Log::Escape(key) + "\" is " + kKinds[it->second.index()] + ", not " + kKinds[wanted] +
                     "; using the default");
    return nullptr;
}

}  // namespace

int Settings::GetInt(const std::string& key, int defaultValue) {
    const int* v = Stored<int>(key);
    return v ? *v : defaultValue;
}

float Settings::GetFloat(const std::string& key, float defaultValue) {
    const float* v = Stored<float>(key);
    return v ? *v : defaultValue;
}

std::string Settings::GetString(const std::string& key, const std::string& defaultValue) {
    const std::string* v = Stored<std::string>(key);
    return v ? *v : defaultValue;
}

void Settings::SetInt(const std::string& key, int value) {
    if (CheckKey(key)) Put(key, value);
}

void Settings::SetFloat(const std::string& key, float value) {
    if (!CheckKey(key)) return;
    if (!std::isfinite(value)) {
        // JSON has no NaN or infinity; writing one would spoil the whole file at the next start.
        Log::Error("Settings value for \"" + key + "\" is not a finite number; not stored");
        return;
    }
    Put(key, value);
}

void Settings::SetString(const std::string& key, const std::string& value) {
    if (!CheckKey(key)) return;
    if (!IsUtf8(value)) {
        Log::Error("Settings value for \"" + key + "\" is not valid UTF-8; not stored");
        return;
    }
    Put(key, value);
}

bool Settings::HasKey(const std::string& key) { return S().values.count(key) != 0; }

void Settings::DeleteKey(const std::string& key) {
    if (S().values.erase(key)) S().unsaved = S().dirty = true;
}

void Settings::DeleteAll() {
    if (S().values.empty()) return;
    S().values.clear();
    S().unsaved = S().dirty = true;
}

bool Settings::Flush() {
    Store& s = S();
    s.dirty = false;
    if (s.folder.empty() || !s.unsaved) return true;
    std::string error;
    if (!WriteAtomically(s.folder, Serialise(s.values), error)) {
        // A warning: the game plays on with the values in memory.
        if (error != s.lastError) Log::Warning("Settings could not be saved, keeping them in memory: " + error);
        s.lastError = error;
        return false;
    }
    if (!s.lastError.empty()) Log::Info("Settings saved again to " + filePath());
    s.lastError.clear();
    s.unsaved = false;
    return true;
}

bool Settings::dirty() { return S().dirty; }

Settings::BeforeReplaceHook Settings::SetBeforeReplaceHook(BeforeReplaceHook hook) {
    BeforeReplaceHook old = std::move(S().beforeReplace);
    S().beforeReplace = std::move(hook);
    return old;
}

}  // namespace engine
