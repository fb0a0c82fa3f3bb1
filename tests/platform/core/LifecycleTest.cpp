// The lifecycle contract: which callbacks run, in which order, for the common situations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"
#include "platform/core/RoutineScheduler.h"
#include "support/Harness.h"

using namespace engine;
using hayloft::test::Harness;

namespace {

// One log shared by the components and the table's plain functions, which have no other way to
// pass results. It outlives a test, so each test that reads it clears it first.
std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

// Records every lifecycle call as "<object>.<call>".
class Recorder : public Component {
public:
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    // Can be silenced because Update repeats each frame and would crowd the list where only the
    // one-time calls matter.
    void Update() override { if (logUpdates) Note("Update"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    bool logUpdates = true;

private:
    // Reads the object's name at the time of the call, so a rename shows in later entries but not
    // in earlier ones.
    void Note(const char* what) { Calls().push_back(name() + "." + what); }
};

// One row of the table. The steps are plain function pointers, so their lambdas cannot capture
// anything; act finds its objects again through SceneManager.
struct Case {
    const char* title;
    // Builds the scene; returns nothing. Runs inside the scene builder.
    void (*build)(Scene&);
    // Acts after the scene was built and one frame ran; may be null.
    void (*act)();
    std::vector<std::string> afterBuild;  // calls made by building and the first frame
    std::vector<std::string> afterAct;    // calls made by act and the frame after it
};

// The recorder is added while the object is still active and only then switched off. The table
// expects no calls from such objects, so this relies on the scene builder holding back Awake until
// the build is done.
GameObject* Obj(const char* name, GameObject* parent = nullptr, bool active = true) {
    GameObject* go = GameObject::Create(name, parent);
    go->AddComponent<Recorder>();
    go->SetActive(active);
    return go;
}

// Expected lists are compared whole, so an extra call fails as surely as a missing one. They show
// the pattern: Awake and OnEnable run as a pair for each object, then the Starts, then the
// Updates.
const Case kCases[] = {
    {"scene with active and inactive objects",
     [](Scene&) {
         // C is made after B but hangs under A; B is inactive and must leave no trace in the list.
         GameObject* a = Obj("A");
         Obj("B", nullptr, false);
         Obj("C", a);
     },
     nullptr,
     {"A.Awake", "A.OnEnable", "C.Awake", "C.OnEnable", "A.Start", "C.Start", "A.Update", "C.Update"},
     {}},
    {"activating a subtree",
     [](Scene&) {
         // C is active itself and waits only for its parent. D has its own switch off, so
         // activating B must not wake it.
         GameObject* b = Obj("B", nullptr, false);
         Obj("C", b);
         Obj("D", b, false);
     },
     [] { SceneManager::GetSceneAt(0)->GetRootGameObjects()[0]->SetActive(true); },
     {},
     {"B.Awake", "B.OnEnable", "C.Awake", "C.OnEnable", "B.Start", "C.Start", "B.Update", "C.Update"}},
    {"enabling a component on an inactive object waits for activation",
     [](Scene&) {
         GameObject* b = Obj("B", nullptr, false);
         b->GetComponent<Recorder>()->SetEnabled(false);
     },
     [] {
         // The "--" entry splits the log: nothing before it means that enabling the component
         // alone made no call, and all four calls come from the activation and the frame after it.
         GameObject* b = SceneManager::GetSceneAt(0)->GetRootGameObjects()[0];
         b->GetComponent<Recorder>()->SetEnabled(true);
         Calls().push_back("--");
         b->SetActive(true);
     },
     {},
     {"--", "B.Awake", "B.OnEnable", "B.Start", "B.Update"}},
    {"a disabled component is awoken but not enabled or started",
     [](Scene&) { GameObject::Create("A")->AddComponent<Recorder>()->SetEnabled(false); },
     [] { SceneManager::GetSceneAt(0)->GetRootGameObjects()[0]->GetComponent<Recorder>()->SetEnabled(true); },
     {"A.Awake"},
     {"A.OnEnable", "A.Start", "A.Update"}},
    {"instantiating an active template",
     [](Scene&) { Obj("T")->GetComponent<Recorder>()->logUpdates = false; },
     [] {
         // The copy takes over logUpdates = false from the template, which is why the expected
         // list has no Copy.Update.
         GameObject* copy = Instantiate(SceneManager::GetSceneAt(0)->GetRootGameObjects()[0]);
         copy->SetName("Copy");  // renamed after its Awake, so the first two still say T
     },
     {"T.Awake", "T.OnEnable", "T.Start"},
     {"T.Awake", "T.OnEnable", "Copy.Start"}},
    {"instantiating an inactive template makes an inactive copy",
     [](Scene&) { Obj("T", nullptr, false); },
     [] { Instantiate(SceneManager::GetSceneAt(0)->GetRootGameObjects()[0])->SetName("Copy"); },
     {},
     {}},
    {"deactivating calls OnDisable, destroying an inactive object skips it",
     [](Scene&) { Obj("A")->GetComponent<Recorder>()->logUpdates = false; },
     [] {
         // OnDisable comes from the deactivation. Destroying the object afterwards adds only
         // OnDestroy, because it is already disabled.
         GameObject* a = SceneManager::GetSceneAt(0)->GetRootGameObjects()[0];
         a->SetActive(false);
         DestroyImmediate(a);
     },
     {"A.Awake", "A.OnEnable", "A.Start"},
     {"A.OnDisable", "A.OnDestroy"}},
    {"an object never active is destroyed without OnDestroy",
     [](Scene&) { Obj("B", nullptr, false); },
     [] { DestroyImmediate(SceneManager::GetSceneAt(0)->GetRootGameObjects()[0]); },
     {},
     {}},
};

class LifecycleOrder : public ::testing::TestWithParam<Case> {};

// Runs one row in two halves, building plus a frame and then act plus a frame, clearing the log in
// between so each half is compared by itself.
TEST_P(LifecycleOrder, CallsMatch) {
    const Case& c = GetParam();
    Harness h;
    // Must come before BuildScene, since building already makes the Awake and OnEnable calls the
    // row expects.
    Calls().clear();
    h.BuildScene("Fixture", c.build);
    h.Step();
    EXPECT_EQ(Calls(), c.afterBuild) << c.title;
    Calls().clear();
    // Without an act no second frame runs either, so afterAct has to be empty in such a row.
    if (c.act) {
        c.act();
        h.Step();
    }
    EXPECT_EQ(Calls(), c.afterAct) << c.title;
}

// Tests are named by index because the titles contain spaces and commas, which GoogleTest does not
// allow in parameter names.
INSTANTIATE_TEST_SUITE_P(Table, LifecycleOrder, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return "case" + std::to_string(info.index); });

// Destroying another object in Update: it lives to the end of the frame, then its Ref is null.
class Destroyer : public Component {
public:
    Ref<GameObject> victim;
    bool sawVictimAfterDestroy = false;
    void Update() override {
        // Update goes on after the victim is gone; the Ref then reads as null and there is nothing
        // left to destroy.
        if (!victim) return;
        Destroy(victim.get());
        // Read right after the Destroy call, within the same Update, to show that the reference
        // still holds at that point.
        sawVictimAfterDestroy = static_cast<bool>(victim);
    }
};

TEST(Lifecycle, DestroyTakesEffectAtTheEndOfTheFrame) {
    Harness h;
    Calls().clear();
    Destroyer* d = nullptr;
    h.BuildScene("Fixture", [&](Scene&) {
        GameObject* v = Obj("V");
        v->GetComponent<Recorder>()->logUpdates = false;
        d = GameObject::Create("D")->AddComponent<Destroyer>();
        d->victim = v;
    });
    // Taken while the object is alive: a reference to one of its components must turn null along
    // with the object.
    Ref<Recorder> rec = d->victim->GetComponent<Recorder>();
    h.Step(2);  // frame 1 starts both, Destroyer acts in its first Update
    EXPECT_TRUE(d->sawVictimAfterDestroy);
    EXPECT_FALSE(d->victim);
    EXPECT_FALSE(rec);
    // The victim was active when destroyed, so it gets OnDisable before OnDestroy.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"V.Awake", "V.OnEnable", "V.Start", "V.OnDisable", "V.OnDestroy"}));
}

// Looks at 0.45 s and 0.55 s, a few frames to either side of the 0.5 s delay, so rounding to whole
// frames cannot tip the result.
TEST(Lifecycle, DelayedDestroyWaitsForItsTime) {
    Harness h;
    GameObject* go = nullptr;
    h.BuildScene("Fixture", [&](Scene&) { go = GameObject::Create("A"); });
    // The raw pointer must not be used once the object is destroyed; the Ref can still be asked.
    Ref<GameObject> ref(go);
    Destroy(go, 0.5f);
    h.StepSeconds(0.45);
    EXPECT_TRUE(ref);
    h.StepSeconds(0.1);
    EXPECT_FALSE(ref);
}

class Looper : public Component {
public:
    int ticks = 0;
    // Counts before it waits, so the first tick comes with the start and one more with each frame.
    Routine Tick() {
        for (;;) {
            ++ticks;
            co_await Wait::NextFrame();
        }
    }
};

TEST(Lifecycle, RoutinesStopWithTheObjectButNotWithTheComponent) {
    Harness h;
    Looper* l = nullptr;
    h.BuildScene("Fixture", [&](Scene&) { l = GameObject::Create("A")->AddComponent<Looper>(); });
    l->StartRoutine(l->Tick());
    h.Step(3);
    // One tick inside StartRoutine and one for each of the three frames.
    EXPECT_EQ(l->ticks, 4);
    l->SetEnabled(false);
    h.Step(2);
    EXPECT_EQ(l->ticks, 6) << "disabling the component keeps its routines";
    l->gameObject()->SetActive(false);
    h.Step(2);
    EXPECT_EQ(l->ticks, 6) << "deactivating the object stops them";
    l->gameObject()->SetActive(true);
    h.Step(2);
    EXPECT_EQ(l->ticks, 6) << "and they do not come back";
    // The stopped routine has been removed from the scheduler, not merely suspended.
    EXPECT_EQ(h.engine().routines().count(), 0u);
}

// The refusal shows in three ways: an empty handle, one log entry, and no tick. The last holds
// because calling Tick() only creates the routine; its body does not run until it is started.
TEST(Lifecycle, StartingARoutineOnAnInactiveObjectIsRefused) {
    Harness h;
    Looper* l = nullptr;
    h.BuildScene("Fixture", [&](Scene&) {
        l = GameObject::Create("A")->AddComponent<Looper>();
        l->gameObject()->SetActive(false);
    });
    EXPECT_FALSE(l->StartRoutine(l->Tick()));
    EXPECT_EQ(l->ticks, 0);
    EXPECT_EQ(h.CountLogs("is inactive"), 1);
}

class Thrower : public Component {
public:
    int updates = 0;
    void Update() override {
        // Counted before the throw, so updates shows how often the call was made, not how often it
        // finished.
        ++updates;
        throw std::runtime_error("boom");
    }
};

TEST(Lifecycle, AnExceptionIsLoggedWithTheObjectNameAndTheFrameGoesOn) {
    Harness h;
    Thrower* t = nullptr;
    Recorder* r = nullptr;
    h.BuildScene("Fixture", [&](Scene&) {
        t = GameObject::Create("Faulty")->AddComponent<Thrower>();
        r = GameObject::Create("Healthy")->AddComponent<Recorder>();
    });
    Calls().clear();
    // Two frames, to show that a component that threw is called again in the next one. Healthy is
    // created after Faulty, so its updates also show that the exception does not cut the frame
    // short.
    h.Step(2);
    EXPECT_EQ(t->updates, 2);
    EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "Healthy.Update"), 2);
    EXPECT_TRUE(h.HasLog(LogLevel::Error, "Faulty: boom"));
    (void)r;
}

