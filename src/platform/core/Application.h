#pragma once
// The application as the platform sees it: pause, resume and focus, quit, outside addresses.
#include <functional>
#include <string>
#include <string_view>

#include "platform/core/Event.h"

namespace engine {

class Application {
public:
    // Raised with true when the app is paused (sent to the background) and false on resume.
    static Event<bool>& OnPause();
    static Event<bool>& OnFocus();
    static bool isPaused();

    static void Quit();
    static bool quitRequested();
    // Whether the game offers grown-ups a way to end it from inside (the parents' page); off in
    // kiosk runs, where only the system may end it. On by default.
    static void SetQuitOffered(bool offered);
    static bool quitOffered();

    // Opens an http or https address in the system browser. Anything else is refused with the
    // warning "Refusing to open address: " plus the address. Returns whether it was handed on.
    static bool OpenURL(std::string_view url);
    // Where OpenURL hands addresses that passed the check: App sets the system browser's opener
    // while a window is open; without an opener an address is only logged ("Open address: ").
    // Returns the previous opener.
    using UrlOpener = std::function<void(const std::string&)>;
    static UrlOpener SetUrlOpener(UrlOpener opener);
    static bool IsOpenableUrl(std::string_view url);

    // The folder of assets/: HAYLOFT_ASSETS in the environment, else share/hayloft beside the
    // executable's bin/ folder (the build tree has the same layout).
    static std::string assetPath();
};

}  // namespace engine
