// Outside addresses in a window go to the system's browser through SDL; headless runs keep the
// opener they have. The window runs in a child process under Xvfb, with a stand-in xdg-open on
// its PATH that writes down what it was given, so no real browser ever opens.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/app/App.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "support/ChildProcess.h"

namespace hayloft::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kAddress = "https://www.libsdl.org/";

// Asks for kAddress at every touch-down, as a link on the parents' page does.
struct LinkTapper : engine::Component {
    void Update() override {
        for (const engine::Touch& t : engine::Input::touches())
            if (t.phase == engine::TouchPhase::Began) engine::Application::OpenURL(kAddress);
    }
};

void BuildBrowserFixture(engine::Scene&) {
    auto* camera = engine::GameObject::Create("Main Camera");
    camera->SetTag("MainCamera");
    camera->transform()->SetPosition({0, 0, -10});
    camera->AddComponent<engine::Camera>();
    engine::GameObject::Create("Link")->AddComponent<LinkTapper>();
}
// A game of the fixture alone.
const engine::App::Game kFixtureGame = [] {
    engine::App::Game game;
    game.scenes = {{"BrowserFixture", BuildBrowserFixture}};
    return game;
}();

fs::path TempDir(const std::string& name) {
    fs::path dir = fs::path(::testing::TempDir()) / (name + "_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// One tap, then the end.
std::string WriteReplay(const fs::path& dir) {
    fs::path file = dir / "replay.txt";
    std::ofstream(file) << "at 0.2 down 0 100 100\nat 0.3 up 0 100 100\nat 0.5 quit\n";
    return file.string();
}

// A stand-in for xdg-open in dir that writes its argument to record.
void WriteXdgOpen(const fs::path& dir, const fs::path& record) {
    fs::path script = dir / "xdg-open";
    std::ofstream(script) << "#!/bin/sh\nPATH=/usr/bin:/bin\nprintf '%s\\n' \"$1\" > '" << record.string() << ".part' && mv '"
                          << record.string() << ".part' '" << record.string() << "'\n";
    fs::permissions(script, fs::perms::owner_all);
}

std::vector<std::string> Lines(const fs::path& file) {
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}


// Runs App::Main with the arguments in HAYLOFT_BROWSER_CHILD; only used as the child of the next test.
TEST(BrowserChild, DISABLED_RunFromEnvironment) {
    std::optional<int> code = RunAppFromEnvironment("HAYLOFT_BROWSER_CHILD", kFixtureGame);
    if (!code) GTEST_SKIP() << "runs only as a child process";
    EXPECT_EQ(*code, 0);
}

TEST(Browser, AWindowHandsAddressesToTheSystemBrowserThroughSdlAndSaysWhenItCannot) {
    if (Shell("command -v xvfb-run").code != 0) GTEST_SKIP() << "xvfb-run is not installed";
    const fs::path self = fs::read_symlink("/proc/self/exe");
    for (bool installed : {true, false}) {
        SCOPED_TRACE(installed ? "with xdg-open" : "without xdg-open");
        fs::path dir = TempDir("browser_window");
        fs::path bin = dir / "bin";
        fs::create_directories(bin);
        if (installed) WriteXdgOpen(bin, dir / "opened.txt");
        const std::string childArgs = "--window 320x240 --scene BrowserFixture --seed 1 --data-dir " + dir.string() +
                                      " --replay " + WriteReplay(dir);
        // Only the game sees the PATH of the stand-in; Xvfb starts from the usual one.
        ShellResult child = Shell("env -u SDL_VIDEODRIVER HAYLOFT_BROWSER_CHILD='" + childArgs + "' xvfb-run -a env PATH='" +
                             bin.string() + "' " + self.string() +
                             " --gtest_also_run_disabled_tests --gtest_filter=BrowserChild.DISABLED_RunFromEnvironment");
        ASSERT_EQ(child.code, 0) << child.output;
        ASSERT_EQ(child.output.find("[  SKIPPED ]"), std::string::npos) << child.output;
        if (installed) {
            EXPECT_NE(child.output.find(std::string("info: Handed to the browser: ") + kAddress), std::string::npos)
                << child.output;
            // xdg-open runs on its own after SDL started it.
            for (int i = 0; i < 100 && !fs::exists(dir / "opened.txt"); ++i) ::usleep(50000);
            EXPECT_EQ(Lines(dir / "opened.txt"), std::vector<std::string>{kAddress}) << "SDL ran xdg-open with it";
        } else {
            EXPECT_NE(child.output.find(std::string("error: Cannot open ") + kAddress +
                                        " in the browser: xdg-open is not installed"),
                      std::string::npos)
                << child.output;
        }
        fs::remove_all(dir);
    }
}

TEST(Browser, AHeadlessRunKeepsItsRecordingOpener) {
    fs::path dir = TempDir("browser_headless");
    std::vector<std::string> opened;
    auto previous = engine::Application::SetUrlOpener([&](const std::string& url) { opened.push_back(url); });
    engine::CommandLine options;
    options.headless = true;
    options.width = 320;
    options.height = 240;
    options.scene = "BrowserFixture";
    options.replayFile = WriteReplay(dir);
    options.dataDir = dir.string();
    engine::App::Install(kFixtureGame);
    EXPECT_EQ(engine::App::Run(options), 0);
    EXPECT_EQ(opened, std::vector<std::string>{kAddress});
    engine::Application::SetUrlOpener(std::move(previous));
    fs::remove_all(dir);
}

}  // namespace
}  // namespace hayloft::test
