/*
 * Checks a key and value store kept in memory and saved as settings.json, mostly by what it leaves
 * on disk and in the log. A typical test opens a folder, sets values, flushes or steps a frame,
 * then opens the folder again so that the values have to come from the file. Crashes, restarts and
 * a second instance are played out in forked child processes, whose exit status carries the result
 * back. The store is one per process, so the fixture closes it after each test, and tests with a
 * folder of their own close it before that folder goes away. The last group redirects the user's
 * configuration folders through the environment.
 */
#include "platform/services/Settings.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cfloat>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>

#include <nlohmann/json.hpp>

#include "platform/services/TempFolder.h"
#include "support/Harness.h"

using engine::LogLevel;
using engine::Settings;
namespace fs = std::filesystem;

namespace {

// Start of the warning for a file that is given up as a whole; the reason follows it directly.
constexpr const char* kUnreadable = "Settings file unreadable, starting with defaults: ";

class SettingsTest : public ::testing::Test {
protected:
    // The hook goes first because opening another folder saves pending changes, and that save
    // could run a hook left by the test. All this happens before the members are destroyed, so a
    // last write still finds its folder.
    void TearDown() override {
        Settings::SetBeforeReplaceHook(nullptr);
        Settings::Open("");  // back to memory only, so later tests write nowhere
    }
    // Searching backwards from position 0 can match only at the start, so this counts lines
    // beginning with the prefix. An empty prefix counts all warnings.
    int Warnings(const std::string& prefix) const {
        int n = 0;
        for (auto& l : h.logs()) n += l.level == LogLevel::Warning && l.text.rfind(prefix, 0) == 0;
        return n;
    }
    int Errors() const {
        int n = 0;
        for (auto& l : h.logs()) n += l.level == LogLevel::Error;
        return n;
    }
    // Parses the file itself, past the store, so a test sees what was really written. A missing or
    // damaged file makes the parse throw and the test fail.
    nlohmann::json FileJson() const { return nlohmann::json::parse(dir.Read("settings.json")); }

