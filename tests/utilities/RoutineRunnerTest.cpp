// The shared routine runner: survives scene loads, stops as a whole, named routines, new engines.
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Routine.h"
#include "support/Harness.h"
#include "utilities/RoutineRunner.h"

using namespace engine;
using hayloft::test::Harness;
using Pelkin::Utilities::RoutineRunner;

namespace {

// Free routines with their state passed by value: they outlive whoever started them.
Routine Tick(std::shared_ptr<int> ticks) {
    // Has no end of its own: it runs until it is stopped or its owner goes.
    while (true) {
        // Counts before the first wait, so starting already gives 1 and each frame adds one: 3
        // after two frames.
        ++*ticks;
        co_await Wait::NextFrame();
    }
}

// An empty component, there to own a routine from a scene object instead of from the runner.
struct Hen : Component {};

TEST(RoutineRunner, RunsAcrossASceneLoad) {
    Harness h;
    auto ticks = std::make_shared<int>(0);
    h.BuildScene("Coop", [&](Scene&) { RoutineRunner::StartRoutine(Tick(ticks)); });
    h.Step(2);
    // Taken after the frames in Coop, so the check below measures only what happens once Garden
    // has replaced it.
    const int before = *ticks;
    h.BuildScene("Garden", [](Scene&) {});  // replaces the scene that started it
    h.Step(3);
    EXPECT_EQ(*ticks, before + 3);
    ASSERT_NE(RoutineRunner::Instance(), nullptr);
    // The runner's object sits in the persistent scene, not in Coop or Garden, so replacing either
    // leaves its routines running.
    EXPECT_EQ(RoutineRunner::Instance()->gameObject()->scene(), h.engine().existingPersistentScene());
}

TEST(RoutineRunner, StopAllStopsItsOwnRoutinesOnly) {
    Harness h;
    auto shared = std::make_shared<int>(0), named = std::make_shared<int>(0), own = std::make_shared<int>(0);
    RoutineRunner::RegisterRoutine("Tick", [named](const MessageArg&) { return Tick(named); });
    RoutineRunner::StartRoutine(Tick(shared));
    RoutineRunner::StartRoutine("Tick");
    Hen* hen = GameObject::Create("Hen")->AddComponent<Hen>();
    hen->StartRoutine(Tick(own));
    // All three counters stand at 1 here. The two frames that follow may raise only the hen's, to
    // 3.
    RoutineRunner::StopAllRoutines();
    h.Step(2);
    EXPECT_EQ(*shared, 1);
    EXPECT_EQ(*named, 1);
    EXPECT_EQ(*own, 3) << "a routine of a scene object is not the runner's";
    RoutineRunner::UnregisterRoutine("Tick");
}

Routine CountBy(std::shared_ptr<int> total, int step) {
    while (true) {
        *total += step;
        co_await Wait::NextFrame();
    }
}

TEST(RoutineRunner, StartsAndStopsRoutinesByName) {
    Harness h;
    auto total = std::make_shared<int>(0), other = std::make_shared<int>(0);
    RoutineRunner::RegisterRoutine("CountBy", [total](const MessageArg& v) {
        // The argument reaches the factory as a variant; a start without an int counts by 1.
        return CountBy(total, std::holds_alternative<int>(v) ? std::get<int>(v) : 1);
    });
    RoutineRunner::RegisterRoutine("Other", [other](const MessageArg&) { return Tick(other); });
    RoutineRunner::StartRoutine("CountBy", MessageArg(10));
    RoutineRunner::StartRoutine("CountBy");
    RoutineRunner::StartRoutine("Other");
    // No frame has run yet: 10 + 1 comes from the starts alone, each routine running up to its
    // first wait.
    EXPECT_EQ(*total, 11);
    RoutineRunner::StopRoutine("CountBy");
    h.Step(2);
    EXPECT_EQ(*total, 11) << "both routines of that name stopped";
    EXPECT_EQ(*other, 3);
    // An unknown name is reported by a false result and an error in the log.
    EXPECT_FALSE(RoutineRunner::StartRoutine("Missing"));
    EXPECT_TRUE(h.HasLog(LogLevel::Error, "(Pelkin) Routine 'Missing' couldn't be started: no routine of that name!"));
    RoutineRunner::UnregisterRoutine("CountBy");
    RoutineRunner::UnregisterRoutine("Other");
}

TEST(RoutineRunner, EachEngineGetsItsOwnRunner) {
    // Declared outside the block so that the counter outlives the first engine and can still be
    // read.
    auto ticks = std::make_shared<int>(0);
    {
        Harness first;
        RoutineRunner::StartRoutine(Tick(ticks));
        first.Step();
    }
    // One from the start and one from the single frame.
    EXPECT_EQ(*ticks, 2);
    Harness second;
    RoutineRunner* runner = RoutineRunner::Instance();
    ASSERT_NE(runner, nullptr);
    EXPECT_EQ(runner->gameObject()->scene(), second.engine().existingPersistentScene());
    second.Step();
    EXPECT_EQ(*ticks, 2) << "the old engine's routine died with it";
}

}  // namespace
