// Animator: timing by speed, clips and hashes, events once per loop, tracks on child paths.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "support/Guards.h"
#include "support/Harness.h"

using namespace engine;
using hayloft::test::Harness;

namespace {

// Bad JSON makes FromJson throw, so a slip in a test's clip text ends that test at once. The
// shared pointer lets several states or animators use one clip.
std::shared_ptr<AnimationClip> Clip(const char* json) { return AnimationClip::FromJson(json); }

// Receives the animation events on the hen and keeps their arguments in order of arrival, so a
// test can check both how many came and what they carried.
struct StepCounter : Component {
    std::vector<std::string> args;
    bool HandleMessage(std::string_view name, const MessageArg& arg) override {
        // Returning false says that the message was not taken, which is what lets an event with
        // another name count as unreceived.
        if (name != "Step") return false;
        args.push_back(std::holds_alternative<std::string>(arg) ? std::get<std::string>(arg) : "?");
        return true;
    }
};

// Offers its colour as one named property. The clip's track asks for color.a, so picking out the
// alpha and putting it back into the whole colour is the animator's part, and both the getter and
// the setter are needed for it.
struct Tinted : Component {
    Color color;
    bool GetNamedProperty(std::string_view n, PropertyValue& out) const override {
        if (n != "color") return false;
        out = color;
        return true;
    }
    bool SetNamedProperty(std::string_view n, const PropertyValue& v) override {
        if (n != "color") return false;
        color = std::get<Color>(v);
        return true;
    }
};

// A hen that plays Idle from the start: a two-second loop that moves, fades and hides its children
// and sends one event at 0.5 s. Special is half a second long, does not loop and has a transition
// back to Idle. Play is the way the tests get into it.
struct Fixture {
    Harness h;
    Animator* animator = nullptr;
    GameObject* body = nullptr;
    GameObject* eyes = nullptr;
    StepCounter* steps = nullptr;
    Fixture() {
        auto controller = std::make_shared<AnimatorController>();
        controller->states.push_back({"Idle", Clip(R"({"name": "Idle", "length": 2, "loop": true,
            "tracks": [{"path": "Body", "property": "localPosition.y", "keys": [[0, 0], [1, 1], [2, 0]]},
                       {"path": "Body/Eyes", "property": "active", "keys": [[0, 1], [1.5, 0]]},
                       {"path": "Body", "property": "color.a", "keys": [[0, 1], [2, 0]]}],
            "events": [{"time": 0.5, "function": "Step", "arg": "left"}]})"), 1, {}});
        controller->states.push_back({"Special", Clip(R"({"name": "Special", "length": 0.5, "loop": false})"), 1,
                                      {{"Idle", "", {}, 0}}});
        h.BuildScene("Fixture", [&](Scene&) {
            GameObject* hen = GameObject::Create("Hen");
            // The names and the nesting have to match the track paths Body and Body/Eyes, which
            // start from the object that carries the Animator.
            body = GameObject::Create("Body", hen);
            body->AddComponent<Tinted>();
            eyes = GameObject::Create("Eyes", body);
            steps = hen->AddComponent<StepCounter>();
            animator = hen->AddComponent<Animator>();
            animator->controller = controller;
        });
    }
};

TEST(Animator, SpeedScalesTheClock) {
    Fixture f;
    f.animator->speed = 2;
    f.h.StepSeconds(1.0);
    // One second at speed 2 is two seconds of a clip two seconds long, so normalized time is 1.0.
    // It goes on counting past the end of a loop and does not fall back to 0. A single frame is
    // worth about 0.017 here, hence the tolerance.
    EXPECT_NEAR(f.animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.0f, 0.02f);
    EXPECT_TRUE(f.animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
}

TEST(Animator, ClipsAndHashesComeBack) {
    Fixture f;
    auto clips = f.animator->controller->clips();
    ASSERT_EQ(clips.size(), 2u);
    EXPECT_EQ(clips[0]->name, "Idle");
    EXPECT_FLOAT_EQ(clips[0]->length, 2);
    EXPECT_FLOAT_EQ(clips[1]->length, 0.5f);
    AnimatorStateInfo info = f.animator->GetCurrentAnimatorStateInfo(0);
    // The short hash covers the state's name alone, the full one the name with its layer in front,
    // so the two cannot be swapped for each other.
    EXPECT_EQ(info.shortNameHash, Animator::StringToHash("Idle"));
    EXPECT_EQ(info.fullPathHash, Animator::StringToHash("Base Layer.Idle"));
    // The documented hash: 32-bit FNV-1a.
    EXPECT_EQ(static_cast<uint32_t>(Animator::StringToHash("")), 2166136261u);
    // The hash is compared as unsigned because this value is too large for a signed 32-bit int and
    // would otherwise appear negative.
    EXPECT_EQ(static_cast<uint32_t>(Animator::StringToHash("a")), 0xE40C292Cu);
    EXPECT_TRUE(f.animator->HasState(0, Animator::StringToHash("Special")));
    EXPECT_FALSE(f.animator->HasState(0, Animator::StringToHash("Dance")));
}

TEST(Animator, EventsFireOncePerLoop) {
    Fixture f;
    f.h.StepSeconds(0.4);
    EXPECT_TRUE(f.steps->args.empty());
    // The clock goes from 0.4 to 0.6 and crosses the event at 0.5.
    f.h.StepSeconds(0.2);
    EXPECT_EQ(f.steps->args, (std::vector<std::string>{"left"}));
    f.h.StepSeconds(2.0);  // one more loop
    EXPECT_EQ(f.steps->args.size(), 2u);
    // From 2.6 s, one second at speed 10 runs to 12.6 s and crosses 4.5, 6.5, 8.5, 10.5 and 12.5:
    // five more events on top of the two, which makes seven.
    f.animator->speed = 10;  // several loops in few frames still fire once each
    f.h.StepSeconds(1.0);
    EXPECT_EQ(f.steps->args.size(), 7u);
}

TEST(Animator, TracksMoveTintAndSwitchChildren) {
    Fixture f;
    f.h.StepSeconds(1.0);
    // The key at 1 s puts the height at its peak of 1, while alpha is halfway from 1 at the start
    // to 0 at 2 s.
    EXPECT_NEAR(f.body->transform()->localPosition().y, 1.0f, 0.03f);
    EXPECT_NEAR(f.body->GetComponent<Tinted>()->color.a, 0.5f, 0.02f);
    EXPECT_TRUE(f.eyes->activeSelf());
    f.h.StepSeconds(0.6);
    // At 1.6 s the clock is just past the key at 1.5 that switches the eyes off.
    EXPECT_FALSE(f.eyes->activeSelf());
}

TEST(Animator, AClipThatDoesNotLoopLeavesByItsTransition) {
    Fixture f;
    f.animator->Play("Special");
    // No step lies between, so Play has to switch the state at once and not with the next frame.
    EXPECT_EQ(f.animator->currentStateName(), "Special");
    f.h.StepSeconds(0.6);
    EXPECT_EQ(f.animator->currentStateName(), "Idle");
    // An unknown name is logged and otherwise ignored: the state that was playing goes on.
    f.animator->Play("Dance");
    EXPECT_EQ(f.h.CountLogs("state could not be found: Dance"), 1);
    EXPECT_EQ(f.animator->currentStateName(), "Idle");
}

TEST(Animator, PlayKeepsOrSetsTheTime) {
    Fixture f;
    f.h.StepSeconds(1.0);
    f.animator->Play("Idle");
    // One second into the two-second loop is 0.5. A Play that started the clip over would read 0
    // here.
    EXPECT_NEAR(f.animator->GetCurrentAnimatorStateInfo().normalizedTime, 0.5f, 0.02f) << "already playing: kept";
    // The third argument is in normalized time, so 0.25 means 0.5 s into the clip. It is compared
    // exactly because no frame runs in between.
    f.animator->Play("Idle", 0, 0.25f);
    EXPECT_FLOAT_EQ(f.animator->GetCurrentAnimatorStateInfo().normalizedTime, 0.25f);
}

TEST(Animator, AFrameFiresTheEventsOfABoundedNumberOfLoops) {
    Harness h;
    StepCounter* steps = nullptr;
    h.BuildScene("Fast", [&](Scene&) {
        GameObject* hen = GameObject::Create("Hen");
        steps = hen->AddComponent<StepCounter>();
        auto controller = std::make_shared<AnimatorController>();
        // The shortest clip there is: a frame of 1/60 s crosses 16 of its loops.
        controller->states.push_back({"Tick", Clip(R"({"length": 0.001, "loop": true,
            "events": [{"time": 0.0005, "function": "Step", "arg": "tick"}]})"), 1, {}});
        hen->AddComponent<Animator>()->controller = controller;
    });
    for (int frame = 0; frame < 10; ++frame) {
        // Emptied before each step, so the count belongs to one frame. It must stay under the cap,
        // but the cap must not swallow the events altogether either.
        steps->args.clear();
        h.Step();
        EXPECT_GE(steps->args.size(), 1u) << frame;
        EXPECT_LE(steps->args.size(), static_cast<size_t>(Animator::kMaxEventLoopsPerFrame)) << frame;
    }
}

// A clip of many events on the shortest loop, each sent to nobody: a frame's work is bounded,
// and the warning is said once for the clip, not per loop or per hen.
TEST(Animator, AnEventStormIsBoundedPerFrameAndAnUnreceivedEventWarnsOnce) {
    Harness h;
    std::vector<StepCounter*> steps;
    std::string events;
    // All 200 events share one moment, so every loop owes the hen 200 calls. The comma goes before
    // each entry but the first.
    for (int i = 0; i < 200; ++i) events += std::string(i ? "," : "") + R"({"time": 0.0005, "function": "Step"})";
    auto storm = Clip((R"({"name": "Storm", "length": 0.001, "loop": true, "events": [)" + events +
                      R"(, {"time": 0.0005, "function": "Cluck"}]})")
                          .c_str());
    h.BuildScene("Storm", [&](Scene&) {
        auto controller = std::make_shared<AnimatorController>();
        controller->states.push_back({"Tick", storm, 1, {}});
        // Five hens share one controller and one clip, so a warning kept per hen would show up
        // five times.
        for (int i = 0; i < 5; ++i) {
            GameObject* hen = GameObject::Create("Hen" + std::to_string(i));
            steps.push_back(hen->AddComponent<StepCounter>());
            hen->AddComponent<Animator>()->controller = controller;
        }
    });
    // Clears whatever building the scene has logged, so the counts below belong to the clips
    // alone.
    h.ClearLogs();
    for (int frame = 0; frame < 30; ++frame) {
        for (StepCounter* s : steps) s->args.clear();
        h.Step();
        for (StepCounter* s : steps) {
            EXPECT_GE(s->args.size(), 1u);
            EXPECT_LE(s->args.size(), static_cast<size_t>(Animator::kMaxEventsPerFrame));
        }
    }
    EXPECT_EQ(h.CountLogs("has no receiver"), 0) << "the event after the first 200 never fires within the cap";

    // An unreceived event that does fire: one warning for every hen and every loop.
    auto mistyped = Clip(R"({"name": "Peck", "length": 0.1, "loop": true, "events": [{"time": 0.05, "function": "Pek"}]})");
    // The hens hold the same controller, so the first round already changes the clip for all of
    // them; the others repeat it.
    for (StepCounter* s : steps) s->gameObject()->GetComponent<Animator>()->controller->states[0].clip = mistyped;
    // Two seconds of a 0.1 s loop are about 20 loops for each of five hens, so some hundred events
    // go unreceived for a single warning.
    h.StepSeconds(2);
    EXPECT_EQ(h.CountLogs("has no receiver"), 1);
    EXPECT_TRUE(h.HasLog(LogLevel::Warning, "Animation clip Peck: event Pek has no receiver (said once)"));
}

TEST(AnimationClipFiles, BadDataIsRefusedWithAReason) {
    EXPECT_THROW(Clip("{"), std::invalid_argument);
    EXPECT_THROW(Clip(R"({"length": 0})"), std::invalid_argument);
    EXPECT_THROW(Clip(R"({"tracks": [{"property": "wobble", "keys": []}]})"), std::invalid_argument);
    EXPECT_THROW(Clip(R"({"tracks": [{"property": "active", "keys": [[1]]}]})"), std::invalid_argument);
    // Needed from here on for its log. Parsing a text throws, while loading by name returns null
    // and writes the reason to the log, so a missing file does not stop the game.
    Harness h;
    EXPECT_EQ(AnimationClip::Load("no-such-clip"), nullptr);
    EXPECT_EQ(h.CountLogs("Animation clip not found"), 1);
}

// Turns the outcome into a text that can be compared. Only invalid_argument is caught; any other
// exception escapes and fails the test, since refusing bad data must use that one type.
std::string Reason(const std::string& json) {
    try {
        AnimationClip::FromJson(json);
    } catch (const std::invalid_argument& e) {
        return e.what();
    }
    return "accepted";
}

TEST(AnimationClipFiles, ValuesOutsideTheFormatAreRefused) {
    struct Case {
        const char* json;
        const char* reason;
    } cases[] = {
        {R"({"length": 1e-30, "events": [{"time": 0, "function": "Step"}]})", "length must be at least 0.001 s"},
        {R"({"length": 0.0009})", "length must be at least 0.001 s"},
        {R"({"length": 1e39})", "\"length\" is out of range"},
        {R"({"length": "long"})", "\"length\" is not a number"},
        {R"({"tracks": [{"property": "active", "keys": [[0, 1e39]]}]})", "a key holds a number out of range"},
        {R"({"tracks": [{"property": "active", "keys": [[0, "on"]]}]})", "a key is [time, value]"},
        {R"({"tracks": {"property": "active"}})", "\"tracks\" is not a list"},
        {R"({"events": [{"time": "soon", "function": "Step"}]})", "\"time\" is not a number"},
        {R"({"loop": "yes"})", "\"loop\" is not true or false"},
        {R"({"tracks": [{"path": 3, "property": "active", "keys": []}]})", "\"path\" is not a text"},
        {"{\n  \"length\": 1,\n  \"loop\" true\n}", "not valid JSON: parse error at line 3, column 13"},
    };
    // Looks for the reason inside the message, which may say more around it. The value 1e39 is
    // fine as a double but past the largest float, about 3.4e38, so it has to be caught before it
    // is narrowed.
    for (const Case& c : cases) EXPECT_NE(Reason(c.json).find(c.reason), std::string::npos) << c.json << ": " << Reason(c.json);
    // Exactly the shortest length is allowed, while 0.0009 in the table above is refused.
    EXPECT_EQ(Reason(R"({"length": 0.001})"), "accepted");

    // Counts are bounded before anything of the clip is built.
    auto list = [](size_t n, const std::string& item) {
        std::string out = "[";
        for (size_t i = 0; i < n; ++i) out += (i ? "," : "") + item;
        return out + "]";
    };
    const std::string event = R"({"time": 0, "function": "Step"})", key = "[0, 1]";
    const std::string track = R"({"property": "active", "keys": [[0, 1]]})";
    // A full list is accepted and one entry more is refused, which pins the limit from both sides.
    EXPECT_EQ(Reason(R"({"events": )" + list(AnimationClip::kMaxEvents, event) + "}"), "accepted");
    EXPECT_EQ(Reason(R"({"events": )" + list(AnimationClip::kMaxEvents + 1, event) + "}"), "more than 256 events");
    EXPECT_EQ(Reason(R"({"tracks": )" + list(AnimationClip::kMaxTracks + 1, track) + "}"), "more than 256 tracks");
    EXPECT_EQ(Reason(R"({"tracks": [{"property": "active", "keys": )" + list(AnimationClip::kMaxKeysPerTrack + 1, key) + "}]}"),
              "more than 4096 keys in a track");
}

TEST(AnimationClipFiles, DeepNestingIsRefusedWhileReadingAndNamesTheClip) {
    // So many levels would use up the stack of a reader that calls itself for each one. The depth
    // therefore has to be checked while reading, and not on the finished result.
    const int levels = 200000;
    const std::string deep = R"({"name": "Deep", "tracks": )" + std::string(levels, '[') + std::string(levels, ']') + "}";
    EXPECT_EQ(Reason(deep), "nests deeper than 5 levels");
    // Five levels are what the format needs.
    EXPECT_EQ(Reason(R"({"tracks": [{"property": "active", "keys": [[0, 1]]}]})"), "accepted");
    // The extra brackets around the time make a sixth level. Only the refusal is checked, not its
    // wording.
    EXPECT_NE(Reason(R"({"tracks": [{"property": "active", "keys": [[[0], 1]]}]})"), "accepted");

    const std::filesystem::path assets = std::filesystem::path(::testing::TempDir()) / "deep_clip_assets";
    std::filesystem::create_directories(assets / "anim");
    // The stream is a temporary that closes at the end of the statement, so the file is fully
    // written before it is loaded.
    std::ofstream(assets / "anim" / "hen_deep_tracks.json") << deep;
    // Points the asset folder at the temporary one before the harness is built and the clip is
    // looked up.
    hayloft::test::EnvGuard where("HAYLOFT_ASSETS", assets.string().c_str());
    Harness h;
    EXPECT_EQ(AnimationClip::Load("hen_deep_tracks"), nullptr);
    // Exactly one line may be logged. A fatal check, because the lines below read the first entry.
    ASSERT_EQ(h.logs().size(), 1u);
    EXPECT_EQ(h.logs()[0].level, LogLevel::Error);
    EXPECT_NE(h.logs()[0].text.find("hen_deep_tracks"), std::string::npos) << h.logs()[0].text;
    EXPECT_NE(h.logs()[0].text.find("nests deeper than 5 levels"), std::string::npos) << h.logs()[0].text;
    std::filesystem::remove_all(assets);
}

}  // namespace
