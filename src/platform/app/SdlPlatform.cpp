/*
 * Turns SDL's event queue into touches, pause and focus notices, resizes and quit requests for the
 * engine. PumpEvents runs the events kept from a hidden spell, then the queue, then the script,
 * and each SDL event goes through HandleEvent. A finger keeps one slot number from its down event
 * to its up event, and the mouse takes slot 0 of the same numbers. While the window is out of
 * sight, WaitWhileHidden reads the queue instead and stores the events in waiting_ for the next
 * PumpEvents.
 */
#include "platform/app/SdlPlatform.h"

#include <SDL.h>

#include "platform/audio/AudioListener.h"
#include "platform/render/Assets.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Screen.h"

namespace engine {

namespace {
constexpr int kMouseFinger = 0;
}

SdlPlatform::SdlPlatform(SDL_Window* window, RenderSystem* render) : window_(window), render_(render) {}

void SdlPlatform::PumpEvents(Engine& engine, TouchTracker& touches) {
    // Older events go first, so an up cannot overtake its down. A vector that was moved from has
    // no promised content, hence the clear.
    std::vector<SDL_Event> waited = std::move(waiting_);
    waiting_.clear();
    for (const SDL_Event& e : waited) HandleEvent(e, engine, touches);
    SDL_Event e;
    while (SDL_PollEvent(&e)) HandleEvent(e, engine, touches);
    script_.PumpEvents(engine, touches);
}

bool SdlPlatform::WindowHidden() const {
    if (!window_) return hidden_;
    return (SDL_GetWindowFlags(window_) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0;
}

void SdlPlatform::WaitWhileHidden(Engine& engine) {
    if (!hidden_) return;
    // Remembered so that sound the game had paused itself stays paused after the wait.
    const bool wasPaused = AudioListener::pause();
    AudioListener::SetPause(true);
    // The flags are asked again now and then, should a window manager show the window without
    // telling (the wait costs a wake-up a second).
    constexpr int kWakeMs = 1000;
    while (WindowHidden()) {
        SDL_Event e;
        // Nothing came within the second: go round and read the window's flags again.
        if (!SDL_WaitEventTimeout(&e, kWakeMs)) continue;
        // Stored before the tests below, so the event that ends the wait also reaches HandleEvent
        // at the next frame.
        waiting_.push_back(e);
        // Leaves with hidden_ still true; the quit itself is requested when the next PumpEvents
        // handles the stored event.
        if (e.type == SDL_QUIT || e.type == SDL_APP_TERMINATING) break;
        // Without a window, WindowHidden only returns hidden_, which does not change in this loop,
        // so the event itself has to end the wait.
        if (!window_ && e.type == SDL_WINDOWEVENT &&
            (e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
             e.window.event == SDL_WINDOWEVENT_MAXIMIZED))
            break;
    }
    AudioListener::SetPause(wasPaused);
    // Not reached by a quit while the window is still hidden: the app then stays paused. SetPaused
    // ignores a state it already has, so the stored show event does not by itself send a second
    // resume.
    if (window_ && !WindowHidden()) {
        hidden_ = false;
        SetPaused(engine, false);
    }
}

Vector2 SdlPlatform::FingerToScreen(float nx, float ny) const {
    // Finger positions are fractions of the window, y down.
    return {nx * static_cast<float>(Screen::width()), (1 - ny) * static_cast<float>(Screen::height())};
}

// With a window of 640x480 points and a screen of 1280x960 pixels both scales are 2, so the mouse
// at (100, 100) becomes (200, 760), y counted from the bottom.
Vector2 SdlPlatform::MouseToScreen(int x, int y) const {
    // Mouse positions are window points; the screen is drawable pixels (they differ on high-DPI).
    float sx = 1, sy = 1;
    if (window_) {
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        // A size of 0 would divide by zero; the scales then stay 1.
        if (w > 0 && h > 0) {
            sx = static_cast<float>(Screen::width()) / static_cast<float>(w);
            sy = static_cast<float>(Screen::height()) / static_cast<float>(h);
        }
    }
    return {static_cast<float>(x) * sx, static_cast<float>(Screen::height()) - static_cast<float>(y) * sy};
}

// The lowest number held by neither the mouse nor a finger: with slots 0 and 2 taken it returns 1.
int SdlPlatform::FreeSlot() const {
    for (int id = 0;; ++id) {
        bool used = mouseDown_ && id == kMouseFinger;
        for (const auto& [sdl, slot] : fingers_) used = used || slot == id;
        if (!used) return id;
    }
}

// Only a down event creates a slot. For a finger without one the result is -1, and the caller
// drops that move or up.
int SdlPlatform::SlotFor(int64_t finger, bool create) {
    auto it = fingers_.find(finger);
    if (it != fingers_.end()) return it->second;
    if (!create) return -1;
    int slot = FreeSlot();
    fingers_[finger] = slot;
    return slot;
}

// Passes on changes only: minimising and then going to the background sends one pause, not two.
void SdlPlatform::SetPaused(Engine& engine, bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    engine.SendApplicationPause(paused);
}

void SdlPlatform::HandleEvent(const SDL_Event& e, Engine& engine, TouchTracker& touches) {
    switch (e.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING: engine.RequestQuit(); break;
        case SDL_APP_WILLENTERBACKGROUND: SetPaused(engine, true); break;
        case SDL_APP_DIDENTERFOREGROUND: SetPaused(engine, false); break;
        case SDL_APP_LOWMEMORY: Assets::ReleaseUnused(); break;
        case SDL_RENDER_DEVICE_RESET:
            // The GPU lost its textures; the CPU pixels make them again.
            if (render_) render_->device().InvalidateTextures();
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    hidden_ = true;
                    SetPaused(engine, true);
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                    // Uncovered: the window must show its picture again, changed or not.
                    if (render_) render_->device().ShowAgain();
                    [[fallthrough]];
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    // One of these comes when the window shows again; the flags say whether it
                    // does (a window restored to maximised tells of both).
                    hidden_ = window_ ? WindowHidden() : false;
                    if (!hidden_) SetPaused(engine, false);
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_FOCUS_LOST: {
                    bool focused = e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
                    // focused_ starts out true, so a first focus gain sends nothing to the engine.
                    if (focused != focused_) {
                        focused_ = focused;
                        engine.SendApplicationFocus(focused);
                    }
                    break;
                }
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    if (render_) render_->Resize(e.window.data1, e.window.data2);
                    break;
                default: break;
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (ignoreInput_) break;
            int64_t id = static_cast<int64_t>(e.tfinger.fingerId);
            Vector2 p = FingerToScreen(e.tfinger.x, e.tfinger.y);
            if (e.type == SDL_FINGERDOWN) {
                touches.Down(SlotFor(id, true), p);
            } else if (int slot = SlotFor(id, false); slot >= 0) {
                if (e.type == SDL_FINGERMOTION) {
                    touches.Move(slot, p);
                } else {
                    touches.Up(slot, p);
                    // Frees the slot for the next finger; kept, it would push later fingers to
                    // higher numbers.
                    fingers_.erase(id);
                }
            }
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // SDL_TOUCH_MOUSEID marks mouse events that SDL makes from touches; taking them too
            // would count one finger twice.
            if (ignoreInput_ || e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            // A press refused below is dropped whole: mouseDown_ stays false, so its moves and its
            // release are skipped as well.
            if (e.type == SDL_MOUSEBUTTONDOWN && !mouseDown_) {
                // Finger 0 is taken by a real finger: the mouse waits for it.
                if (FreeSlot() != kMouseFinger) break;
                // From here FreeSlot counts 0 as taken, so a finger landing during the click gets
                // 1.
                mouseDown_ = true;
                touches.Down(kMouseFinger, MouseToScreen(e.button.x, e.button.y));
            } else if (e.type == SDL_MOUSEBUTTONUP && mouseDown_) {
                mouseDown_ = false;
                touches.Up(kMouseFinger, MouseToScreen(e.button.x, e.button.y));
            }
            break;
        case SDL_MOUSEMOTION:
            if (ignoreInput_ || e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
            touches.Move(kMouseFinger, MouseToScreen(e.motion.x, e.motion.y));
            break;
        default: break;
    }
}

}  // namespace engine
