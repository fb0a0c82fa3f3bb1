// The parents' page as the main scene builds it, driven by taps.
#include <gtest/gtest.h>

#include <optional>

#include "input/InputManager.h"
#include "platform/core/Application.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/TextLabel.h"
#include "shell/FlowFixture.h"
#include "shell/parents/ParentInfo.h"
#include "shell/world/InputTunnel.h"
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

// The screen point at fractions (fx, fy) of a UI object's rectangle, from its bottom left.
Vector2 ScreenAt(GameObject* go, float fx, float fy) {
    auto* rect = static_cast<RectTransform*>(go->transform());
    const Rect r = rect->rect();
    return Camera::main()->WorldToScreenPoint(rect->TransformPoint({r.x + r.width * fx, r.y + r.height * fy, 0})).xy();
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

// --- nothing on the gate or the page reaches the world beneath ---------------------------------

// Counts, after every frame's updates, the frames in which the input manager had a touch: what
// the signs, the world's scrolling and its ambience all read.
class WorldTouchRecorder : public Component {
public:
    int framesTouched = 0;
    void LateUpdate() override {
        if (InputManager::TouchAny()) ++framesTouched;
    }
};

class PageOverTheWorld : public FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        Screen::SetSize(1280, 800);
        LoadMain();
        ASSERT_TRUE(h.RunUntil([this] { return ParentInfo()->activeSelf(); }, 3000)) << "the world's opening ends";
        for (auto& t : GameManager::GetInstance()->tunnels)
            if (auto* tunnel = dynamic_cast<InputTunnel*>(t.get()); tunnel && tunnel->isActiveAndEnabled()) sign = tunnel;
        ASSERT_NE(sign, nullptr);
        recorder = GameObject::Create("WorldTouchRecorder")->AddComponent<WorldTouchRecorder>();
        InputTunnel::OnClick().Add(this, [this](const std::string&) { ++clicks; });
        info = ParentInfo()->GetComponent<::ParentInfo>();
    }
    void TearDown() override {
        InputTunnel::OnClick().Remove(this);
        FlowTest::TearDown();
    }
    Vector3 WorldView() const {
        auto* camera = dynamic_cast<MainCamera*>(GameManager::GetInstance()->cameraControl.get());
        return camera && camera->followTarget ? camera->followTarget->position() : Vector3{};
    }
    // Puts a start sign right under a screen point: a touch there that reached the world would
    // press it.
    void SignUnder(Vector2 screen) {
        Vector3 at = Camera::main()->ScreenToWorldPoint({screen.x, screen.y, 0});
        at.z = sign->transform()->position().z;
        sign->transform()->SetPosition(at);
        h.Step();
    }
    // A finger's tap at screen over the sign; fails when the sign, or anything else that reads
    // touches in the world, heard it.
    ::testing::AssertionResult TapReachesNothingBeneath(Vector2 screen, const std::string& what) {
        SignUnder(screen);
        const int touched = recorder->framesTouched;
        const int pressed = clicks;
        h.Tap(screen);
        h.StepSeconds(0.5);
        if (clicks != pressed || GameManager::IsGameStarting())
            return ::testing::AssertionFailure() << "a tap on " << what << " pressed the sign beneath";
        if (recorder->framesTouched != touched)
            return ::testing::AssertionFailure() << "a tap on " << what << " reached the world's input for "
                                                 << recorder->framesTouched - touched << " frames";
        return ::testing::AssertionSuccess();
    }
    void TapName(const std::string& name) {
        h.Tap(ScreenCentre(Find(ParentInfo(), name)));
        h.Step(2);
    }
    void OpenGate() {
        TapName("ParentButton");
        ASSERT_TRUE(h.RunUntil([this] { return info->lockObject->activeInHierarchy(); }, 120));
        h.StepSeconds(0.5);
    }

    InputTunnel* sign = nullptr;
    WorldTouchRecorder* recorder = nullptr;
    ::ParentInfo* info = nullptr;
    int clicks = 0;
};

