// The browser's side of App: the page calls one frame per animation frame, since a loop that
// never returns would hang it. Built for WebAssembly only.
#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <chrono>

#include "platform/app/App.h"
#include "platform/core/Time.h"

namespace engine {

namespace {

struct BrowserRun {
    App::Running* run = nullptr;
    std::chrono::steady_clock::time_point lastFrame;
};

void Step(void* arg) {
    auto* browser = static_cast<BrowserRun*>(arg);
    // Animation frames come at the display's rate; a lower target frame rate skips some.
    if (const int fps = Time::targetFrameRate(); fps > 0) {
        const auto now = std::chrono::steady_clock::now();
        const auto budget = std::chrono::duration<double>(0.95 / fps);
        if (now - browser->lastFrame < budget) return;
        browser->lastFrame = now;
    }
    if (App::Frame(*browser->run)) return;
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
#endif
