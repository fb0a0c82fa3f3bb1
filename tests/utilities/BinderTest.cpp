// The type-keyed registry: binding, replacing, unbinding, creators, and what kept connections see.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "platform/core/GameObject.h"
#include "support/Harness.h"
#include "utilities/Binder.h"
#include "utilities/BinderObject.h"

using namespace Pelkin::Core;
using hayloft::test::Harness;

namespace {

// Each test binds its own types, since the registry lives for the whole process.
struct Widget {
    int id = 0;
};
struct Lonely {};
// The static counter goes up with each construction, so the test can tell whether an instance was
// made once or again.
struct Counted {
    static inline int made = 0;
    Counted() { ++made; }
};
// Counts constructions of the creator itself, apart from the objects it makes, so the test can
// check both numbers.
struct CountedCreator : BindingCreator<Counted> {
    static inline int constructed = 0;
    CountedCreator() { ++constructed; }
    std::shared_ptr<Counted> CreateInstance() override { return std::make_shared<Counted>(); }
};
// A namespace-scope object, so the creator is registered before any test body runs.
BindingCreatorRegistration<CountedCreator> countedCreator;

struct Controller : engine::Component {};
struct Palette : BinderObject {
    int colours = 3;
};

// E is named by the caller and F is deduced. An exception of another type passes through and fails
// the test, while no exception gives a text that matches no expected message.
template <class E, class F>
std::string Thrown(F&& f) {
    try {
        f();
    } catch (const E& e) {
        return e.what();
    }
    return "nothing of that kind thrown";
}

TEST(Binder, BindsOnceUnlessReplacingIsAllowed) {
    Widget first{1}, second{2};
    // The refused null leaves nothing behind: the plain Bind that follows still finds the type
    // free.
    EXPECT_EQ(Thrown<std::invalid_argument>([] { Binder::Bind<Widget>(static_cast<Widget*>(nullptr)); }),
              "Can't bind NULL to type: Widget");
    Binder::Bind<Widget>(&first);
    EXPECT_EQ(Thrown<std::runtime_error>([&] { Binder::Bind<Widget>(&second); }), "Binding already exist for type: Widget");
    EXPECT_EQ(Binder::GetInstance<Widget>(), &first) << "a refused bind changes nothing";
    Binder::Bind<Widget>(&second, true);
    EXPECT_EQ(Binder::GetInstance<Widget>(), &second);
    // The widgets are locals but the registry outlives the test, so the type is unbound before
    // they go out of scope.
    Binder::Unbind<Widget>();
    EXPECT_EQ(Thrown<std::runtime_error>([] { Binder::GetInstance<Widget>(); }), "No binding found for: Widget");
}

TEST(Binder, AConnectionSeesReplaceAndUnbind) {
    // Taken before anything is bound: a connection can be had early and complains only when Get
    // finds no object. The same connection is then used through bind, replace, unbind and bind
    // again.
    auto connection = Binder::GetConnection<Lonely>();
    EXPECT_EQ(Binder::GetConnection<Lonely>(), connection) << "one connection per type";
    EXPECT_EQ(Thrown<std::runtime_error>([&] { connection->Get(); }), "Binding or object is null for: Lonely");
    Lonely a, b, c;
    Binder::Bind<Lonely>(&a);
    EXPECT_EQ(connection->Get(), &a) << "a new binding is connected";
    Binder::Bind<Lonely>(&b, true);
    EXPECT_EQ(connection->Get(), &b) << "a replaced object is seen at once";
    Binder::Unbind<Lonely>();
    EXPECT_EQ(Thrown<std::runtime_error>([&] { connection->Get(); }), "Binding or object is null for: Lonely");
    Binder::Bind<Lonely>(&c);
    EXPECT_EQ(connection->Get(), &c);
    Binder::Unbind<Lonely>();
}

TEST(Binder, ACreatorMakesTheInstanceOnceWhenNothingIsBound) {
    // Nothing was bound by hand, so this call has to go through the registered creator. The second
    // call returns the same pointer, which keeps both counters at 1.
    Counted* made = Binder::GetInstance<Counted>();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(Binder::GetInstance<Counted>(), made) << "bound after creation";
    EXPECT_EQ(CountedCreator::constructed, 1);
    EXPECT_EQ(Counted::made, 1);
    Binder::Unbind<Counted>();
}

TEST(Binder, ADestroyedSceneObjectCountsAsNone) {
    Harness h;
    auto* first = engine::GameObject::Create("Pen")->AddComponent<Controller>();
    Binder::Bind<Controller>(first);
    auto connection = Binder::GetConnection<Controller>();
    EXPECT_EQ(connection->Get(), first);
    // Destroying the object does not unbind the type. GetInstance then returns null, where an
    // unbound type would throw, while the connection throws in both cases.
    engine::DestroyImmediate(first->gameObject());
    EXPECT_EQ(Binder::GetInstance<Controller>(), nullptr);
    EXPECT_EQ(Thrown<std::runtime_error>([&] { connection->Get(); }), "Binding or object is null for: Controller");
    // The next scene's controller may bind without replacing (its predecessor never unbound).
    auto* second = engine::GameObject::Create("Pen")->AddComponent<Controller>();
    Binder::Bind<Controller>(second);
    EXPECT_EQ(connection->Get(), second);
    Binder::Unbind<Controller>();
}

TEST(BinderObject, IsCreatedBoundAndReleased) {
    Palette* palette = BinderObject::Create<Palette>(true);
    EXPECT_EQ(Binder::GetInstance<Palette>(), palette);
    EXPECT_THROW(BinderObject::Create<Palette>(true), std::runtime_error) << "bound without replacing";
    // Passing true drops the binding along with the object; passing false, as below, leaves the
    // type bound to nothing, and the test must unbind it itself.
    palette->Release(true);
    EXPECT_FALSE(Binder::IsBound(typeid(Palette)));

    Palette* kept = BinderObject::Create<Palette>(true);
    kept->Release(false);
    EXPECT_TRUE(Binder::IsBound(typeid(Palette)));
    EXPECT_EQ(Binder::GetInstance<Palette>(), nullptr) << "released, so the binding holds nothing";
    Binder::Unbind<Palette>();
}

}  // namespace
