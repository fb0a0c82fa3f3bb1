/*
 * Checks how argument lists become options, by calling CommandLine::Parse and reading either its
 * result or its error string. A good list gives an object whose window size is read through
 * targetWidth() and targetHeight(); a bad one gives an empty result and a message naming the
 * culprit. The last test pins the help text, so the replay commands listed there cannot drop out
 * unnoticed.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/app/CommandLine.h"

namespace hayloft::test {
namespace {

using engine::CommandLine;

TEST(CommandLineTest, DefaultsAndEveryOption) {
    std::string error;
    auto none = CommandLine::Parse(std::vector<std::string>{}, error);
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->headless);
    EXPECT_EQ(none->targetWidth(), 1280);
    EXPECT_EQ(none->targetHeight(), 960);
    EXPECT_FALSE(none->seed);

    // No size is given here either: headless alone switches the fallback from 1280x960 to
    // 1024x768.
    auto headless = CommandLine::Parse(std::vector<std::string>{"--headless"}, error);
    ASSERT_TRUE(headless);
    EXPECT_EQ(headless->targetWidth(), 1024);
    EXPECT_EQ(headless->targetHeight(), 768);

    // An explicit --window beats the fallback, and --fullscreen in the same list leaves it at
    // 800x600.
    auto all = CommandLine::Parse(std::vector<std::string>{"--window", "800x600", "--fullscreen", "--scene", "Main",
                                                           "--replay", "r.txt", "--seconds", "2.5", "--seed", "7",
                                                           "--data-dir", "/tmp/x", "--help"},
                                  error);
    ASSERT_TRUE(all) << error;
    EXPECT_EQ(all->targetWidth(), 800);
    EXPECT_EQ(all->targetHeight(), 600);
    EXPECT_TRUE(all->fullscreen);
    EXPECT_EQ(all->scene, "Main");
    EXPECT_EQ(all->replayFile, "r.txt");
    EXPECT_DOUBLE_EQ(all->seconds, 2.5);
    EXPECT_EQ(all->seed, 7u);
    EXPECT_EQ(all->dataDir, "/tmp/x");
    EXPECT_TRUE(all->help);
}

TEST(CommandLineTest, BadOptionsAreNamed) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // The option --headless is not swallowed as a scene name, so --scene lacks its value, whereas
    // -3 does count as a value and fails later, in the seed's own check. Messages are compared
    // whole, so rewording one in the parser means changing it here.
    const Case cases[] = {
        {{"--bogus"}, "Unknown option: --bogus"},
        {{"extra"}, "Unknown option: extra"},
        {{"--window"}, "Missing value for --window"},
        {{"--scene", "--headless"}, "Missing value for --scene"},
        {{"--window", "800"}, "Bad window size (expected WxH, e.g. 1280x960): 800"},
        {{"--window", "0x600"}, "Bad window size (expected WxH, e.g. 1280x960): 0x600"},
        {{"--seconds", "abc"}, "Bad number of seconds (expected a number above 0): abc"},
        {{"--seconds", "0"}, "Bad number of seconds (expected a number above 0): 0"},
        {{"--seed", "-3"}, "Bad seed (expected a whole number from 0): -3"},
        {{"--seed", "12x"}, "Bad seed (expected a whole number from 0): 12x"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(CommandLine::Parse(c.args, error)) << c.args[0];
        EXPECT_EQ(error, c.message);
    }
}

TEST(CommandLineTest, UsageListsTheReplayGrammar) {
    std::string usage = CommandLine::Usage();
    for (const char* line : {"--headless", "--window WxH", "--replay FILE", "at SECONDS down FINGER X Y",
                             "at SECONDS move FINGER X Y", "at SECONDS up FINGER X Y", "at SECONDS screenshot FILE",
                             "at SECONDS dump FILE", "at SECONDS quit"})
        EXPECT_NE(usage.find(line), std::string::npos) << line;
}

}  // namespace
}  // namespace hayloft::test
