#pragma once
// SdlPlatform: platform events from SDL in a window. Fingers become touches (ids are the lowest
// free numbers, so the first finger is 0); where there is no touch screen the left mouse button
// is finger 0 (SDL's mouse events made from touches are ignored). App pause and resume and
// minimising map to Engine::SendApplicationPause, focus to SendApplicationFocus, quitting to
// RequestQuit, and size changes go to the render system. Scripted events (replays) are delivered
// after SDL's, through script().
//
// A minimised or hidden window shows nothing: the app stops running frames and waits in
// WaitWhileHidden (sound paused) until it shows again.
#include <SDL_events.h>

#include <cstdint>
#include <map>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Headless.h"

struct SDL_Window;
union SDL_Event;

namespace engine {

class RenderSystem;

class SdlPlatform : public Platform {
public:
    // window and render may be null (tests feeding events through HandleEvent).
    SdlPlatform(SDL_Window* window, RenderSystem* render);

    void PumpEvents(Engine& engine, TouchTracker& touches) override;
    // One SDL event, as PumpEvents handles it.
    void HandleEvent(const SDL_Event& event, Engine& engine, TouchTracker& touches);

    ScriptedPlatform& script() { return script_; }
    // While set, real fingers and the mouse are ignored (a replay drives the touches).
    void SetIgnoreInput(bool ignore) { ignoreInput_ = ignore; }

    // True from the frame whose events minimised or hid the window until one shows it again.
    bool hidden() const { return hidden_; }
    // While hidden: sleeps on SDL's event queue, drawing nothing and running no frame, until
    // the window shows again or the run is asked to end. Sound is paused meanwhile. The events
    // that came are handled, in their order, at the next frame. Returns at once when not hidden.
    void WaitWhileHidden(Engine& engine);

private:
    Vector2 FingerToScreen(float nx, float ny) const;
    Vector2 MouseToScreen(int x, int y) const;
    int SlotFor(int64_t finger, bool create);
    int FreeSlot() const;
    void SetPaused(Engine& engine, bool paused);
    // Whether the window is minimised or hidden now (from SDL's flags; hidden_ without a window).
    bool WindowHidden() const;

    SDL_Window* window_;
    RenderSystem* render_;
    ScriptedPlatform script_;
    std::map<int64_t, int> fingers_;  // SDL finger id -> touch id
    bool mouseDown_ = false;
    bool ignoreInput_ = false;
    bool paused_ = false;
    bool focused_ = true;
    bool hidden_ = false;
    // Events taken from SDL's queue while waiting, for the next frame.
    std::vector<SDL_Event> waiting_;
};

}  // namespace engine
