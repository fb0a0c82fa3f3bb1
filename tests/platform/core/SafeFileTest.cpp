/*
 * Runs a table of file system entries through SafeFile: plain files, links, a missing name, a
 * folder, special files and one file over the size cap. Each row creates its entry, then Read and
 * Check must both give the row's reason, where an empty one means success. IsMissing must accept
 * just the reason for a missing file.
 */
#include "platform/core/SafeFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "platform/services/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using engine::SafeFile;

TEST(SafeFile, ReadsOnlyARegularFileWithinItsCapAndSaysWhyOtherwise) {
    hayloft::test::TempFolder dir;
    struct Case {
        const char* name;
        std::function<void(const std::string& path)> make;
        const char* reason;  // empty: read
    };
    // Two rows would hang a careless reader: opening a FIFO for reading normally blocks until a
    // writer comes, and /dev/zero has no end.
    const Case cases[] = {
        {"a regular file", [&](const std::string& p) { dir.Write(fs::path(p).filename(), "<svg/>"); }, ""},
        {"a link to a regular file",
         [&](const std::string& p) {
             dir.Write("target", "<svg/>");
             fs::create_symlink(dir / "target", p);
         },
         ""},
        {"nothing", [](const std::string&) {}, "does not exist"},
        {"a dangling link", [&](const std::string& p) { fs::create_symlink(dir / "gone", p); }, "does not exist"},
        {"a folder", [](const std::string& p) { fs::create_directory(p); }, "is a folder"},
        {"a FIFO with no writer", [](const std::string& p) { mkfifo(p.c_str(), 0644); }, "is not a regular file"},
        {"/dev/zero", [](const std::string& p) { fs::create_symlink("/dev/zero", p); }, "is not a regular file"},
        {"a link loop", [](const std::string& p) { fs::create_symlink(fs::path(p).filename(), p); },
         "cannot be opened: Too many levels of symbolic links"},
        {"one byte over the cap", [&](const std::string& p) { dir.Write(fs::path(p).filename(), std::string(65, 'x')); },
         "is too large (65 bytes, at most 64)"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The counter gives each row its own path, since all rows share one folder.
        const std::string path = dir / ("entry" + std::to_string(n++));
        c.make(path);
        // Starts non-empty to show that a refused read clears the text instead of leaving the old
        // content.
        std::string text = "stale";
        EXPECT_EQ(SafeFile::Read(path, 64, text), c.reason);
        EXPECT_EQ(text, *c.reason ? "" : "<svg/>");
        EXPECT_EQ(SafeFile::Check(path, 64), c.reason);
        EXPECT_EQ(SafeFile::IsMissing(c.reason), std::string(c.reason) == "does not exist");
    }
}

}  // namespace
