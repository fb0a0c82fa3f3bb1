// The parents' page as the main scene builds it, driven by taps.
#include <gtest/gtest.h>

#include <optional>

#include "platform/core/Application.h"
#include "platform/render/Camera.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/TextLabel.h"
#include "shell/FlowFixture.h"
#include "shell/parents/ParentInfo.h"

using namespace engine;

namespace hayloft::test {
namespace {

GameObject* Find(GameObject* root, const std::string& name) {
    if (root->name() == name) return root;
    for (int i = 0; i < root->transform()->childCount(); ++i)
        if (GameObject* found = Find(root->transform()->GetChild(i)->gameObject(), name)) return found;
    return nullptr;
}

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

// Where on screen the label shows the link id, found by asking the label along its lines.
std::optional<Vector2> LinkPoint(const TextLabel* label, const std::string& id) {
    auto* rect = static_cast<const RectTransform*>(label->transform());
    const Rect r = rect->rect();
    auto at = [&](float x, float y) { return Camera::main()->WorldToScreenPoint(rect->TransformPoint({x, y, 0})).xy(); };
    for (float y = r.y + r.height - 2; y > r.y; y -= 4)
        for (float x = r.x + 2; x < r.x + r.width; x += 8) {
            if (label->GetLinkAt(at(x, y)) != id) continue;
            // The middle of the link's line, well inside it.
            float bottom = y;
            while (bottom - 2 > r.y && label->GetLinkAt(at(x, bottom - 2)) == id) bottom -= 2;
            return at(x, (y + bottom) * 0.5f);
        }
    return std::nullopt;
}

TEST_F(FlowTest, ALinkOnThePageOpensItsAddressOnlyBehindTheSum) {
    LoadMain();
    ParentInfo()->SetActive(true);
    auto* info = ParentInfo()->GetComponent<::ParentInfo>();
    std::vector<std::string> opened;
    auto previous = Application::SetUrlOpener([&](const std::string& url) { opened.push_back(url); });
    auto answerTheGate = [&] {
        auto* lock = info->lockObject->GetComponent<ParentInfoLock>();
        for (char digit : lock->correctAnswer) {
            h.Tap(ScreenCentre(Find(ParentInfo(), std::string("Digit") + digit)));
            h.Step(2);
        }
        return h.RunUntil([&] { return info->appInfo->activeSelf(); }, 30).has_value();
    };

    // Through the gate once, to find where the credits show the SDL link; then close the page.
    info->Show();
    h.Step(2);
    ASSERT_TRUE(answerTheGate());
    h.Step();
    auto* builder = info->appInfo->GetComponent<ParentInfoBuilder>();
    std::optional<Vector2> link;
    for (auto& block : builder->texts)
        if (!link && block) link = LinkPoint(block->gameObject()->GetComponent<TextLabel>(), "sdl");
    ASSERT_TRUE(link) << "the credits show the SDL link";
    h.Tap(ScreenCentre(Find(ParentInfo(), "Close")));
    h.Step(2);

    // Opened again: the gate is up, and a tap where the link was opens nothing.
    info->Show();
    h.Step(2);
    h.Tap(*link);
    h.Step(2);
    EXPECT_TRUE(opened.empty());
    // That tap may have pressed a digit: the grown-up opens the page afresh and answers.
    h.Tap(ScreenCentre(Find(ParentInfo(), "Close")));
    h.Step(2);
    info->Show();
    h.Step(2);
    ASSERT_TRUE(answerTheGate());
    h.Step();
    // Where the link is now, once the column has come to rest.
    auto* scroll = Find(ParentInfo(), "Viewport")->GetComponent<ScrollRect>();
    ASSERT_TRUE(h.RunUntil([&] { return scroll->velocity() == Vector2{}; }, 900));
    link.reset();
    for (auto& block : builder->texts)
        if (!link && block) link = LinkPoint(block->gameObject()->GetComponent<TextLabel>(), "sdl");
    ASSERT_TRUE(link);
    h.Tap(*link);
    h.Step(2);
    EXPECT_EQ(opened, std::vector<std::string>{"https://www.libsdl.org/"});
    Application::SetUrlOpener(std::move(previous));
}

}  // namespace
}  // namespace hayloft::test
