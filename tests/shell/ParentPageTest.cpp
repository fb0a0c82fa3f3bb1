// The parents' page as the main scene builds it, driven by taps.
#include <gtest/gtest.h>

#include "platform/render/Camera.h"
#include "shell/FlowFixture.h"
#include "shell/ParentInfo.h"

using namespace engine;

namespace hayloft::test {
namespace {

// Drives the parents' page of the loaded main scene with simulated taps. Objects are looked up by
// name, depth first through the transform tree, and their rect centres are turned into screen
// points for the taps. The expected answer is read from the lock itself and typed digit by digit,
// which must bring up the info page before it can be closed.
GameObject* Find(GameObject* root, const std::string& name) {
    if (root->name() == name) return root;
    for (int i = 0; i < root->transform()->childCount(); ++i)
        if (GameObject* found = Find(root->transform()->GetChild(i)->gameObject(), name)) return found;
    return nullptr;
}

// Needs a non-null UI object: the cast to RectTransform is unchecked and the result is used at
// once.
Vector2 ScreenCentre(GameObject* go) {
    auto* rect = static_cast<RectTransform*>(go->transform());
    return Camera::main()->WorldToScreenPoint(rect->TransformPoint(rect->rect().center())).xy();
}

TEST_F(FlowTest, ParentsPageOpensOnlyBehindTheSum) {
    LoadMain();
    ParentInfo()->SetActive(true);  // as after the world's opening
    auto* info = ParentInfo()->GetComponent<::ParentInfo>();
    ASSERT_NE(info, nullptr);
    info->Show();
    h.Step(2);
    auto* lock = info->lockObject->GetComponent<ParentInfoLock>();
    ASSERT_TRUE(lock && lock->gameObject()->activeInHierarchy());
    EXPECT_FALSE(info->appInfo->activeSelf());

    // Copied before the first tap, so the loop and the failure message use the same digits
    // throughout.
    const std::string answer = lock->correctAnswer;
    for (char digit : answer) {
        h.Tap(ScreenCentre(Find(ParentInfo(), std::string("Digit") + digit)));
        h.Step(2);
    }
    ASSERT_TRUE(h.RunUntil([&] { return info->appInfo->activeSelf(); }, 30)) << "typed " << answer;
    auto* builder = info->appInfo->GetComponent<ParentInfoBuilder>();
    ASSERT_NE(builder, nullptr);
    EXPECT_GE(builder->texts.size(), 7u) << "main header and three sections";
    EXPECT_FALSE(h.HasLog(LogLevel::Error, "Failed to get body text from: ParentInfo.Body1"));

    h.Tap(ScreenCentre(Find(ParentInfo(), "Close")));
    h.Step(2);
    EXPECT_FALSE(info->content->activeSelf());
}

}  // namespace
}  // namespace hayloft::test
