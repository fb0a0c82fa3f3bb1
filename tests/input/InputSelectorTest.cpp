// InputSelector: taps and presses reported to the per-type selection event.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/InputSelector.h"
#include "input/InputWorld.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Time.h"

using namespace engine;
using namespace hayloft::test;

namespace {

// Plays taps and slides on selector boxes and checks what reaches the event of each type, when it
// does, and whether a sound goes with it. A gesture ends in a selection, HandleSelect may refuse
// it, and GetObject supplies the pointer handed to the listeners. The events are shared by the
// whole process, so each test keeps a Heard alive while it plays its gestures.
struct Pad : InputSelector<Pad> {
    bool refuse = false;
    // Returning false stops both the report and the sound, for a tap as well as for a direct
    // InvokeSelect.
    bool HandleSelect() override { return !refuse; }
    Pad* GetObject() override { return this; }
};
// A subclass reports through its base type's event.
struct BigPad : Pad {};
// Another type has its own event.
struct Knob : InputSelector<Knob> {
    Knob* GetObject() override { return this; }
};

// Listens for as long as it lives: the events are process-wide.
struct Heard {
    std::vector<Pad*> pads;
    std::vector<int> frames;  // the frame of each report
    int knobs = 0;
    Heard() {
        InputSelector<Pad>::OnSelect.Add(this, [this](Pad* p) {
            pads.push_back(p);
            frames.push_back(Time::frameCount());
        });
        InputSelector<Knob>::OnSelect.Add(this, [this](Knob*) { ++knobs; });
    }
    // The listeners capture this object, so both must go before it dies; one left behind would
    // write into a dead Heard at the next selection.
    ~Heard() {
        InputSelector<Pad>::OnSelect.Remove(this);
        InputSelector<Knob>::OnSelect.Remove(this);
    }
};

struct PadWorld : InputWorld {
    Pad* pad = nullptr;
    BigPad* big = nullptr;
    Knob* knob = nullptr;
    PadWorld() {
        Build([this] {
            pad = Box("Pad", {-4, 0, 0})->AddComponent<Pad>();
            big = Box("BigPad", {0, 0, 0})->AddComponent<BigPad>();
            knob = Box("Knob", {4, 0, 0})->AddComponent<Knob>();
        });
    }
};

TEST(InputSelector, ReportsATapAtReleaseOrAPressAtOnceButNotAFingerThatSlidesOff) {
    enum class Gesture { Tap, SlideOff, SlideOn };
    struct Case {
        const char* name;
        bool selectOnDown;
        Gesture gesture;
        int reports;
        int atFrame;  // frames after the press frame
    };
    // Seconds to frames at 60 a second, rounded to the nearest: a tap of 0.1 s would give 6.
    const int lift = static_cast<int>(Harness::kTapSeconds * 60 + 0.5);
    const Case cases[] = {
        {"tap", false, Gesture::Tap, 1, lift},
        {"slide off before lifting", false, Gesture::SlideOff, 0, 0},
        {"went down elsewhere, lifted over it", false, Gesture::SlideOn, 0, 0},
        {"tap, select on down", true, Gesture::Tap, 1, 0},
        {"slide off, select on down", true, Gesture::SlideOff, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PadWorld w;
        Heard heard;
        w.pad->selectOnDown = c.selectOnDown;
        const Vector2 on = Px(-4, 0), off = Px(-4, -5);
        // The gesture's own first step advances the counter, so the press falls on the frame after
        // the current one.
        const int pressFrame = Time::frameCount() + 1;
        switch (c.gesture) {
            case Gesture::Tap: w.h.Tap(on); break;
            case Gesture::SlideOff: w.h.Drag(on, off, 0.1); break;
            case Gesture::SlideOn: w.h.Drag(off, on, 0.1); break;
        }
        // One more frame, so that a late or doubled report is counted too.
        w.h.Step();
        ASSERT_EQ(heard.pads.size(), static_cast<size_t>(c.reports));
        if (c.reports) {
            EXPECT_EQ(heard.pads[0], w.pad);
            EXPECT_EQ(heard.frames[0], pressFrame + c.atFrame);
        }
        EXPECT_FALSE(w.pad->isDown);
    }
}

TEST(InputSelector, OneEventPerTypeSharedBySubclasses) {
    PadWorld w;
    Heard heard;
    // BigPad inherits InputSelector<Pad> and with it Pad's event, while Knob is a separate
    // instance of the template with an event of its own.
    w.h.Tap(Px(0, 0));
    w.h.Tap(Px(4, 0));
    ASSERT_EQ(heard.pads.size(), 1u);
    EXPECT_EQ(heard.pads[0], w.big) << "the subclass reports as a Pad";
    EXPECT_EQ(heard.knobs, 1) << "the knob reports on its own event only";
}

TEST(InputSelector, PlaysItsSoundUnlessSilentAndReportsNothingWhenRefused) {
    PadWorld w;
    Heard heard;
    auto* source = w.pad->gameObject()->AddComponent<AudioSource>();
    // 48000 samples at 48000 a second last one second, so the sound is still running when the
    // check after the tap asks.
    source->clip = std::make_shared<AudioClip>("blip", 1, 48000, std::vector<float>(48000, 0.1f));
    w.pad->audio = source;

    w.pad->InvokeSelect(true);
    EXPECT_EQ(heard.pads.size(), 1u);
    EXPECT_FALSE(source->isPlaying()) << "silent";
    w.h.Tap(Px(-4, 0));
    EXPECT_EQ(heard.pads.size(), 2u);
    EXPECT_TRUE(source->isPlaying());

    // Stopped first, so that a playing source at the end could only come from a refused selection.
    source->Stop();
    w.pad->refuse = true;
    w.h.Tap(Px(-4, 0));
    w.pad->InvokeSelect(false);
    EXPECT_EQ(heard.pads.size(), 2u);
    EXPECT_FALSE(source->isPlaying());
}

}  // namespace
