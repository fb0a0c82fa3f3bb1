// The parents' page as the main scene builds it, driven by taps.
#include <gtest/gtest.h>

#include <optional>

#include "platform/core/Application.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/TextLabel.h"
#include "shell/FlowFixture.h"
#include "shell/parents/ParentInfo.h"
#include "shell/world/MainCamera.h"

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

// Where the label shows the link id: the box (in the label's own units) of the link's first
// piece, found by asking the label along its lines, and its points on screen. The canvas is
// placed first as the next frame places it (the camera may have moved after the canvas was
// placed in the frame just run).
struct LinkBox {
    const RectTransform* rect;
    Rect box;
    Vector2 At(float x, float y) const {
        return Camera::main()->WorldToScreenPoint(rect->TransformPoint({x, y, 0})).xy();
    }
    Vector2 Centre() const { return At(box.center().x, box.center().y); }
};

std::optional<LinkBox> FindLink(const TextLabel* label, const std::string& id) {
    Canvas::ForceUpdateCanvases();
    auto* rect = static_cast<const RectTransform*>(label->transform());
    const Rect r = rect->rect();
    const LinkBox probe{rect, {}};
    auto on = [&](float x, float y) { return label->GetLinkAt(probe.At(x, y)) == id; };
    for (float y = r.y + r.height - 2; y > r.y; y -= 4)
        for (float x = r.x + 2; x < r.x + r.width; x += 8) {
            if (!on(x, y)) continue;
            float left = x, right = x, bottom = y, top = y;
            while (on(left - 0.25f, y)) left -= 0.25f;
            while (on(right + 0.25f, y)) right += 0.25f;
            while (on(x, bottom - 0.25f)) bottom -= 0.25f;
            while (on(x, top + 0.25f)) top += 0.25f;
            return LinkBox{rect, {left, bottom, right - left, top - bottom}};
        }
    return std::nullopt;
}

std::optional<LinkBox> LinkOnPage(ParentInfoBuilder* builder, const std::string& id) {
    for (auto& block : builder->texts)
        if (block)
            if (auto found = FindLink(block->gameObject()->GetComponent<TextLabel>(), id)) return found;
    return std::nullopt;
}

// The page opens while the world's camera still makes its opening move (a camera that glides on
// under the page is the same): the page stays where it is on screen, and a tap on a link opens
// its address at once, but only once the sum is answered.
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
    std::optional<LinkBox> found = LinkOnPage(builder, "sdl");
    ASSERT_TRUE(found) << "the credits show the SDL link";
    const Vector2 link = found->Centre();
    GameObject* cameraObject = GameObject::Find("Main Camera");
    auto* camera = cameraObject ? cameraObject->GetComponent<MainCamera>() : nullptr;
    ASSERT_TRUE(camera && camera->isAnimating) << "the world still moves under the page";
    // Nobody touches it: the text stays put on screen, frame after frame.
    for (int frame = 0; frame < 30; ++frame) {
        h.Step();
        std::optional<LinkBox> now = LinkOnPage(builder, "sdl");
        ASSERT_TRUE(now);
        EXPECT_NEAR(now->Centre().x, link.x, 0.5f) << "frame " << frame;
        EXPECT_NEAR(now->Centre().y, link.y, 0.5f) << "frame " << frame;
    }
    h.Tap(ScreenCentre(Find(ParentInfo(), "Close")));
    h.Step(2);

    // Opened again: the gate is up, and a tap where the link was opens nothing.
    info->Show();
    h.Step(2);
    h.Tap(link);
    h.Step(2);
    EXPECT_TRUE(opened.empty());
    // That tap may have pressed a digit: the grown-up opens the page afresh and answers.
    h.Tap(ScreenCentre(Find(ParentInfo(), "Close")));
    h.Step(2);
    info->Show();
    h.Step(2);
    ASSERT_TRUE(answerTheGate());
    h.Step();
    // A finger anywhere on the link, up to a hair inside its edges, opens it on its first frame,
    // under the camera that moves on; one tap, one page.
    const std::pair<float, float> corners[] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (auto [u, v] : corners) {
        std::optional<LinkBox> now = LinkOnPage(builder, "sdl");
        ASSERT_TRUE(now);
        const float inset = 0.75f;
        const Rect& b = now->box;
        const Vector2 point = now->At(b.x + inset + u * (b.width - 2 * inset), b.y + inset + v * (b.height - 2 * inset));
        const size_t before = opened.size();
        h.Down(point);
        h.Step();
        EXPECT_EQ(opened.size(), before + 1) << "corner " << u << ", " << v;
        h.StepSeconds(0.1);
        h.Up(point);
        h.Step(2);
        EXPECT_EQ(opened.size(), before + 1) << "corner " << u << ", " << v;
    }
    EXPECT_EQ(opened, std::vector<std::string>(4, "https://www.libsdl.org/"));
    EXPECT_TRUE(camera->isAnimating) << "the camera moved all along";
    Application::SetUrlOpener(std::move(previous));
}

}  // namespace
}  // namespace hayloft::test