// Logs only its name, so the log reads as the order of the Update calls.
struct Ordered : Component {
    int order;
    explicit Ordered(int o = 0) : order(o) {}
    int executionOrder() const override { return order; }
    void Update() override { Calls().push_back(name()); }
};

// Lower values run first. The objects are created out of order on purpose, and a and b share the
// value 0, so only their creation order can decide between them.
TEST(Lifecycle, ExecutionOrderThenCreationOrder) {
    Harness h;
    h.BuildScene("Fixture", [&](Scene&) {
        GameObject::Create("late")->AddComponent<Ordered>(10);
        GameObject::Create("first")->AddComponent<Ordered>(-100);
        GameObject::Create("a")->AddComponent<Ordered>(0);
        GameObject::Create("b")->AddComponent<Ordered>(0);
    });
    // The first frame is run and its log dropped, so the comparison covers exactly one later
    // frame.
    h.Step();
    Calls().clear();
    h.Step();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"first", "a", "b", "late"}));
}

struct Pauser : Component {
    std::vector<bool> pauses;
    void OnApplicationPause(bool p) override { pauses.push_back(p); }
};

TEST(Lifecycle, PauseReachesActiveComponentsOnly) {
    Harness h;
    Pauser *on = nullptr, *off = nullptr;
    h.BuildScene("Fixture", [&](Scene&) {
        on = GameObject::Create("On")->AddComponent<Pauser>();
        off = GameObject::Create("Off")->AddComponent<Pauser>();
    });
    // Switched off after the build, so this component was active before and must still be passed
    // over.
    off->gameObject()->SetActive(false);
    // The platform's change reaches components during the next frame, so each one is followed by a
    // Step, and each must arrive exactly once.
    h.driver().platform().Pause(true);
    h.Step();
    h.driver().platform().Pause(false);
    h.Step();
    EXPECT_EQ(on->pauses, (std::vector<bool>{true, false}));
    EXPECT_TRUE(off->pauses.empty());
}

}  // namespace
