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
        const char* art;
        int w, h;
        bool stretched;
    };
    // The flower garden's backdrop is drawn 37 units wide, as wide as a 21:9 screen; the front
    // picture's sky is one design screen wide.
    for (const Case& c : {Case{"art/flower/garden.svg", 1024, 768, false}, Case{"art/flower/garden.svg", 2400, 1080, false},
                          Case{"art/intro/sky.svg", 1280, 720, true}}) {
        SCOPED_TRACE(testing::Message() << c.art << " at " << c.w << " x " << c.h);
        Screen::SetSize(c.w, c.h);
        Harness h;
        SpriteRenderer* backdrop = nullptr;
        h.BuildScene("Backdrop", [&](Scene&) {
            GameObject* cam = GameObject::Create("Main Camera");
            cam->SetTag("MainCamera");
            cam->transform()->SetPosition({0, 0, -10});
            cam->AddComponent<Camera>();
            backdrop = scenekit::AddBackdrop(GameObject::Create("Background"), c.art);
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
