// EndStarter: its characters dance from its first frame.
#include <gtest/gtest.h>

#include "../../services/SceneFixture.h"
#include "shell/flow/EndStarter.h"
#include "support/Harness.h"

using namespace engine;

namespace {

TEST(EndStarter, MakesItsCharactersDanceAtItsFirstFrame) {
    hayloft::test::Harness h;
    services_test::TestCharacter a, b;
    EndStarter* starter = nullptr;
    h.BuildScene("Party", [&](Scene&) {
        services_test::Stage();
        // The party's dancers have no start animation of their own that would follow.
        auto still = [](CharacterNormal& c) { c.startAnimation = CharacterNormal::EAnimation::None; };
        a = services_test::MakeCharacter("HenA", {-2, 0, 0}, still);
        b = services_test::MakeCharacter("HenB", {2, 0, 0}, still);
        starter = GameObject::Create("Party")->AddComponent<EndStarter>();
        starter->characters = {a.character, b.character, nullptr};  // a missing one is skipped
    });
    h.Step(2);
    EXPECT_EQ(a.animator->currentStateName(), "Dance");
    EXPECT_EQ(b.animator->currentStateName(), "Dance");
    EXPECT_FLOAT_EQ(a.animator->GetCurrentAnimatorStateInfo().speed * a.animator->speed, 1.0f);
}

}  // namespace