    hayloft::test::Harness h;
    hayloft::test::TempFolder dir;
};

// Runs body in a child process and returns its wait status; the child never returns to the tests.
int InChild(const std::function<int()>& body) {
    // The child starts with a copy of this process's memory, including an open store and the
    // captured log. What it changes there is not seen by the parent; only files and the exit
    // status come back.
    pid_t pid = fork();
    // _exit runs no destructors and no exit handlers, so the child cannot delete the temporary
    // folders that the parent still uses. Only the low eight bits of the result survive.
    if (pid == 0) _exit(body());
    // This is the raw status from waitpid: callers use the W macros to tell an exit code from a
    // death by signal.
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

// Comparing bits tells -0.0f from 0.0f, which == holds equal.
uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }

// The index with an f in front: 3 gives "f3".
std::string FloatKey(size_t i) {
    std::string key = std::to_string(i);
    key.insert(key.begin(), 'f');
    return key;
}

// Values that a careless trip through text would change: fractions with no exact binary form,
// negative zero, the smallest and largest magnitudes, and whole numbers that could come back as
// integers. 16777217 is 2^24 + 1 and is already rounded to 16777216 as a float.
const float kFloats[] = {0.1f, 1.0f, 0.0f, -0.0f, 1.0f / 3.0f, -123456.789f, 1e-45f /* denormal */, FLT_MIN,
                         FLT_MAX, -FLT_MAX, 16777217.0f, 0.5f};

TEST_F(SettingsTest, SurviveARestartOfTheProcess) {
    // The writing process ends with _exit: nothing but what Flush put on disk can survive it.
    int status = InChild([&] {
        Settings::Open(dir.path());
        Settings::SetInt("timesplayed_Chicken", 3);
        Settings::SetInt("min", std::numeric_limits<int>::min());
        Settings::SetInt("max", std::numeric_limits<int>::max());
        for (size_t i = 0; i < std::size(kFloats); ++i) Settings::SetFloat(FloatKey(i), kFloats[i]);
        Settings::SetString("played_games", "Chicken,Disco");
        // Quotes, a line break and a backslash need escaping in JSON, while the letters outside
        // ASCII must come through as UTF-8.
        Settings::SetString("text", "Hönan \"Greta\" 🐔\nnew line\\");
        // The empty string is a key like any other.
        Settings::SetString("", "empty key");
        return Settings::Flush() ? 0 : 1;
    });
    // Without a successful write in the child the comparisons below would mean nothing, so the
    // test stops here.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    // The parent has set none of these values itself, so whatever it reads now came from the file.
    Settings::Open(dir.path());
    EXPECT_EQ(Warnings(""), 0);
    EXPECT_EQ(Settings::GetInt("timesplayed_Chicken"), 3);
    EXPECT_EQ(Settings::GetInt("min"), std::numeric_limits<int>::min());
    EXPECT_EQ(Settings::GetInt("max"), std::numeric_limits<int>::max());
    for (size_t i = 0; i < std::size(kFloats); ++i) {
        const std::string key = FloatKey(i);
        // Exact, to the bit, and still a float (1.0 must not come back as an integer).
        EXPECT_EQ(Bits(Settings::GetFloat(key, 42.0f)), Bits(kFloats[i])) << key << " = " << kFloats[i];
    }
    EXPECT_EQ(Settings::GetString("played_games"), "Chicken,Disco");
    EXPECT_EQ(Settings::GetString("text"), "Hönan \"Greta\" 🐔\nnew line\\");
    EXPECT_EQ(Settings::GetString(""), "empty key");
    // Loading values is not a change, so nothing is waiting to be written.
    EXPECT_FALSE(Settings::dirty());
}

TEST_F(SettingsTest, KindsStayApartAndMismatchesGiveTheDefault) {
    Settings::Open(dir.path());
    Settings::SetInt("int", 1);
    Settings::SetFloat("float", 1.0f);
    Settings::SetString("string", "1");
    // The first pass ends by writing and reopening, so the second repeats the same reads on loaded
    // values. The second pass reopens as well, which starts a third round of reports for the
    // checks after the loop.
    for (int pass = 0; pass < 2; ++pass) {  // in memory, then read back from the file
        SCOPED_TRACE(pass == 0 ? "in memory" : "reloaded");
        // An integer is not converted to a float, even where the value would fit exactly.
        EXPECT_EQ(Settings::GetFloat("int", 7.5f), 7.5f);
        EXPECT_EQ(Settings::GetString("int", "d"), "d");
        EXPECT_EQ(Settings::GetInt("float", 9), 9);
        EXPECT_EQ(Settings::GetInt("string", 9), 9);
        EXPECT_EQ(Settings::GetInt("int", 9), 1);
        EXPECT_EQ(Settings::GetFloat("float", 9), 1.0f);
        EXPECT_TRUE(Settings::HasKey("string"));
        EXPECT_EQ(Settings::GetInt("absent", -4), -4);
        // In the second pass nothing has changed since the file was loaded; a flush with nothing
        // to do also returns true.
        ASSERT_TRUE(Settings::Flush());
        Settings::Open(dir.path());
    }
    // A new kind replaces the old one.
    Settings::SetString("int", "now text");
    // This is the seventh warning: the key now holds text, and the last opening has not reported
    // it yet.
    EXPECT_EQ(Settings::GetInt("int", 5), 5);
    Settings::DeleteKey("int");
    EXPECT_FALSE(Settings::HasKey("int"));
    Settings::DeleteAll();
    EXPECT_FALSE(Settings::HasKey("float"));
    ASSERT_TRUE(Settings::Flush());
    // Deleting everything leaves a file holding an empty object, not a missing file.
    EXPECT_EQ(FileJson(), nlohmann::json::object());
    // Each mismatched key is news once per opening: three keys in two openings, and the key that
    // became a string, read as an integer after the last one.
    EXPECT_EQ(Errors(), 0);
    // Three keys are read as the wrong kind in each of two passes, which makes 6, and the read
    // after the loop adds 1.
    EXPECT_EQ(Warnings("Settings value for "), 7);
    // Each pass reads this key first as a float and then as a string. Only the first mismatch is
    // logged, so the message names the float.
    EXPECT_EQ(h.CountLogs("Settings value for \"int\" is an integer, not a float; using the default"), 2);
    EXPECT_EQ(h.CountLogs("Settings value for \"int\" is a string, not an integer; using the default"), 1);
    EXPECT_EQ(h.CountLogs("Settings value for \"string\" is a string, not an integer; using the default"), 2);
}

TEST_F(SettingsTest, TextFromABadFileIsEscapedInTheLog) {
    struct Case {
        const char* file;
        const char* shown;  // in the warning
    } cases[] = {
        {"{\"played_games\": \"\xff\xfe\"}", "\\xFF"},
        {"{\"\\u0007bell\\nline\": true}", "\"\\x07bell\\x0Aline\" holds a boolean"},
        {"{\"\xc3\xa9t\xe9\": 1}", "\xc3\xa9t\\xE9"},  // the good letter stays
    };
    // The first and third files are invalid UTF-8. The second is valid JSON whose key turns into a
    // bell and a line break once parsed, so escaping has to cover parsed keys as well as raw
    // bytes.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        hayloft::test::TempFolder folder;
        folder.Write("settings.json", c.file);
        h.ClearLogs();
        Settings::Open(folder.path());
        ASSERT_EQ(h.logs().size(), 1u);
        const std::string& text = h.logs()[0].text;
        EXPECT_NE(text.find(c.shown), std::string::npos) << text;
        // Escaping the message again must change nothing. That holds only if no raw byte is left
        // and the backslashes already written are not escaped a second time.
        EXPECT_EQ(engine::Log::Escape(text), text) << "nothing raw is left to escape";
        // Closes the store while its folder still exists; the folder is destroyed at the end of
        // this pass.
        Settings::Open("");
    }
}

