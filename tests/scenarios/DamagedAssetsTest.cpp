// A damaged install, as a family's tablet might have one: the game's own binary runs a scene from
// a copy of the assets in which one entry is broken. Each case gives one message naming what is
// wrong, the run ends as asked (no crash, no hang: every run has a time limit), the memory stays
// small, and the scene holds every object it holds with sound assets.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/Application.h"
#include "shell/DumpReading.h"
#include "support/ChildProcess.h"

namespace hayloft::test {
namespace {

namespace fs = std::filesystem;

fs::path Binary() { return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "src" / "hayloft"; }

int CountObjects(const nlohmann::json& object) {
    int n = 1;
    if (object.contains("children"))
        for (const auto& child : object["children"]) n += CountObjects(child);
    return n;
}

int CountObjectsInDump(const nlohmann::json& dump) {
    int n = 0;
    for (const auto& scene : dump["scenes"])
        for (const auto& o : scene["objects"]) n += CountObjects(o);
    return n;
}

// The warnings and errors of a run.
std::vector<std::string> Problems(const std::string& output) {
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("warning: ", 0) == 0 || line.rfind("error: ", 0) == 0) lines.push_back(line);
    return lines;
}

struct SceneRun {
    ShellResult result;
    int objects = -1;
};

// Plays scene for three simulated seconds from the assets in folder, dumping it at 2.5 s.
SceneRun PlayScene(const fs::path& work, const fs::path& assets, const std::string& scene, const std::string& prefix = "") {
    std::ofstream(work / "replay.txt") << "at 2.5 dump " << (work / "dump.json").string() << "\nat 3 quit\n";
    fs::remove(work / "dump.json");
    SceneRun run;
    run.result = Shell(prefix + "env HAYLOFT_ASSETS=" + assets.string() + " timeout 120 " + Binary().string() +
                       " --headless --seed 5 --scene " + scene + " --data-dir " + (work / "data").string() + " --replay " +
                       (work / "replay.txt").string());
    std::error_code ec;
    if (fs::exists(work / "dump.json", ec)) run.objects = CountObjectsInDump(ReadJson(work / "dump.json"));
    return run;
}

std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void Write(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

// Sound recipes that ask for far more work than a sound needs, within every size limit.
std::string VoiceStorm() {
    std::string sounds;
    for (int i = 0; i < 3000; ++i) sounds += std::string(i ? "," : "") + R"({"freq": 440, "duration": 59})";
    return R"({"sounds": [)" + sounds + "]}";
}

std::string NoteStorm() {
    std::string notes;
    for (int i = 0; i < 20000; ++i) notes += "C4 ";
    return R"({"tempo": 120, "beats": 4, "tracks": [{"notes": ")" + notes + R"(", "step": 0.015625, "repeat": 256}]})";
}

// A clip that loops every millisecond and sends an event nobody receives, over and over.
std::string EventStorm(int events) {
    std::string list;
    for (int i = 0; i < events; ++i) list += std::string(i ? "," : "") + R"({"time": 0.0005, "function": "Cluck"})";
    return R"({"length": 0.001, "loop": true, "events": [)" + list + "]}";
}

struct Case {
    const char* name;
    const char* scene;
    const char* entry;  // under the assets folder
    std::function<void(const fs::path& entry)> damage;
    const char* message;  // what the one message says (after the entry's path, where it names it)
    const char* consequence = nullptr;  // a second line that follows from the first, if any
    int gone = 0;  // objects that rightly go with the broken entry
};

void Replace(const fs::path& entry) { fs::remove_all(entry); }

const Case kCases[] = {
    {"a folder in place of a picture", "Main", "art/world/tree.svg",
     [](const fs::path& e) { Replace(e), fs::create_directory(e), Write(e / "inside", "x"); }, ": is a folder"},
    {"a FIFO in place of a picture", "Main", "art/world/tree.svg",
     [](const fs::path& e) { Replace(e), mkfifo(e.c_str(), 0644); }, ": is not a regular file"},
    {"a link loop in place of a picture", "Main", "art/world/tree.svg",
     [](const fs::path& e) { Replace(e), fs::create_symlink(e.filename(), e); },
     ": cannot be opened: Too many levels of symbolic links"},
    {"/dev/zero in place of a picture", "Main", "art/world/tree.svg",
     [](const fs::path& e) { Replace(e), fs::create_symlink("/dev/zero", e); }, ": is not a regular file"},
    {"a truncated picture", "Main", "art/world/tree.svg",
     [](const fs::path& e) {
         std::string text = Read(e);
         Write(e, text.substr(0, text.size() / 2));
     },
     ": it ends before its closing </svg> (a damaged copy?)"},
    {"a picture declaring 20000x20000", "Main", "art/world/tree.svg",
     [](const fs::path& e) {
         std::string text = Read(e);
         const size_t tag = text.find("<svg");
         const size_t end = text.find('>', tag);
         Write(e, text.substr(0, tag) + R"(<svg xmlns="http://www.w3.org/2000/svg" width="20000" height="20000" viewBox="0 0 120 120">)" +
                      text.substr(end + 1));
     },
     ": it declares 20000x20000 pixels, more than 8192 on a side"},
    {"a file of 100 MB in place of a picture", "Main", "art/world/tree.svg",
     [](const fs::path& e) { Replace(e), fs::resize_file((Write(e, ""), e), 100u << 20); },
     ": is too large (104857600 bytes, at most 4194304)"},
    {"a folder in place of a sound recipe", "Disco", "audio/pop.json",
     [](const fs::path& e) { Replace(e), fs::create_directory(e); }, "Audio clip pop unreadable: "},
    {"a FIFO in place of a sound recipe", "Disco", "audio/pop.json",
     [](const fs::path& e) { Replace(e), mkfifo(e.c_str(), 0644); }, "Audio clip pop unreadable: "},
    {"a recipe of 3000 voices of 59 s", "Disco", "audio/pop.json", [](const fs::path& e) { Write(e, VoiceStorm()); },
     "Audio recipe pop: its notes sound 177150 seconds summed, more than 1000: too much to render"},
    {"a recipe of 20000 notes repeated 256 times", "Disco", "audio/pop.json", [](const fs::path& e) { Write(e, NoteStorm()); },
     "Audio recipe pop: the recipe plays more than 4096 notes (repeats counted)"},
    {"a FIFO in place of an animation clip", "ChickenCoop", "anim/chicken_idle.json",
     [](const fs::path& e) { Replace(e), mkfifo(e.c_str(), 0644); }, " unreadable: it is not a regular file"},
    {"an animation clip of 100000 events", "ChickenCoop", "anim/chicken_idle.json",
     [](const fs::path& e) { Write(e, EventStorm(100000)); }, " unreadable: it is too large ("},
    {"an animation clip of 300 events", "ChickenCoop", "anim/chicken_idle.json",
     [](const fs::path& e) { Write(e, EventStorm(300)); }, " is malformed: more than 256 events"},
    {"a clip of 200 unreceived events on a 1 ms loop", "ChickenCoop", "anim/chicken_idle.json",
     [](const fs::path& e) { Write(e, EventStorm(200)); },
     "Animation clip chicken_idle: event Cluck has no receiver (said once)"},
    {"a FIFO in place of a language's catalogue", "Main", "locale/sv.mo",
     [](const fs::path& e) { Replace(e), mkfifo(e.c_str(), 0644); },
     "Catalogue unreadable, skipped: sv.mo: is not a regular file"},
};

TEST(DamagedAssets, EachGivesOneMessageAndTheRestOfTheSceneLoads) {
    if (!fs::exists(Binary())) GTEST_SKIP() << "no hayloft binary at " << Binary();
    const fs::path work = TempDir("damaged_assets");
    const fs::path source = fs::path(engine::Application::assetPath());  // the build's, catalogues and cut faces included
    ASSERT_TRUE(fs::is_directory(source)) << source;

    std::map<std::string, int> whole;  // objects of each scene with sound assets
    for (const char* scene : {"Main", "Disco", "ChickenCoop"}) {
        SceneRun run = PlayScene(work, source, scene);
        ASSERT_EQ(run.result.code, 0) << run.result.output;
        ASSERT_EQ(Problems(run.result.output), std::vector<std::string>{}) << scene;
        whole[scene] = run.objects;
    }

    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const fs::path assets = work / "assets";
        fs::remove_all(assets);
        fs::copy(source, assets, fs::copy_options::recursive);
        c.damage(assets / c.entry);

        SceneRun run = PlayScene(work, assets, c.scene);

        EXPECT_EQ(run.result.code, 0) << run.result.output;
        std::vector<std::string> problems = Problems(run.result.output);
        if (c.consequence) {
            EXPECT_EQ(std::count(problems.begin(), problems.end(), c.consequence), 1) << run.result.output;
            std::erase(problems, c.consequence);
        }
        ASSERT_EQ(problems.size(), 1u) << run.result.output.substr(0, 4000);
        EXPECT_NE(problems[0].find(c.message), std::string::npos) << problems[0];
        if (std::string(c.message).rfind(": ", 0) == 0) {
            EXPECT_NE(problems[0].find((assets / c.entry).string()), std::string::npos) << "names the file: " << problems[0];
        }
        EXPECT_EQ(run.objects, whole[c.scene] - c.gone) << "the rest of the scene is there";
    }

    // The runs, all of them, stayed far below what the damage used to cost (gigabytes).
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    EXPECT_LT(usage.ru_maxrss, 1024 * 1024) << "kilobytes at the largest run";
    fs::remove_all(work);
}

// Root reads every file whatever its mode; the game then runs as nobody.
TEST(DamagedAssets, AnUnreadableArtFolderGivesOneMessagePerPictureAndTheSceneGoesOn) {
    if (!fs::exists(Binary())) GTEST_SKIP() << "no hayloft binary at " << Binary();
    std::string prefix;
    if (geteuid() == 0) {
        if (Shell("command -v setpriv").code != 0) GTEST_SKIP() << "running as root without setpriv";
        prefix = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
    }
    const fs::path work = TempDir("unreadable_art");
    const fs::path source = fs::path(engine::Application::assetPath());  // the build's, catalogues and cut faces included
    const fs::path assets = work / "assets";
    fs::copy(source, assets, fs::copy_options::recursive);
    fs::permissions(work, fs::perms::all);
    fs::create_directories(work / "data");
    fs::permissions(work / "data", fs::perms::all);

    // The world's art folder is unreadable: its pictures fail, each said once, and the world's
    // objects are all there.
    size_t worldPictures = 0;
    for (const auto& e : fs::directory_iterator(assets / "art" / "world")) worldPictures += e.path().extension() == ".svg";
    fs::permissions(assets / "art" / "world", fs::perms::none);
    SceneRun run = PlayScene(work, assets, "Main", prefix);
    fs::permissions(assets / "art" / "world", fs::perms::owner_all);
    EXPECT_EQ(run.result.code, 0) << run.result.output;
    SceneRun readable = PlayScene(work, assets, "Main", prefix);
    const std::vector<std::string> problems = Problems(run.result.output);
    EXPECT_GE(problems.size(), 1u);
    EXPECT_LE(problems.size(), worldPictures) << "at most one message per picture";
    for (const std::string& p : problems) EXPECT_NE(p.find(": cannot be opened: Permission denied"), std::string::npos) << p;
    EXPECT_EQ(run.objects, readable.objects) << "the rest of the world is there";
    fs::remove_all(work);
}

}  // namespace
}  // namespace hayloft::test
