// The list, vector, bounds, text and hierarchy helpers, one row per rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "support/Harness.h"
#include "utilities/ExtensionMethods.h"

using namespace engine;
using hayloft::test::Harness;
namespace ext = ExtensionMethods;

namespace {

// Checks the helpers in two ways. Rules that need little setup are rows of a table: a name and a
// function, run by one parameterised test that gives each row a new Harness, so logs and scene
// objects of one row do not reach the next. The hierarchy searches have tests of their own on a
// small tree, because their results depend on the order in which siblings were created. Rows that
// expect an error go through a helper that turns the exception into text holding both its kind and
// its message.
struct Case {
    const char* name;
    std::function<void(Harness&)> check;
};

// The two specific kinds are caught before std::exception, their common base, which would
// otherwise take them first. The prefix lets a row check the kind and the message with a single
// comparison.
template <class F>
std::string ThrownText(F&& f) {
    try {
        f();
    } catch (const std::out_of_range& e) {
        return std::string("out_of_range: ") + e.what();
    } catch (const std::invalid_argument& e) {
        return std::string("invalid_argument: ") + e.what();
    } catch (const std::exception& e) {
        return std::string("other: ") + e.what();
    }
    return "nothing thrown";
}

const Case kCases[] = {
    {"RandomStaysWithinBothEnds",
     [](Harness&) {
         // Both start outside the range on the wrong side, so the first draw replaces them: with
         // 3, lo becomes min(10, 3) and hi becomes max(-10, 3).
         float lo = 10, hi = -10;
         for (int i = 0; i < 2000; ++i) {
             float v = ext::Random(Vector2{2, 4});
             ASSERT_GE(v, 2.0f);
             ASSERT_LE(v, 4.0f);
             lo = std::min(lo, v);
             hi = std::max(hi, v);
         }
         // With even draws over a width of 2, one draw has a 0.5% chance of landing within 0.01 of
         // a given end. Missing that end 2000 times in a row has a chance of about 0.00004.
         EXPECT_LT(lo, 2.01f);
         EXPECT_GT(hi, 3.99f);
         EXPECT_EQ(ext::Random(Vector2{3, 3}), 3.0f);
     }},
    {"RangeAndLerpClampDelta",
     [](Harness&) {
         // A delta of 1.5 is held to 1 and gives the upper end, -1 is held to 0 and gives the
         // lower, and 0.25 gives 2 + 0.25 * 2 = 2.5.
         EXPECT_FLOAT_EQ(ext::Range({2, 4}, 1.5f), 4);
         EXPECT_FLOAT_EQ(ext::Range({2, 4}, -1), 2);
         EXPECT_FLOAT_EQ(ext::Range({2, 4}, 0.25f), 2.5f);
         // The ends may run downwards: 4 + 0.25 * (2 - 4) = 3.5, and a delta of 7 is held to 1,
         // which gives 2.
         EXPECT_FLOAT_EQ(ext::Lerp({4, 2}, 0.25f), 3.5f);
         EXPECT_FLOAT_EQ(ext::Lerp({4, 2}, 7), 2);
     }},
    {"ShuffleOfOneElementLeavesIt",
     [](Harness&) {
         std::vector<std::string> one{"only"};
         ext::Shuffle(one);
         EXPECT_EQ(one, std::vector<std::string>{"only"});
         // The empty list matters on its own, since size() - 1 on an unsigned size of 0 wraps to a
         // huge number.
         std::vector<int> none;
         ext::Shuffle(none);
         EXPECT_TRUE(none.empty());
     }},
    {"ShuffleReachesEveryPermutationEvenly",
     [](Harness&) {
         // Forward Fisher-Yates is uniform; the common slips (swapping with any index, or never
         // with itself) miss permutations or skew their counts well outside this band.
         std::map<std::vector<int>, int> seen;
         // Six orders share 12000 trials, so each should come up about 2000 times. The standard
         // deviation is near 41, which makes the band of 150 about 3.7 deviations wide on either
         // side.
         const int trials = 12000;
         for (int i = 0; i < trials; ++i) {
             std::vector<int> v{1, 2, 3};
             ext::Shuffle(v);
             seen[v]++;
         }
         ASSERT_EQ(seen.size(), 6u);
         for (auto& [perm, count] : seen) EXPECT_NEAR(count, trials / 6, 150) << perm[0] << perm[1] << perm[2];
     }},
    {"SwapExchangesElementsAndVectors",
     [](Harness&) {
         std::vector<char> v{'a', 'b', 'c'};
         ext::Swap(v, 0, 2);
         EXPECT_EQ(v, (std::vector<char>{'c', 'b', 'a'}));
         // Index 3 is one past the end of three elements. rfind with position 0 tests only how the
         // text starts, so the kind of exception is fixed but its wording is not.
         EXPECT_EQ(ThrownText([&] { ext::Swap(v, 0, 3); }).rfind("out_of_range", 0), 0u);
         Vector3 a{1, 2, 3}, b{4, 5, 6};
         ext::Swap(a, b);
         EXPECT_EQ(a, Vector3(4, 5, 6));
         EXPECT_EQ(b, Vector3(1, 2, 3));
     }},
    {"RandomElementOfAnEmptyListIsTheEmptyValueWithoutALog",
     [](Harness& h) {
         std::vector<int> ints;
         std::vector<std::string> texts;
         std::vector<Color> colors;
         // Asking for removal on an empty list is allowed too: there is nothing to remove, and the
         // result is 0, not an exception.
         EXPECT_EQ(ext::RandomElement(ints, true), 0);
         EXPECT_EQ(ext::RandomElement(texts), "");
         Color c = ext::RandomElement(colors);
         EXPECT_EQ(c.r + c.g + c.b + c.a, 0.0f) << "all-zero, not the default white";
         EXPECT_TRUE(h.logs().empty());
     }},
    {"RandomElementRemovesOnlyWhenAsked",
     [](Harness&) {
         std::vector<int> v{1, 2, 3, 4};
         int kept = ext::RandomElement(v, false);
         EXPECT_EQ(v.size(), 4u);
         EXPECT_NE(std::find(v.begin(), v.end(), kept), v.end());
         std::set<int> drawn;
         // Each draw must shrink the list, or this loop would not end. The check that the drawn
         // value is gone relies on the four values being different.
         while (!v.empty()) {
             int e = ext::RandomElement(v, true);
             EXPECT_EQ(std::find(v.begin(), v.end(), e), v.end()) << "removed";
             drawn.insert(e);
         }
         EXPECT_EQ(drawn, (std::set<int>{1, 2, 3, 4}));
     }},
    {"RemoveFirstAndLast",
     [](Harness&) {
         std::vector<std::string> v{"a", "b", "c"};
         // The order of the calls matters to the result: a, b, c becomes b, c and then b.
         EXPECT_EQ(ext::RemoveFirst(v), "a");
         EXPECT_EQ(ext::RemoveLast(v), "c");
         EXPECT_EQ(v, std::vector<std::string>{"b"});
         std::vector<int> empty;
         EXPECT_EQ(ThrownText([&] { ext::RemoveFirst(empty); }), "out_of_range: List is empty!");
         EXPECT_EQ(ThrownText([&] { ext::RemoveLast(empty); }), "out_of_range: List is empty!");
     }},
    {"FindAndRemoveTakesTheFirstMatchOnly",
     [](Harness&) {
         // Three elements are even: 4, 6 and 4. Only the 4 at index 1 goes, and the rest keep
         // their order.
         std::vector<int> v{1, 4, 6, 4};
         EXPECT_TRUE(ext::FindAndRemove(v, [](int x) { return x % 2 == 0; }));
         EXPECT_EQ(v, (std::vector<int>{1, 6, 4}));
         EXPECT_FALSE(ext::FindAndRemove(v, [](int x) { return x > 10; }));
         EXPECT_EQ(v.size(), 3u);
     }},
    {"SetAddsOrReplaces",
     [](Harness&) {
         std::map<std::string, int> d{{"a", 1}};
         // The result tells whether the key was new: true for b, false for a, whose value is still
         // overwritten with 5.
         EXPECT_TRUE(ext::Set(d, std::string("b"), 2));
         EXPECT_FALSE(ext::Set(d, std::string("a"), 5));
         EXPECT_EQ(d, (std::map<std::string, int>{{"a", 5}, {"b", 2}}));
     }},
    {"ToStringListPrintsEveryElementInOrder",
     [](Harness&) {
         // 0.1f has no exact binary form but must print as 0.1, without stray digits, and a whole
         // number prints without a decimal point.
         EXPECT_EQ(ext::ToStringList(std::vector<float>{1.5f, -2, 0.1f}),
                   (std::vector<std::string>{"1.5", "-2", "0.1"}));
         EXPECT_EQ(ext::ToStringList(std::vector<std::string>{"x", ""}), (std::vector<std::string>{"x", ""}));
         // Objects are listed by name, and a null pointer gives the text null, so the result has
         // as many entries as the input.
         GameObject* hen = GameObject::Create("Hen");
         EXPECT_EQ(ext::ToStringList(std::vector<GameObject*>{hen, nullptr}),
                   (std::vector<std::string>{"Hen", "null"}));
     }},
    {"ChangeTypeUsesTheStandardConversion",
     [](Harness&) {
         EXPECT_EQ(ext::ChangeType<int>(std::vector<std::string>{"3", "-12"}), (std::vector<int>{3, -12}));
         // 2.5 and 3.5 both lie halfway and go to the even neighbours 2 and 4. -0.6 goes to -1,
         // where a plain cast would cut it to 0.
         EXPECT_EQ(ext::ChangeType<int>(std::vector<double>{2.5, 3.5, -0.6}), (std::vector<int>{2, 4, -1}))
             << "half to even";
         EXPECT_EQ(ext::ChangeType<std::string>(std::vector<int>{7, 0}), (std::vector<std::string>{"7", "0"}));
         EXPECT_EQ(ext::ChangeType<float>(std::vector<int>{1, 2}), (std::vector<float>{1, 2}));
         EXPECT_EQ(ext::ChangeType<bool>(std::vector<std::string>{"True", "false"}), (std::vector<bool>{true, false}));
         // The whole text has to be a number; a parser that stops at the first odd character would
         // accept 2x as 2. The message names the element that failed, not the list.
         EXPECT_EQ(ThrownText([] { ext::ChangeType<int>(std::vector<std::string>{"1", "2x"}); }),
                   "invalid_argument: Cannot convert '2x' to int");
         // A 16-bit short ends at 32767, so 70000 must be refused; a plain cast would wrap it to
         // 4464.
         EXPECT_EQ(ThrownText([] { ext::ChangeType<short>(std::vector<int>{70000}); }).rfind("out_of_range", 0), 0u);
     }},
    {"ToVector3",
     [](Harness&) {
         // With true the number goes to x and z and leaves y at 0; with false it fills all three.
         EXPECT_EQ(ext::ToVector3(2, true), Vector3(2, 0, 2));
         EXPECT_EQ(ext::ToVector3(2, false), Vector3(2, 2, 2));
     }},
    {"Contains2DIncludesTheEdgesOnTheChosenAxes",
     [](Harness&) {
         Bounds b({0, 0, 10}, {2, 4, 6});  // x in [-1, 1], y in [-2, 2], z in [7, 13]
         // x = 1 and y = -2 lie exactly on a corner and count as inside, while z = 500 is far
         // outside and is not looked at.
         EXPECT_TRUE(ext::Contains2D(b, Vector3(1, -2, 500)));
         EXPECT_FALSE(ext::Contains2D(b, Vector3(1.01f, 0, 10)));
         EXPECT_FALSE(ext::Contains2D(b, Vector3(0, 2.01f, 10)));
         // With the flag set, y = 99 is ignored and z = 13 sits on the upper edge, 10 + 6 / 2. The
         // next row's 6.9 falls just under the lower edge at 7.
         EXPECT_TRUE(ext::Contains2D(b, Vector3(0, 99, 13), true)) << "z stands in for y";
         EXPECT_FALSE(ext::Contains2D(b, Vector3(0, 0, 6.9f), true));
         EXPECT_TRUE(ext::Contains2D(b, Vector2(-1, 2)));
         EXPECT_FALSE(ext::Contains2D(b, Vector2(-1, 2.5f)));
     }},
    {"Intersects2DIsStrict",
     [](Harness&) {
         // In x, a spans -1 to 1 and touching spans 1 to 3, so they share only an edge. over
         // starts at 0.9 in x and y and overlaps a by 0.1, but its z span of 4 to 6 is clear of a.
         Bounds a({0, 0, 0}, {2, 2, 2}), touching({2, 0, 0}, {2, 2, 2}), over({1.9f, 1.9f, 5}, {2, 2, 2});
         EXPECT_FALSE(ext::Intersects2D(a, touching));
         EXPECT_TRUE(ext::Intersects2D(a, over));
         EXPECT_FALSE(ext::Intersects2D(a, over, true)) << "z apart";
         // Spans of 0 to 2 in both x and z overlap a, so y = 40 makes no difference once the flag
         // is set.
         EXPECT_TRUE(ext::Intersects2D(a, Bounds({1, 40, 1}, {2, 2, 2}), true)) << "y ignored";
     }},
    {"DistanceCountsEdits",
     [](Harness&) {
         EXPECT_EQ(ext::Distance("", "abc"), 3);
         EXPECT_EQ(ext::Distance("abc", ""), 3);
         EXPECT_EQ(ext::Distance("same", "same"), 0);
         // k becomes s, e becomes i, and a g is added.
         EXPECT_EQ(ext::Distance("kitten", "sitting"), 3);
         // a becomes x, f becomes y, and h is added at the end.
         EXPECT_EQ(ext::Distance("abcdefg", "xbcdeygh"), 3) << "two substitutions and one insertion";
         // Dropping f and adding n takes two edits, while comparing place by place would find four
         // differences. This row fails if deletions are not considered.
         EXPECT_EQ(ext::Distance("flaw", "lawn"), 2);
     }},
    {"ResetClearsLocalPlacement",
     [](Harness&) {
         GameObject* parent = GameObject::Create("P");
         // The parent stands away from the origin so that local and world placement differ. After
         // the reset the child must be at (5, 5, 0) in the world, not at (0, 0, 0).
         parent->transform()->SetPosition({5, 5, 0});
         GameObject* go = GameObject::Create("Go", parent);
         go->transform()->SetLocalPosition({1, 2, 3});
         go->transform()->SetLocalScale({2, 3, 4});
         go->transform()->SetLocalEulerAngles({0, 0, 45});
         ext::Reset(go->transform());
         EXPECT_EQ(go->transform()->localPosition(), Vector3::zero());
         EXPECT_EQ(go->transform()->localScale(), Vector3::one());
         EXPECT_EQ(go->transform()->position(), Vector3(5, 5, 0));
         EXPECT_NEAR(go->transform()->localEulerAngles().z, 0, 1e-4);
     }},
};

class ExtensionMethodsTable : public ::testing::TestWithParam<Case> {};

TEST_P(ExtensionMethodsTable, Holds) {
    Harness h;  // seeded generator, captured logs
    GetParam().check(h);
}

// The row name becomes part of the test name, so names must be unique and use only letters, digits
// and underscores, as GoogleTest demands.
INSTANTIATE_TEST_SUITE_P(Rules, ExtensionMethodsTable, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// A small tree:  Root ─┬─ Leaf ─── Deep(Target)
//                      ├─ Target ─ Target
//                      └─ Other
struct Tree {
    GameObject *root, *leaf, *deep, *target, *inner, *other;
    Tree() {
        // The root carries the searched name as well, which shows whether a search counts its own
        // starting point. Leaf is created before the direct child named Target, and the expected
        // orders below depend on that.
        root = GameObject::Create("Target");
        leaf = GameObject::Create("Leaf", root);
        deep = GameObject::Create("Target", leaf);
        target = GameObject::Create("Target", root);
        inner = GameObject::Create("Target", target);
        other = GameObject::Create("Other", root);
    }
};

TEST(Hierarchy, FindChildrenListsEachMatchOnceDepthFirst) {
    Harness h;
    Tree t;
    std::vector<Transform*> found{t.other->transform()};  // cleared first
    EXPECT_TRUE(ext::FindChildrenInHierarchy(t.root->transform(), found,
                                             [](const std::string& n) { return n == "Target"; }));
    // The starting object is listed first. deep comes before target because the whole subtree
    // under Leaf is finished before the next sibling begins.
    std::vector<Transform*> expected{t.root->transform(), t.deep->transform(), t.target->transform(),
                                     t.inner->transform()};
    EXPECT_EQ(found, expected);
    // The list still holds four entries from the search above; a search without a match must empty
    // it as well as return false.
    EXPECT_FALSE(ext::FindChildrenInHierarchy(t.leaf->transform(), found,
                                              [](const std::string& n) { return n == "Other"; }));
    EXPECT_TRUE(found.empty());
}

TEST(Hierarchy, FindChildPrefersADirectChildThenSearchesSubtreesInOrder) {
    Harness h;
    Tree t;
    EXPECT_EQ(ext::FindChildInHierarchy(t.root->transform(), "Target"), t.target->transform())
        << "the direct child wins over the deeper one under an earlier sibling";
    EXPECT_EQ(ext::FindChildInHierarchy(t.leaf->transform(), "Target"), t.deep->transform());
    EXPECT_EQ(ext::FindChildInHierarchy(t.root->transform(), "Leaf"), t.leaf->transform());
    EXPECT_EQ(ext::FindChildInHierarchy(t.inner->transform(), "Target"), nullptr) << "itself is not a child";
    EXPECT_EQ(ext::FindChildInHierarchy(t.root->transform(), "Nobody"), nullptr);
    // A ─┬─ A1 ─ Mid ─ X      the deeper X under the first child wins over the shallower one
    //     └─ A2 ─ X           under the second: subtrees are searched in index order
    GameObject* a = GameObject::Create("A");
    GameObject* a1 = GameObject::Create("A1", a);
    GameObject* a2 = GameObject::Create("A2", a);
    // The inner Create runs first and puts Mid under A1, so this X is three levels below A and the
    // other only two. Neither is a direct child, so the preference for direct children does not
    // decide this case.
    GameObject* first = GameObject::Create("X", GameObject::Create("Mid", a1));
    GameObject::Create("X", a2);
    EXPECT_EQ(ext::FindChildInHierarchy(a->transform(), "X"), first->transform());
}

}  // namespace