TEST_F(SettingsTest, AStoredValueOfTheWrongKindIsReportedOnce) {
    dir.Write("settings.json", R"({"sound_volume": "loud", "timesplayed_Disco": 2})");
    Settings::Open(dir.path());
    // Which kind a key should have is known only when it is read, so loading has nothing to report
    // yet.
    EXPECT_EQ(h.logs().size(), 0u) << "a string is a value the file may hold";
    // Three reads return the default each time, but the log below holds a single line.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Settings::GetFloat("sound_volume", 1), 1.0f);
    EXPECT_EQ(Settings::GetInt("timesplayed_Disco"), 2);
    ASSERT_EQ(h.logs().size(), 1u);
    EXPECT_EQ(h.logs()[0].level, LogLevel::Warning);
    EXPECT_EQ(h.logs()[0].text, "Settings value for \"sound_volume\" is a string, not a float; using the default");
}

// One way to damage the store. The damage is a function and not a text because one case puts a
// directory where the file belongs.
struct BadFile {
    const char* name;
    std::function<void(const hayloft::test::TempFolder&)> make;
    const char* reason;  // the warning's reason starts with this
};

TEST_F(SettingsTest, ACorruptFileGivesDefaultsAWarningAndTheBadCopy) {
    // Builds a writer for a given content. The inner function keeps its own copy of the text,
    // which has to outlive this call.
    auto file = [](std::string text) { return [text](const hayloft::test::TempFolder& d) { d.Write("settings.json", text); }; };
    // 1e999 overflows a double, so parsing fails and the whole file is lost. Compare 1e39 in a
    // later test, which fits a double but not a float and costs only its own key.
    const BadFile cases[] = {
        {"not JSON", file("sound_volume=1"), "not valid JSON: "},
        {"truncated", file("{\"sound_volume\": 1.0, \"played_ga"), "not valid JSON: "},
        {"empty", file(""), "not valid JSON: "},
        {"binary zeros", file(std::string(64, '\0')), "not valid JSON: "},
        {"invalid UTF-8", file("{\"played_games\": \"\xff\xfe\"}"), "not valid JSON: "},
        {"not an object", file("[1, 2, 3]"), "expected a JSON object, found array"},
        {"a number beyond even a double", file("{\"sound_volume\": 1e999}"), "number overflow parsing '1e999'"},
        {"a directory in its place",
         [](const hayloft::test::TempFolder& d) {
             // With a file inside, the check further down can tell that the directory was moved
             // with its contents and not replaced.
             fs::create_directory(d / "settings.json");
             d.Write("settings.json/inside", "x");
         },
         "settings.json is not a regular file"},
    };
    for (const BadFile& c : cases) {
        SCOPED_TRACE(c.name);
        hayloft::test::TempFolder folder;
        c.make(folder);
        // Noted before Open, which moves the damaged entry to another name.
        const bool isDir = fs::is_directory(folder / "settings.json");
        const std::string original = isDir ? "" : folder.Read("settings.json");
        h.ClearLogs();

        Settings::Open(folder.path());

        ASSERT_EQ(Warnings(kUnreadable), 1);
        std::string warning;
        for (auto& l : h.logs())
            if (l.level == LogLevel::Warning) warning = l.text;
        // Compares only the start, since the parser's own message follows the reason.
        EXPECT_EQ(warning.rfind(std::string(kUnreadable) + c.reason, 0), 0u) << warning;
        EXPECT_EQ(Errors(), 0);
        // The truncated file holds a complete sound_volume before the break. Values read before
        // the error must not be kept.
        EXPECT_FALSE(Settings::HasKey("sound_volume"));
        EXPECT_FALSE(Settings::HasKey("a"));
        EXPECT_EQ(Settings::GetFloat("sound_volume", 1.0f), 1.0f);
        // The damaged file is kept aside, unchanged, for whoever wants to look at it.
        EXPECT_FALSE(folder.Exists("settings.json"));
        // The checks below need the copy, so the test stops if it is absent.
        ASSERT_TRUE(folder.Exists("settings.json.bad"));
        if (isDir) EXPECT_TRUE(folder.Exists("settings.json.bad/inside"));
        else EXPECT_EQ(folder.Read("settings.json.bad"), original);

        // The game goes on and saves normally.
        Settings::SetFloat("sound_volume", 0.0f);
        // With the damaged entry out of the way, the name is free for a normal save.
        ASSERT_TRUE(Settings::Flush());
        h.ClearLogs();
        Settings::Open(folder.path());
        // The stored 0 differs from the default of 1, so this result can only come from the new
        // file.
        EXPECT_EQ(Settings::GetFloat("sound_volume", 1.0f), 0.0f);
        EXPECT_EQ(h.logs().size(), 0u);
        Settings::Open("");
    }
}

