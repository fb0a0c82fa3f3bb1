/*
 * Checks how Event and VetoEvent treat their listeners when the list changes during a raise and
 * when several listeners answer. Listeners are keyed by the address of a local variable, and the
 * same address removes them again.
 */
#include <gtest/gtest.h>

#include "platform/core/Event.h"

using engine::Event;
using engine::VetoEvent;

namespace {

std::string Tag(char who, int value) {
    std::string s(1, who);
    s += std::to_string(value);
    return s;
}

TEST(Events, ListenersMayChangeTheListWhileItIsRaised) {
    Event<int> e;
    std::vector<std::string> calls;
    int a, b, c;
    e.Add(&a, [&](int v) {
        calls.push_back(Tag('a', v));
        // b stands after a in the list, yet loses its turn in the raise already under way, so only
        // a1 is recorded.
        e.Remove(&b);                                                // removes a later one
        e.Add(&c, [&](int w) { calls.push_back(Tag('c', w)); });  // waits for the next raise
    });
    e.Add(&b, [&](int v) { calls.push_back(Tag('b', v)); });
    e.Raise(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1"}));
    // With a and b gone only c is left, which gives c2.
    e.Remove(&a);
    e.Raise(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "c2"}));
    Event<> none;
    none.Raise();  // no listeners: nothing happens
}

TEST(Events, ARemovalFromItsOwnCallIsSafe) {
    Event<> e;
    int calls = 0, owner;
    e.Add(&owner, [&] {
        ++calls;
        e.Remove(&owner);
    });
    e.Raise();
    e.Raise();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(e.HasListeners());
}

TEST(Events, TheLastVetoCounts) {
    VetoEvent<int> may;
    EXPECT_TRUE(may.Ask(true, 1)) << "no listener: the default";
    int x, y;
    may.Add(&x, [](int v) { return v > 0; });
    may.Add(&y, [](int) { return false; });
    // x says true to 5, but y was added later and its false wins.
    EXPECT_FALSE(may.Ask(true, 5));
    may.Remove(&y);
    // Only x is left, and its true replaces the default false.
    EXPECT_TRUE(may.Ask(false, 5));
}

}  // namespace
