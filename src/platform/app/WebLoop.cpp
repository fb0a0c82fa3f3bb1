// The browser's side of App: the page calls one frame per animation frame, since a loop that
// never returns would hang it. Built for WebAssembly only.
#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <string>

#include "platform/app/App.h"
#include "platform/app/SceneDump.h"
#include "platform/core/Time.h"

namespace engine {

namespace {

struct BrowserRun {
    App::Running* run = nullptr;
    std::chrono::steady_clock::time_point lastFrame;
};

// How long the game's last frames took, in milliseconds (the page's figures read the median).
std::array<double, 120> frameMs{};
size_t framesTimed = 0;

void Step(void* arg) {
    auto* browser = static_cast<BrowserRun*>(arg);
    // Animation frames come at the display's rate; a lower target frame rate skips some.
    if (const int fps = Time::targetFrameRate(); fps > 0) {
        const auto now = std::chrono::steady_clock::now();
        const auto budget = std::chrono::duration<double>(0.95 / fps);
        if (now - browser->lastFrame < budget) return;
        browser->lastFrame = now;
    }
    const auto start = std::chrono::steady_clock::now();
    const bool going = App::Frame(*browser->run);
    frameMs[framesTimed++ % frameMs.size()] =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (going) return;
    emscripten_cancel_main_loop();
    const int code = App::End(browser->run);
    delete browser;
    // The page shows that the game has ended rather than a still picture.
    EM_ASM({ if (Module.hayloftEnded) Module.hayloftEnded($0); }, code);
}

}  // namespace

int App::RunInBrowser(const CommandLine& options) {
    int exitCode = 0;
    Running* run = Begin(options, exitCode);
    if (!run) {
        EM_ASM({ if (Module.hayloftEnded) Module.hayloftEnded($0); }, exitCode);
        return exitCode;
    }
    auto* browser = new BrowserRun{run, {}};
    // 0: the browser's animation frames; false: main returns and the run lives on.
    emscripten_set_main_loop_arg(Step, browser, 0, false);
    return 0;
}

}  // namespace engine

// The median time the game took for one of its last frames, in milliseconds (0 before any).
extern "C" EMSCRIPTEN_KEEPALIVE double hayloft_frame_ms() {
    const size_t n = std::min(engine::framesTimed, engine::frameMs.size());
    if (n == 0) return 0;
    std::array<double, 120> sorted = engine::frameMs;
    std::nth_element(sorted.begin(), sorted.begin() + n / 2, sorted.begin() + n);
    return sorted[n / 2];
}

// The scene tree as the desktop's replay "dump" writes it, for the browser test and for looking
// into a running page (Module.hayloftDump() in the page).
extern "C" EMSCRIPTEN_KEEPALIVE const char* hayloft_dump() {
    static std::string text;
    text = engine::SceneDump::Build().dump();
    return text.c_str();
}
#endif