TEST_F(SettingsTest, AValueTheStoreCannotHoldFallsBackForThatKeyAlone) {
    struct Case {
        const char* name;
        const char* value;
        const char* warning;
    };
    // The numbers lie just or well beyond what the store can hold: 2147483648 is one more than the
    // largest 32-bit int, and 1e39 is above the largest float, about 3.4e38.
    const Case cases[] = {
        {"integer too large", "2147483648", "Settings value \"bad\" is out of range for an integer; using the default"},
        {"integer too small", "-3000000000", "Settings value \"bad\" is out of range for an integer; using the default"},
        {"float too large", "1e39", "Settings value \"bad\" is out of range for a float; using the default"},
        {"a boolean", "true", "Settings value \"bad\" holds a boolean, not an integer, float or string; using the default"},
        {"a null", "null", "Settings value \"bad\" holds a null, not an integer, float or string; using the default"},
        {"an object", "{\"b\": 1}", "Settings value \"bad\" holds an object, not an integer, float or string; using the default"},
        {"an array", "[1]", "Settings value \"bad\" holds an array, not an integer, float or string; using the default"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hayloft::test::TempFolder folder;
        // The bad value stands between good ones, so keys before and after it must both survive.
        const std::string text = std::string(R"({"sound_volume": 0.0, "bad": )") + c.value +
                                 R"(, "language": "sv", "timesplayed_ChickenCoop": 7, "f": 0.1})";
        folder.Write("settings.json", text);
        h.ClearLogs();

        Settings::Open(folder.path());

        // One line for the one key, already at opening, before anything asks for it.
        ASSERT_EQ(h.logs().size(), 1u);
        EXPECT_EQ(h.logs()[0].level, LogLevel::Warning);
        EXPECT_EQ(h.logs()[0].text, c.warning);
        // The key counts as absent, so a read with any kind gets the caller's default.
        EXPECT_FALSE(Settings::HasKey("bad"));
        EXPECT_EQ(Settings::GetInt("bad", 5), 5);
        // Sound and language stay as the family chose; the counters too.
        EXPECT_EQ(Settings::GetFloat("sound_volume", 1), 0.0f);
        EXPECT_EQ(Settings::GetString("language"), "sv");
        EXPECT_EQ(Settings::GetInt("timesplayed_ChickenCoop"), 7);
        EXPECT_EQ(Bits(Settings::GetFloat("f")), Bits(0.1f));
        // The file still has its old bytes, bad value included: dropping a key while loading does
        // not count as a change to save.
        EXPECT_EQ(folder.Read("settings.json"), text) << "nothing is written until something changes";
        EXPECT_FALSE(folder.Exists("settings.json.bad"));
        Settings::Open("");
    }
}

TEST_F(SettingsTest, MovingABadFileAsideNeverRemovesWhatHasTheName) {
    hayloft::test::TempFolder folder;
    // Two names are taken, one by a directory and one by a file: settings.json.bad and
    // settings.json.bad.1. The first free one is therefore settings.json.bad.2.
    fs::create_directory(folder / "settings.json.bad");
    folder.Write("settings.json.bad/photo.jpg", "someone's file");
    folder.Write("settings.json.bad.1", "an older bad copy");
    folder.Write("settings.json", "{oops");
    h.ClearLogs();

    Settings::Open(folder.path());

    EXPECT_EQ(Warnings(kUnreadable), 1);
    EXPECT_EQ(Errors(), 0);
    EXPECT_EQ(folder.Read("settings.json.bad/photo.jpg"), "someone's file");
    EXPECT_EQ(folder.Read("settings.json.bad.1"), "an older bad copy");
    EXPECT_EQ(folder.Read("settings.json.bad.2"), "{oops");
    EXPECT_FALSE(folder.Exists("settings.json"));

    // The next damaged file takes the next free name.
    folder.Write("settings.json", "[]");
    // Valid JSON, but an array and not an object, so it is moved aside just like a syntax error.
    Settings::Open(folder.path());
    EXPECT_EQ(folder.Read("settings.json.bad.3"), "[]");
    EXPECT_EQ(folder.Read("settings.json.bad.2"), "{oops");
    Settings::Open("");
}

TEST_F(SettingsTest, TheTemporaryFileIsNeverWrittenThroughALink) {
    hayloft::test::TempFolder outside;
    outside.Write("kept.txt", "not the game's");
    // The two ways a followed link does harm: a link to nothing would create absent.txt, and a
    // link to a file would overwrite kept.txt.
    for (const char* target : {"absent.txt", "kept.txt"}) {
        SCOPED_TRACE(std::string("settings.json.tmp links to ") + target);
        hayloft::test::TempFolder folder;
        Settings::Open(folder.path());
        // Opening clears a leftover settings.json.tmp, so the link has to be made after Open to be
        // in the way when Flush writes.
        fs::create_symlink(outside / target, folder / "settings.json.tmp");  // planted after the start
        Settings::SetInt("timesplayed_Disco", 3);
        ASSERT_TRUE(Settings::Flush());

        EXPECT_FALSE(outside.Exists("absent.txt"));
        EXPECT_EQ(outside.Read("kept.txt"), "not the game's");
        // symlink_status looks at the entry itself. A plain status would follow a link and could
        // call it a regular file.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(folder / "settings.json")));
        EXPECT_FALSE(fs::exists(fs::symlink_status(folder / "settings.json.tmp")));
        // Closing first makes the next Open load the value from disk.
        Settings::Open("");
        Settings::Open(folder.path());
        EXPECT_EQ(Settings::GetInt("timesplayed_Disco"), 3);
        Settings::Open("");
    }
}

TEST_F(SettingsTest, ASecondProcessOnTheSameFolderIsRefusedUntilTheFirstLetsGo) {
    ASSERT_TRUE(Settings::Open(dir.path()));
    Settings::SetInt("timesplayed_House", 2);
    ASSERT_TRUE(Settings::Flush());
    // Packs the outcome into an exit code: 1 for refused, 10 plus the stored count for opened, so
    // a count of 2 gives 12, and -1 if the child did not exit normally.
    auto openInChild = [&] {
        int status = InChild([&] {
            const bool opened = Settings::Open(dir.path());
            return opened ? 10 + Settings::GetInt("timesplayed_House") : 1;
        });
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    h.ClearLogs();
    EXPECT_EQ(openInChild(), 1) << "refused while this process holds the folder";
    // The refused attempt has not disturbed the values held here.
    EXPECT_EQ(Settings::GetInt("timesplayed_House"), 2);

    // Opening the empty path releases the folder, which the child can then take.
    Settings::Open("");
    EXPECT_EQ(openInChild(), 12) << "free once this process let go";
    // A process that died without letting go (kill -9) does not hold it either.
    EXPECT_EQ(InChild([&] {
                  Settings::Open(dir.path());
                  // SIGKILL cannot be caught, so the child gets no chance to release anything; the
                  // folder must become free by the death of the process alone.
                  raise(SIGKILL);
                  return 0;
              }) & 0x7f,
              SIGKILL);
    // The low seven bits of the status checked above are the signal that ended the child. Now
    // another child gets the folder at once.
    EXPECT_EQ(openInChild(), 12);
    EXPECT_TRUE(Settings::Open(dir.path()));
    // The refusal was logged in the child's copy of the harness, so it does not show up in this
    // log.
    EXPECT_EQ(h.logs().size(), 0u);
}

TEST_F(SettingsTest, AProcessKilledBetweenWritingTheTemporaryFileAndRenamingItLeavesTheOldStoreIntact) {
    // Covers both states the temporary file can be in when the process dies: complete, and cut to
    // half its size.
    for (bool partial : {false, true}) {
        SCOPED_TRACE(partial ? "temporary file half written" : "temporary file complete");
        hayloft::test::TempFolder folder;
        Settings::Open(folder.path());
        Settings::SetInt("timesplayed_Sheep", 1);
        Settings::SetString("played_games", "Sheep");
        ASSERT_TRUE(Settings::Flush());
        // The exact bytes of the old store, to compare with after the crash.
        const std::string before = folder.Read("settings.json");

        int status = InChild([&] {
            // The hook gets the path of the temporary file once it is written and before it takes
            // the real name. Killing the process here freezes the save between those two steps.
            Settings::SetBeforeReplaceHook([partial](const std::string& tmp) {
                if (partial) fs::resize_file(tmp, fs::file_size(tmp) / 2);
                raise(SIGKILL);
            });
            // No Open is needed: the child inherits the open store from the parent by fork.
            Settings::SetInt("timesplayed_Sheep", 2);
            Settings::SetString("played_games", "Sheep,Garage");
            Settings::Flush();
            // Reached only if the hook did not run, and then the check on the status below shows
            // an exit code and not a signal.
            return 3;  // the hook never returns
        });
        // A normal exit would mean that the crash never took place, and the checks after it would
        // prove nothing.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
        EXPECT_TRUE(folder.Exists("settings.json.tmp"));  // the child did die at the hook
        // The real name still refers to the old file, since new content arrives only by the
        // rename.
        EXPECT_EQ(folder.Read("settings.json"), before);

        h.ClearLogs();
        // The parent still has the old values in memory. Closing and opening again makes it read
        // them from the disk the child left behind.
        Settings::Open("");
        Settings::Open(folder.path());
        // Opening neither complains about the leftover nor uses it. The text after << is evaluated
        // only if the check fails, so front() is not called on an empty log.
        EXPECT_EQ(h.logs().size(), 0u) << h.logs().front().text;
        EXPECT_EQ(Settings::GetInt("timesplayed_Sheep"), 1);
        EXPECT_EQ(Settings::GetString("played_games"), "Sheep");
        // Opening has removed the leftover file.
        EXPECT_FALSE(folder.Exists("settings.json.tmp"));

        // The stale temporary file did not get in the way of the next save.
        Settings::SetInt("timesplayed_Sheep", 5);
        // The hook was set in the child's copy alone, so this save runs to its end.
        ASSERT_TRUE(Settings::Flush());
        Settings::Open("");
        Settings::Open(folder.path());
        EXPECT_EQ(Settings::GetInt("timesplayed_Sheep"), 5);
        Settings::Open("");
    }
}

TEST_F(SettingsTest, AnUnwritableFolderWarnsOnceAndKeepsTheValuesInMemory) {
    // A file where the folder should be: not writable even for root.
    dir.Write("blocker", "");
    // A path that leads through a regular file, so the folder cannot be created.
    const std::string folder = dir / "blocker/settings";
    // The path is not a problem yet: the warning comes with the first failed save.
    Settings::Open(folder);
    EXPECT_EQ(h.logs().size(), 0u);

    Settings::SetInt("timesplayed_Disco", 4);
    // The failure is returned to the caller, while the value stays readable below.
    EXPECT_FALSE(Settings::Flush());
    EXPECT_EQ(Warnings("Settings could not be saved, keeping them in memory: "), 1);
    EXPECT_EQ(h.logs().size(), 1u);
    EXPECT_EQ(Settings::GetInt("timesplayed_Disco"), 4);

    // Frames and further flushes neither lose the value nor flood the log.
    h.Step(5);
    EXPECT_FALSE(Settings::Flush());
    Settings::SetInt("timesplayed_Disco", 5);
    // A new value does not count as new trouble either, so the warning is not repeated.
    h.Step(5);
    EXPECT_EQ(h.logs().size(), 1u);
    EXPECT_EQ(Settings::GetInt("timesplayed_Disco"), 5);

    // Once the folder can be made, the next flush writes everything kept.
    fs::remove(dir / "blocker");
    // The failed saves left the changes pending, so this flush has something to write even though
    // nothing was set since.
    EXPECT_TRUE(Settings::Flush());
    // The recovery is logged too, so the log shows when the values reached the disk again.
    EXPECT_TRUE(h.HasLog(LogLevel::Info, "Settings saved again to " + Settings::filePath()));
    Settings::Open("");
    Settings::Open(folder);
    // The value is the later 5, not the 4 of the first failed save.
    EXPECT_EQ(Settings::GetInt("timesplayed_Disco"), 5);
}

TEST_F(SettingsTest, TheEndOfFrameWriteHappensOnlyInFramesThatChangedSomething) {
    Settings::Open(dir.path());
    h.Step(3);
    // Opening a folder and running frames without a change creates no file.
    EXPECT_FALSE(dir.Exists("settings.json"));

    Settings::SetInt("timesplayed_House", 1);
    EXPECT_FALSE(dir.Exists("settings.json"));  // not before the frame ends
    h.Step();
    ASSERT_TRUE(dir.Exists("settings.json"));
    EXPECT_EQ(FileJson()["timesplayed_House"], 1);

    // With the file gone, only a real change brings it back.
    auto quietFrames = [&](const char* what, const std::function<void()>& change) {
        SCOPED_TRACE(what);
        // With the file removed, its mere existence after three frames proves a write, even one
        // that would have the same content.
        fs::remove(dir / "settings.json");
        change();
        h.Step(3);
        EXPECT_FALSE(dir.Exists("settings.json"));
    };
    quietFrames("no change", [] {});
    // Setting the value already stored is not a change.
    quietFrames("same int", [] { Settings::SetInt("timesplayed_House", 1); });
    quietFrames("deleting an absent key", [] { Settings::DeleteKey("nothing"); });
    quietFrames("reading", [] { (void)Settings::GetInt("timesplayed_House"); });

    // From 1 to 2 is a real change, and one frame is enough to bring the file back.
    Settings::SetInt("timesplayed_House", 2);
    h.Step();
    EXPECT_EQ(FileJson()["timesplayed_House"], 2);

    // Pausing writes at once, without waiting for the end of the frame.
    Settings::SetFloat("sound_volume", 0.0f);
    // No frame is stepped between the change and this call, so the value in the file can only have
    // been written by the pause.
    h.engine().SendApplicationPause(true);
    EXPECT_EQ(FileJson()["sound_volume"], 0.0);
    EXPECT_FALSE(Settings::dirty());
}

TEST_F(SettingsTest, ValuesTheFileCannotHoldAreRefused) {
    Settings::Open(dir.path());
    Settings::SetFloat("sound_volume", 1.0f);
    Settings::SetString("played_games", "Chicken");
    struct Case {
        const char* name;
        std::function<void()> set;
        const char* error;
    };
    // Each setter is a function, so that it runs inside the loop after the log is cleared. In the
    // last row \xc3 starts a two-byte character that never ends; the message leaves out the key,
    // which could not be shown as it is.
    const Case cases[] = {
        {"NaN", [] { Settings::SetFloat("sound_volume", std::numeric_limits<float>::quiet_NaN()); },
         "Settings value for \"sound_volume\" is not a finite number; not stored"},
        {"infinity", [] { Settings::SetFloat("sound_volume", -std::numeric_limits<float>::infinity()); },
         "Settings value for \"sound_volume\" is not a finite number; not stored"},
        {"text not UTF-8", [] { Settings::SetString("played_games", "Chicken\xff"); },
         "Settings value for \"played_games\" is not valid UTF-8; not stored"},
        {"key not UTF-8", [] { Settings::SetInt("bad\xc3", 1); }, "Settings key is not valid UTF-8; not stored"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        h.ClearLogs();
        c.set();
        EXPECT_TRUE(h.HasLog(LogLevel::Error, c.error));
    }
    // A refused value leaves the earlier one in place; it neither clears the key nor stores a
    // substitute.
    EXPECT_EQ(Settings::GetFloat("sound_volume"), 1.0f);
    EXPECT_EQ(Settings::GetString("played_games"), "Chicken");
    // What was written reads back cleanly at the next start.
    ASSERT_TRUE(Settings::Flush());
    h.ClearLogs();
    // Reopening shows that no part of the refused values got into the file, as the load has
    // nothing to warn about.
    Settings::Open(dir.path());
    EXPECT_EQ(h.logs().size(), 0u);
    EXPECT_EQ(Settings::GetFloat("sound_volume"), 1.0f);
}

TEST_F(SettingsTest, BeforeOpenNothingIsWrittenAndReopeningKeepsPendingChanges) {
    // With an empty path there is no file behind the store, but setting and reading work as usual.
    Settings::Open("");
    Settings::SetInt("early", 1);
    EXPECT_EQ(Settings::GetInt("early"), 1);
    // Having no file to write counts as success.
    EXPECT_TRUE(Settings::Flush());
    EXPECT_TRUE(Settings::filePath().empty());

    // Switching folders first saves what the old one still owed.
    Settings::Open(dir.path());
    // Values set while there was no folder are not carried over into the one being opened.
    EXPECT_FALSE(Settings::HasKey("early"));
    Settings::SetInt("owed", 2);
    hayloft::test::TempFolder other;
    // There has been no flush and no frame since the change, so this call itself has to save it to
    // the first folder before it switches.
    Settings::Open(other.path());
    Settings::Open(dir.path());
    EXPECT_EQ(Settings::GetInt("owed"), 2);
}

// XDG_CONFIG_HOME and XDG_DATA_HOME point into the test's folder while a test runs.
class DefaultFolderTest : public SettingsTest {
protected:
    // Has to run before DefaultFolder is called, or the test would work on the real settings of
    // whoever runs it.
    void SetUp() override {
        SettingsTest::SetUp();
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME"}) {
            // A variable that is not set is remembered as such, apart from one set to an empty
            // text. The value is copied because the pointer from getenv may not survive the setenv
            // calls below.
            const char* value = std::getenv(name);
            saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
        setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
        setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
    }
    void TearDown() override {
        // Puts each variable back as it was: its old value, or removed if it had none. Later tests
        // in the same process share this environment.
        for (const auto& [name, value] : saved_) {
            if (value) setenv(name.c_str(), value->c_str(), 1);
            else unsetenv(name.c_str());
        }
        SettingsTest::TearDown();
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(DefaultFolderTest, IsTheUsersConfigFolderWithoutAVideoSubsystem) {
    // The call creates the folder as well as naming it, as the check for a directory below shows.
    std::string folder = Settings::DefaultFolder();
    // Compared as paths, with the trailing slash that the returned folder carries.
    EXPECT_EQ(fs::path(folder), fs::path(dir / "config/hayloft/"));
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_FALSE(fs::exists(dir / "data")) << "the old place is not made";
    Settings::Open(folder);
    Settings::SetInt("x", 1);
    EXPECT_TRUE(Settings::Flush());
    EXPECT_TRUE(dir.Exists("config/hayloft/settings.json"));
}

TEST_F(DefaultFolderTest, AnOlderFileIsCopiedOnceAndKept) {
    fs::create_directories(dir / "data/Pelkin/Hayloft");
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before DefaultFolder looks for it.
    std::ofstream(dir / "data/Pelkin/Hayloft/settings.json") << R"({"language": "sv", "played": 3})";
    // DefaultFolder brings the older file over before it returns, so Open finds it as an ordinary
    // settings.json.
    Settings::Open(Settings::DefaultFolder());
    EXPECT_EQ(Settings::GetString("language"), "sv");
    EXPECT_EQ(Settings::GetInt("played"), 3);
    Settings::SetInt("played", 4);
    ASSERT_TRUE(Settings::Flush());

    // The new file wins from now on; the old one stays as it was.
    std::ofstream(dir / "data/Pelkin/Hayloft/settings.json") << R"({"language": "en", "played": 1})";
    // A settings.json now exists in the new folder, so nothing is copied: the language stays sv
    // and the count stays 4, not the en and 1 just written to the old place.
    Settings::Open(Settings::DefaultFolder());
    EXPECT_EQ(Settings::GetString("language"), "sv");
    EXPECT_EQ(Settings::GetInt("played"), 4);
}

TEST_F(DefaultFolderTest, AnOlderLinkOrFolderIsNotAdopted) {
    fs::create_directories(dir / "data/Pelkin/Hayloft");
    std::ofstream(dir / "elsewhere.json") << R"({"language": "sv"})";
    // The link leads to a file with valid settings, so being a link is the only reason to pass it
    // over.
    fs::create_symlink(dir / "elsewhere.json", dir / "data/Pelkin/Hayloft/settings.json");
    const std::string folder = Settings::DefaultFolder();
    // symlink_status also notices a link that was itself carried over, which a plain existence
    // check would follow.
    EXPECT_FALSE(fs::exists(fs::symlink_status(fs::path(folder) / "settings.json")));
}

}  // namespace
