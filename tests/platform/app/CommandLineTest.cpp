/*
 * These tests pin what the command-line parser returns for good and bad arguments, which message
 * it leaves in the error string, what the usage text contains, and how the default window shrinks
 * to fit a screen. Parsing takes a list of strings and gives back a result that tests false on
 * failure, so each test checks it before reading any field. The window test skips the parser and
 * applies the fitting function straight to the default size.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/app/CommandLine.h"
#include "platform/app/Window.h"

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
    EXPECT_FALSE(none->kiosk);
    EXPECT_FALSE(none->sizeGiven()) << "the default window may shrink to fit the screen";

    // The size was not given here, so the headless flag alone moves the default from 1280x960 to
    // 1024x768.
    auto headless = CommandLine::Parse(std::vector<std::string>{"--headless"}, error);
    ASSERT_TRUE(headless);
    EXPECT_EQ(headless->targetWidth(), 1024);
    EXPECT_EQ(headless->targetHeight(), 768);

    // All the options go into one call, so an option that swallowed its neighbour or reset an
    // earlier field would show.
    auto all = CommandLine::Parse(std::vector<std::string>{"--window", "800x600", "--fullscreen", "--scene", "Main",
                                                           "--replay", "r.txt", "--seconds", "2.5", "--seed", "7",
                                                           "--data-dir", "/tmp/x", "--kiosk", "--help"},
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
    EXPECT_TRUE(all->kiosk);
    EXPECT_TRUE(all->sizeGiven());
}

// The default window on the screens families have: it keeps 4:3 and leaves room for a title bar.
TEST(CommandLineTest, TheDefaultWindowFitsTheScreen) {
    struct Case {
        int areaW, areaH, w, h;
    } cases[] = {
        {1366, 768, 960, 720},    // the common laptop
        {1280, 800, 1002, 752},   // a 16:10 laptop
        {1366, 736, 917, 688},    // the same laptop with a panel (odd widths rounded to even)
        {1920, 1080, 1280, 960},  // big enough: never grown
        {2560, 1440, 1280, 960},
    };
    for (const Case& c : cases) {
        // FitToArea changes both numbers in place, so each case must start again from the full
        // default size.
        int w = engine::CommandLine::kWindowWidth, h = engine::CommandLine::kWindowHeight;
        engine::Window::FitToArea(w, h, c.areaW, c.areaH);
        EXPECT_LE(w, c.areaW) << c.areaW << "x" << c.areaH;
        // The 48 pixels are the height kept free: on a 768-high area at most 720 remain, and 720 *
        // 4 / 3 gives the width 960.
        EXPECT_LE(h + 48, c.areaH) << c.areaW << "x" << c.areaH;
        EXPECT_EQ(w % 2 + h % 2, 0);
        EXPECT_NEAR(static_cast<double>(w) / h, 4.0 / 3.0, 0.01);
        // Rounding to even sizes may cost a little height, hence the slack of 2.
        EXPECT_GE(h, c.h - 2) << "as big as fits, " << c.areaW << "x" << c.areaH;
    }
}

TEST(CommandLineTest, BadOptionsAreNamed) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // A following option is not taken as a value, so "--scene --headless" reports a missing value.
    // "-3" is taken as one and then refused as a seed. Trailing letters, as in "12x", spoil a
    // number that starts well.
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
        // A fresh string for each case keeps an earlier message from passing as this one's.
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
