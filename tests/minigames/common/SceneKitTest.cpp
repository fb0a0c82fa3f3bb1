// A scene's backdrop covers the longest phones and stays as drawn on 4 : 3.
#include <gtest/gtest.h>

#include "minigames/common/SceneKit.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/render/Sprite.h"
#include "support/Harness.h"

using namespace engine;

namespace hayloft::test {
namespace {

TEST(SceneKit, TheBackdropCoversWideScreensAndStaysAsDrawnOnFourThree) {
    struct Case {
        int w, h;
        bool stretched;
    };
    for (const Case& c : {Case{1024, 768, false}, Case{1280, 720, false}, Case{2400, 1080, true}}) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        Screen::SetSize(c.w, c.h);
        Harness h;
        SpriteRenderer* backdrop = nullptr;
        h.BuildScene("Backdrop", [&](Scene&) {
            GameObject* cam = GameObject::Create("Main Camera");
            cam->SetTag("MainCamera");
            cam->transform()->SetPosition({0, 0, -10});
            cam->AddComponent<Camera>();
            // The flower garden's backdrop: 28 units wide.
            backdrop = scenekit::AddBackdrop(GameObject::Create("Background"), "art/flower/garden.svg");
        });
        h.Step(2);
        ASSERT_TRUE(backdrop->sprite());
        const float width = backdrop->sprite()->bounds().size().x * backdrop->transform()->localScale().x;
        const float view = 2 * Camera::main()->orthographicSize() * Camera::main()->aspect();
        EXPECT_GE(width, view) << "no edge in sight";
        EXPECT_EQ(backdrop->transform()->localScale().x > 1.001f, c.stretched);
    }
    Screen::SetSize(1024, 768);
}

}  // namespace
}  // namespace hayloft::test
