// SingleInstance: who holds the slot when several components of one kind come and go.
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/SingleInstance.h"
#include "support/Harness.h"

using namespace engine;
using hayloft::test::Harness;

namespace {

// The newest one takes over (as the GameManager and the HUD do).
class Newest : public Component {
public:
    static inline SingleInstance<Newest> instance;
    void Awake() override { instance.Set(this); }
    void OnDestroy() override { instance.Release(this); }
};

// The first one stays; later ones remove themselves (as the Helper and the AudioManager do).
class First : public Component {
public:
    static inline SingleInstance<First> instance;
    void Awake() override {
        if (!instance.Claim(this)) Destroy(gameObject());
    }
    void OnDestroy() override { instance.Release(this); }
};

template <class T>
T* Make(const char* name) {
    return GameObject::Create(name)->AddComponent<T>();
}

}  // namespace

TEST(SingleInstance, ANewerOneTakesOverAndAnOlderOneDyingLeavesItInPlace) {
    Harness h;
    EXPECT_FALSE(Newest::instance);
    Newest* older = Make<Newest>("Older");
    EXPECT_EQ(Newest::instance.get(), older);
    Newest* newer = Make<Newest>("Newer");
    EXPECT_EQ(Newest::instance.get(), newer);

    DestroyImmediate(older->gameObject());
    EXPECT_EQ(Newest::instance.get(), newer) << "the older one's end must not clear the newer one";
    DestroyImmediate(newer->gameObject());
    EXPECT_EQ(Newest::instance.get(), nullptr);
}

TEST(SingleInstance, TheFirstOneStaysAndASecondRemovesItself) {
    Harness h;
    First* first = Make<First>("First");
    Make<First>("Second");
    EXPECT_EQ(First::instance.get(), first);
    h.Step();  // the second one's removal takes effect at the end of the frame
    EXPECT_EQ(GameObject::Find("Second"), nullptr);
    EXPECT_EQ(First::instance.get(), first) << "the second one's end must not clear the first";

    // Once the first is gone, a new one may take the slot.
    DestroyImmediate(first->gameObject());
    EXPECT_FALSE(First::instance);
    First* next = Make<First>("Next");
    EXPECT_EQ(First::instance.get(), next);
}

TEST(SingleInstance, ReadsNullOnceItsEngineIsGone) {
    {
        Harness h;
        Make<Newest>("Kept");
        Make<First>("Kept");
        ASSERT_TRUE(Newest::instance && First::instance);
    }
    EXPECT_EQ(Newest::instance.get(), nullptr);
    EXPECT_EQ(First::instance.get(), nullptr);

    // A new engine starts with no instance from the last one.
    Harness h;
    EXPECT_FALSE(Newest::instance);
}
