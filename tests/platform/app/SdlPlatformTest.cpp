/*
 * Hand-made SDL events are turned into touches, pauses, focus changes and quit requests, and the
 * results are read back. Most tests pass events straight to HandleEvent, which feeds the touch
 * tracker or the engine, and then collect the tracker once for each simulated frame. The order of
 * events and collections matters, because a touch's phase depends on what came since the last
 * collection. The hidden-window test uses a real SDL window and SDL's own queue instead, with a
 * second thread supplying events during the wait.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/app/SdlPlatform.h"
#include "platform/app/Window.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/GameObject.h"
#include "platform/render/Screen.h"
#include "support/Harness.h"

namespace hayloft::test {
namespace {

using engine::TouchPhase;

// Writes each callback down as a word in arrival order, so one comparison catches missing,
// repeated and misplaced calls alike.
struct AppEvents : engine::Component {
    std::vector<std::string> seen;
    void OnApplicationPause(bool p) override { seen.push_back(p ? "pause" : "resume"); }
    void OnApplicationFocus(bool f) override { seen.push_back(f ? "focus" : "blur"); }
};

class SdlPlatformTest : public ::testing::Test {
protected:
    // With 1000x800 the expected pixels are easy to work out: a finger at 0.25, 0.25 lands at x =
    // 250 and y = 800 - 200 = 600.
    void SetUp() override { engine::Screen::SetSize(1000, 800); }

    // SDL gives finger positions as fractions of the window, with y growing downwards.
    void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        platform.HandleEvent(e, h.engine(), tracker);
    }
    // Mouse positions are whole pixels from the top left, unlike the fractions of a finger. The
    // which value tells a real mouse from one SDL makes out of touches.
    void Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        // SDL_Event is a union, so the fields must be written through the member that matches the
        // type.
        if (type == SDL_MOUSEMOTION) {
            e.motion.which = which;
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.which = which;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        platform.HandleEvent(e, h.engine(), tracker);
    }
    void Window(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        platform.HandleEvent(e, h.engine(), tracker);
    }
    // Each call stands for one frame and moves the tracker on: a touch that Began turns Stationary
    // if nothing new arrives, and one that Ended is gone the next time.
    std::vector<engine::Touch> Frame() {
        std::vector<engine::Touch> out;
        tracker.Collect(out);
        return out;
    }

    Harness h;
    engine::SdlPlatform platform{nullptr, nullptr};
    engine::TouchTracker tracker;
};

TEST_F(SdlPlatformTest, FingersGetSmallIdsAndBottomLeftPixels) {
    Finger(SDL_FINGERDOWN, 9001, 0.25f, 0.25f);
    Finger(SDL_FINGERDOWN, 42, 0.5f, 0.5f);
    auto touches = Frame();
    ASSERT_EQ(touches.size(), 2u);
    EXPECT_EQ(touches[0].fingerId, 0);
    EXPECT_EQ(touches[0].phase, TouchPhase::Began);
    EXPECT_NEAR(touches[0].position.x, 250, 1e-3f);
    EXPECT_NEAR(touches[0].position.y, 600, 1e-3f) << "y up from the bottom";
    EXPECT_EQ(touches[1].fingerId, 1);

    // Moving from 0.5 to 0.6 of a width of 1000 gives the delta of 100. The other finger sent
    // nothing, yet it is still reported.
    Finger(SDL_FINGERMOTION, 42, 0.6f, 0.5f);
    touches = Frame();
    EXPECT_EQ(touches[0].phase, TouchPhase::Stationary);
    EXPECT_EQ(touches[1].phase, TouchPhase::Moved);
    EXPECT_NEAR(touches[1].deltaPosition.x, 100, 1e-3f);

    // The first finger lifts; a new finger takes its free id.
    Finger(SDL_FINGERUP, 9001, 0.25f, 0.25f);
    touches = Frame();
    EXPECT_EQ(touches[0].phase, TouchPhase::Ended);
    // The Ended frame has been collected by now, so id 0 is free again, while finger 42 keeps id
    // 1.
    Finger(SDL_FINGERDOWN, 7, 0.1f, 0.1f);
    touches = Frame();
    ASSERT_EQ(touches.size(), 2u);
    EXPECT_EQ(touches[0].fingerId, 0);
    EXPECT_EQ(touches[0].phase, TouchPhase::Began);
}

// Both events arrive before the first collection. The end is held back one frame, so the game sees
// a Began and then an Ended rather than losing the tap.
TEST_F(SdlPlatformTest, AQuickTapBetweenFramesStillEnds) {
    Finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f);
    Finger(SDL_FINGERUP, 5, 0.5f, 0.5f);
    auto first = Frame();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].phase, TouchPhase::Began);
    auto second = Frame();
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].phase, TouchPhase::Ended);
    EXPECT_TRUE(Frame().empty());
}

TEST_F(SdlPlatformTest, MouseIsFingerZeroAndTouchMadeMouseIsIgnored) {
    // SDL can send a mouse event as well as the finger event for the same touch; counting both
    // would give two touches for one finger.
    Mouse(SDL_MOUSEBUTTONDOWN, 100, 700, SDL_TOUCH_MOUSEID);
    Mouse(SDL_MOUSEMOTION, 100, 700);  // no button held
    EXPECT_TRUE(Frame().empty());

    Mouse(SDL_MOUSEBUTTONDOWN, 100, 700);
    auto touches = Frame();
    ASSERT_EQ(touches.size(), 1u);
    EXPECT_EQ(touches[0].fingerId, 0);
    EXPECT_NEAR(touches[0].position.x, 100, 1e-3f);
    EXPECT_NEAR(touches[0].position.y, 100, 1e-3f);
    // A finger arriving while the mouse holds 0 gets 1.
    Finger(SDL_FINGERDOWN, 3, 0.5f, 0.5f);
    // The event's button state is left at zero, so the drag relies on the press seen earlier.
    Mouse(SDL_MOUSEMOTION, 150, 650);
    touches = Frame();
    ASSERT_EQ(touches.size(), 2u);
    EXPECT_EQ(touches[0].phase, TouchPhase::Moved);
    EXPECT_EQ(touches[1].fingerId, 1);
    Mouse(SDL_MOUSEBUTTONUP, 150, 650);
    EXPECT_EQ(Frame()[0].phase, TouchPhase::Ended);

    // Ignoring input drops the new presses but does not clear touches already held.
    platform.SetIgnoreInput(true);
    Mouse(SDL_MOUSEBUTTONDOWN, 1, 1);
    Finger(SDL_FINGERDOWN, 8, 0.5f, 0.5f);
    auto ignored = Frame();
    ASSERT_EQ(ignored.size(), 1u) << "only finger 1 from before";
    EXPECT_EQ(ignored[0].fingerId, 1);
}

// Six window and app events lead to only four callbacks, because a repeated pause or loss of focus
// is not passed on.
TEST_F(SdlPlatformTest, PauseFocusAndQuitReachTheEngine) {
    AppEvents* events = nullptr;
    h.BuildScene("P", [&](engine::Scene&) { events = engine::GameObject::Create("E")->AddComponent<AppEvents>(); });
    Window(SDL_WINDOWEVENT_MINIMIZED);
    SDL_Event background{};
    background.type = SDL_APP_WILLENTERBACKGROUND;
    platform.HandleEvent(background, h.engine(), tracker);  // already paused: not twice
    EXPECT_TRUE(h.engine().paused());
    Window(SDL_WINDOWEVENT_RESTORED);
    Window(SDL_WINDOWEVENT_FOCUS_LOST);
    Window(SDL_WINDOWEVENT_FOCUS_LOST);
    Window(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_EQ(events->seen, (std::vector<std::string>{"pause", "resume", "blur", "focus"}));
    EXPECT_FALSE(h.engine().quitRequested());
    // A child mashing the keyboard: the keys that leave other programs do nothing here.
    for (SDL_Keycode key : {SDLK_ESCAPE, SDLK_AC_BACK, SDLK_q, SDLK_F4, SDLK_w}) {
        // Both halves of a key press are sent, so a reaction to the release would be caught too.
        for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
            SDL_Event press{};
            press.type = type;
            press.key.keysym.sym = key;
            press.key.keysym.mod = KMOD_CTRL | KMOD_ALT;
            platform.HandleEvent(press, h.engine(), tracker);
        }
    }
    EXPECT_FALSE(h.engine().quitRequested());
    EXPECT_FALSE(h.engine().paused());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    platform.HandleEvent(quit, h.engine(), tracker);
    EXPECT_TRUE(h.engine().quitRequested());
}

// A minimised or hidden window runs no frame: the app waits on SDL's queue instead, with sound
// paused, until the window shows again; what came meanwhile is handled at the next frame.
TEST_F(SdlPlatformTest, AHiddenWindowWaitsForEventsAndKeepsThem) {
    // SDL's dummy video driver, asked for by name: a window without a display.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    std::string error;
    auto window = engine::Window::Create("Hidden", 320, 240, false, false, error);
    // The hint matters only while the video driver is being chosen, so it is put back once the
    // window exists.
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    ASSERT_NE(window, nullptr) << error;
    // This platform holds the real window, unlike the fixture's, but it shares the same engine and
    // tracker.
    engine::SdlPlatform real(window->sdl(), nullptr);
    AppEvents* events = nullptr;
    h.BuildScene("H", [&](engine::Scene&) { events = engine::GameObject::Create("E")->AddComponent<AppEvents>(); });
    // Creating a window leaves events of its own in the queue; clearing them means that what
    // follows comes from this test's actions.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);

    EXPECT_FALSE(real.hidden());
    real.WaitWhileHidden(h.engine());  // shown: returns at once

    SDL_HideWindow(window->sdl());
    // Hiding only queues an event; the engine is paused once the pump has handled it.
    real.PumpEvents(h.engine(), tracker);
    EXPECT_TRUE(real.hidden());
    EXPECT_TRUE(h.engine().paused());

    // While it waits, a press and then the system's quit arrive from elsewhere.
    std::atomic<bool> pushed{false};
    std::thread other([&] {
        // The delay gives the main thread time to begin waiting before the press arrives.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        SDL_Event press{};
        press.type = SDL_MOUSEBUTTONDOWN;
        press.button.button = SDL_BUTTON_LEFT;
        press.button.x = 10;
        press.button.y = 10;
        SDL_PushEvent(&press);
        pushed = true;
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    });
    // The window is still hidden when this returns: an arriving event is enough to end the wait,
    // and it stays in the queue.
    real.WaitWhileHidden(h.engine());
    other.join();
    EXPECT_TRUE(pushed) << "it waited for the events";
    EXPECT_FALSE(engine::AudioListener::pause()) << "sound comes back as it was";
    EXPECT_FALSE(h.engine().quitRequested()) << "the events wait for the next frame";
    // One pump delivers both events, so the quit request does not cost the press that came before
    // it.
    real.PumpEvents(h.engine(), tracker);
    EXPECT_TRUE(h.engine().quitRequested());
    EXPECT_EQ(Frame().size(), 1u) << "the press is kept";

    // Shown again: no more waiting, and the game resumes.
    SDL_ShowWindow(window->sdl());
    real.PumpEvents(h.engine(), tracker);
    EXPECT_FALSE(real.hidden());
    EXPECT_FALSE(h.engine().paused());
    // One pause and one resume over the whole test: the wait itself adds no callbacks.
    EXPECT_EQ(events->seen, (std::vector<std::string>{"pause", "resume"}));
}

}  // namespace
}  // namespace hayloft::test