TEST_F(PageOverTheWorld, EveryTouchOnTheGateAndThePageStaysOnThem) {
    OpenGate();
    auto* lock = info->lockObject->GetComponent<ParentInfoLock>();
    // A sum no sequence of these taps can type, so the gate stays up through all of them.
    lock->correctAnswer = "100";
    GameObject* panel = Find(info->lockObject.get(), "Panel");
    EXPECT_TRUE(TapReachesNothingBeneath(ScreenAt(panel, 0.93f, 0.45f), "the gate's blank panel, right"));
    EXPECT_TRUE(TapReachesNothingBeneath(ScreenAt(panel, 0.05f, 0.08f), "the gate's blank panel, bottom left"));
    EXPECT_TRUE(TapReachesNothingBeneath({40, 40}, "the dimmed screen around the gate"));
    for (int digit = 0; digit <= 9; ++digit) {
        GameObject* key = Find(info->lockObject.get(), "Digit" + std::to_string(digit));
        ASSERT_NE(key, nullptr);
        EXPECT_TRUE(TapReachesNothingBeneath(ScreenAt(key, 0.5f, 0.5f), "key " + std::to_string(digit)));
        EXPECT_TRUE(TapReachesNothingBeneath(ScreenAt(key, 0.5f, 0.15f), "the lower part of key " + std::to_string(digit)));
    }
    EXPECT_TRUE(lock->gameObject()->activeSelf());

    // Through the gate, a fresh question answered with taps on the keys.
    TapName("Close");
    OpenGate();
    for (char digit : lock->correctAnswer) TapName(std::string("Digit") + digit);
    ASSERT_TRUE(h.RunUntil([&] { return info->appInfo->activeSelf(); }, 60));
    h.Step(2);

    auto* builder = info->appInfo->GetComponent<ParentInfoBuilder>();
    GameObject* view = Find(info->appInfo.get(), "Viewport");
    ASSERT_TRUE(builder && view);
    const Vector2 viewLo = ScreenAt(view, 0, 0), viewHi = ScreenAt(view, 1, 1);
    auto inView = [&](Vector2 p) { return p.x > viewLo.x && p.x < viewHi.x && p.y > viewLo.y + 10 && p.y < viewHi.y - 10; };
    // The texts in view, tapped where they are.
    int seen = 0;
    for (auto& block : builder->texts) {
        const Vector2 at = ScreenCentre(block->gameObject());
        if (!inView(at)) continue;
        ++seen;
        EXPECT_TRUE(TapReachesNothingBeneath(at, "the page's text " + std::to_string(seen)));
    }
    ASSERT_GT(seen, 0);
    EXPECT_TRUE(TapReachesNothingBeneath(ScreenAt(Find(info->appInfo.get(), "Panel"), 0.03f, 0.5f), "the page's margin"));

    // Today's texts just fit; a page twice as long (as a wordier translation may make it) runs
    // on below the view. A finger scrolls it up; neither that drag nor taps on the texts where it
    // left them reach the world, nor a tap on the strip it brought into view at the bottom.
    builder->keys = {"1", "2", "3", "1", "2", "3"};
    info->appInfo->SetActive(false);
    info->appInfo->SetActive(true);
    h.Step(2);
    const Vector3 worldView = WorldView();
    const int touched = recorder->framesTouched;
    const float columnBefore = ScreenAt(builder->parent->gameObject(), 0.5f, 1).y;
    SignUnder(ScreenAt(view, 0.5f, 0.2f));
    h.Drag(ScreenAt(view, 0.5f, 0.2f), ScreenAt(view, 0.5f, 0.9f), 0.4);
    h.StepSeconds(1);
    EXPECT_EQ(recorder->framesTouched, touched) << "the scroll reached the world's input";
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(WorldView(), worldView) << "the world scrolled under the page";
    const float scrolled = ScreenAt(builder->parent->gameObject(), 0.5f, 1).y - columnBefore;
    ASSERT_GT(scrolled, 8) << "the page's texts run on below its view";
    int shown = 0;
    for (auto& block : builder->texts) {
        if (const Vector2 at = ScreenCentre(block->gameObject()); inView(at)) {
            EXPECT_TRUE(TapReachesNothingBeneath(at, "the scrolled page's text " + std::to_string(++shown)));
        }
    }
    // Half the scrolled distance above the view's foot: below the view before the scroll.
    const Vector2 strip{ScreenCentre(builder->texts.back()->gameObject()).x, viewLo.y + scrolled * 0.5f};
    ASSERT_LT(ScreenAt(builder->texts.back()->gameObject(), 0.5f, 0).y, strip.y) << "the last text reaches there";
    EXPECT_TRUE(TapReachesNothingBeneath(strip, "the text scrolled into view"));

    // The page closed, the same tap on the world presses the sign: the probe would have heard.
    const Vector2 text = ScreenCentre(builder->texts.back()->gameObject());
    TapName("Close");
    ASSERT_FALSE(info->content->activeSelf());
    EXPECT_FALSE(TapReachesNothingBeneath(text, "the world"));
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace hayloft::test
