/*
 * Builds small scenes through the harness, turns them into JSON with SceneDump::Build and checks
 * the keys, their order and the values. Build takes no arguments and reads the running engine, so
 * a scene has to be built first, and the frames stepped show up as frame and time. The two
 * component types below exist to see what DumpState adds to an entry and what happens when it
 * throws.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/app/SceneDump.h"
#include "platform/core/GameObject.h"
#include "platform/render/SpriteRenderer.h"
#include "support/Harness.h"

namespace hayloft::test {
namespace {

// Its count must land beside kind and enabled in the component's own entry, even though the
// component is disabled and its object inactive.
struct Noted : engine::Component {
    int count = 3;
    void DumpState(nlohmann::json& out) const override { out["count"] = count; }
};

// Throws from inside the dump; the message has to come back as dumpError in this component's
// entry, with the rest of the dump intact.
struct Faulty : engine::Component {
    void DumpState(nlohmann::json&) const override { throw std::runtime_error("broken dumper"); }
};

TEST(SceneDumpTest, ShapeOrderAndValues) {
    Harness h;
    h.BuildScene("Farm", [](engine::Scene&) {
        auto* barn = engine::GameObject::Create("Barn");
        barn->SetLayer(3);
        barn->transform()->SetPosition({1, 2, 0});
        barn->transform()->SetLocalScale({2, 2, 1});
        auto* door = engine::GameObject::Create("Door", barn);
        // With the barn at (1, 2) and scale 2, this offset gives a world position of 1 + 2 * 0.5 =
        // 2 and 2 + 2 * -0.25 = 1.5.
        door->transform()->SetLocalPosition({0.5f, -0.25f, 0});
        door->transform()->SetLocalEulerAngles({0, 0, 30});
        auto* sprite = door->AddComponent<engine::SpriteRenderer>();
        sprite->SetColor({1, 0.5f, 0.25f, 1});
        sprite->SetSortingLayerName("Foreground");
        sprite->SetSortingOrder(4);
        auto* hidden = engine::GameObject::Create("Hidden", barn);
        hidden->SetActive(false);
        hidden->AddComponent<Noted>()->SetEnabled(false);
        engine::GameObject::Create("Field")->AddComponent<Faulty>();
    });
    h.Step(2);
    // ordered_json keeps keys in the order they were added. Plain nlohmann::json sorts them by
    // name, and the key order check below would then fail.
    nlohmann::ordered_json dump = engine::SceneDump::Build();
    EXPECT_EQ(dump["frame"], 2);
    EXPECT_NEAR(dump["time"].get<double>(), 2.0 / 60, 1e-4);
    ASSERT_EQ(dump["scenes"].size(), 1u);
    const auto& objects = dump["scenes"][0]["objects"];
    // Only root objects are listed here; Door and Hidden appear under Barn's children.
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects[0]["name"], "Barn");
    EXPECT_EQ(objects[1]["name"], "Field");

    const auto& barn = objects[0];
    std::vector<std::string> keys;
    for (auto& [k, v] : barn.items()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"name", "active", "activeInHierarchy", "layer", "position", "rotation",
                                              "scale", "components", "children"}));
    EXPECT_EQ(barn["layer"], 3);
    EXPECT_TRUE(barn["components"].empty()) << "the transform is not listed";
    ASSERT_EQ(barn["children"].size(), 2u);

    const auto& door = barn["children"][0];
    EXPECT_EQ(door["name"], "Door");
    // World position: the barn's scale doubles the local offset.
    EXPECT_EQ(door["position"], (nlohmann::ordered_json{2.0, 1.5, 0.0}));
    EXPECT_EQ(door["rotation"][2], 30.0);
    EXPECT_EQ(door["scale"], (nlohmann::ordered_json{1.0, 1.0, 1.0})) << "local scale";
    const auto& sprite = door["components"][0];
    EXPECT_EQ(sprite["kind"], "SpriteRenderer");
    EXPECT_EQ(sprite["enabled"], true);
    // These colour parts are exact in binary, so going from float to double leaves them equal. A
    // value such as 0.1f would not match 0.1.
    EXPECT_EQ(sprite["color"], (nlohmann::ordered_json{1.0, 0.5, 0.25, 1.0}));
    EXPECT_EQ(sprite["sortingLayer"], "Foreground");
    EXPECT_EQ(sprite["sortingOrder"], 4);

    const auto& hidden = barn["children"][1];
    EXPECT_EQ(hidden["active"], false);
    EXPECT_EQ(hidden["activeInHierarchy"], false);
    EXPECT_EQ(hidden["components"][0]["kind"], "Noted");
    EXPECT_EQ(hidden["components"][0]["enabled"], false);
    EXPECT_EQ(hidden["components"][0]["count"], 3);

    EXPECT_EQ(objects[1]["components"][0]["dumpError"], "broken dumper") << "one faulty component spoils nothing else";
}

TEST(SceneDumpTest, ObjectsKeptAcrossLoadsComeLast) {
    Harness h;
    h.BuildScene("A", [](engine::Scene&) { engine::DontDestroyOnLoad(engine::GameObject::Create("Keeper")); });
    auto dump = engine::SceneDump::Build();
    // The kept object moves into an entry of its own after the loaded scene, which is why one
    // BuildScene gives two.
    ASSERT_EQ(dump["scenes"].size(), 2u);
    EXPECT_EQ(dump["scenes"][1]["name"], "DontDestroyOnLoad");
    EXPECT_EQ(dump["scenes"][1]["objects"][0]["name"], "Keeper");
}

}  // namespace
}  // namespace hayloft::test
