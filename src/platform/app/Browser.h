#pragma once
// Browser: hands an outside address to the system's browser through SDL (SDL_OpenURL). App
// installs it as Application's opener while a window is open; headless runs keep the opener
// they have (tests record addresses, the default logs them).
#include <string>

namespace engine::Browser {

// Hands url on and logs "Handed to the browser: " + url, or the error
// "Cannot open " + url + " in the browser: " + the reason. Returns whether it was handed on.
// SDL starts the system's opener (xdg-open on Linux) and does not wait for the browser.
bool Open(const std::string& url);

}  // namespace engine::Browser
