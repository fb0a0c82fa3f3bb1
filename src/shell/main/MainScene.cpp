#include "shell/main/MainScene.h"

#include "input/InputManager.h"
#include "services/audio/AudioManagerBuilder.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/RectTransform.h"
#include "platform/render/Assets.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Camera.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerEvents.h"
#include "services/hints/Helper.h"
#include "shell/ambience/Ambience.h"
#include "shell/front/FrontScreens.h"
#include "shell/flow/GameManager.h"
#include "shell/flow/IngameHUD.h"
#include "shell/world/InputTunnel.h"
#include "shell/world/MainCamera.h"
#include "shell/flow/MiniGames.h"
#include "shell/parents/ParentPage.h"
#include "shell/world/World.h"

using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;

namespace {

// Sky over the farm.
constexpr engine::Color kWorldColor{0.56f, 0.82f, 0.96f, 1};
// The home button: large enough for a small finger, clear of rounded screen corners.
constexpr float kHomeButtonSize = 210;
constexpr float kSafeMargin = 44;

// A button that gives under the finger and springs back when let go.
class PressBounce : public engine::Component, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
public:
    float pressScale = 0.88f;
    void OnPointerDown(engine::PointerEventData&) override { To(pressScale, engine::Ease::OutQuad); }
    void OnPointerUp(engine::PointerEventData&) override { To(1, engine::Ease::OutBack); }
    // Ending a mini-game kills every tween, maybe this one half way: start the next show whole.
    void OnDisable() override {
        engine::tween::KillTweensOf(transform());
        transform()->SetLocalScale(engine::Vector3::one());
    }

private:
    void To(float scale, engine::Ease ease) {
        engine::tween::KillTweensOf(transform());
        engine::tween::Scale(transform(), scale, 0.12f)->SetEase(ease)->SetUpdate(true);
    }
};

RectTransform* Rect(GameObject* go) { return static_cast<RectTransform*>(go->transform()); }

IngameHUD* BuildHUD() {
    GameObject* root = GameObject::CreateUI("IngameHUD");
    root->AddComponent<engine::Canvas>()->SetSortingLayerName("UI Overlay");
    auto* hud = root->AddComponent<IngameHUD>();

    GameObject* content = GameObject::CreateUI("Content", root);
    Rect(content)->SetAnchors({0, 0}, {1, 1});
    Rect(content)->SetSizeDelta({0, 0});

    GameObject* home = GameObject::CreateUI("HomeButton", content);
    RectTransform* rect = Rect(home);
    rect->SetAnchors({0, 1}, {0, 1});
    rect->SetPivot({0, 1});
    rect->SetSizeDelta({kHomeButtonSize, kHomeButtonSize});
    rect->SetAnchoredPosition({kSafeMargin, -kSafeMargin});
    auto* image = home->AddComponent<engine::Image>();
    image->SetSprite(engine::Assets::LoadSprite(IngameHUD::kHomeButtonArt));
    image->SetPreserveAspect(true);
    home->AddComponent<PressBounce>();
    home->AddComponent<engine::Button>()->onClick().Add(hud, [] { IngameHUD::GoToMainMenu(); });

    hud->content = content;
    hud->homeButton = home;
    content->SetActive(false);
    return hud;
}

}  // namespace

void MainScene::Build(engine::Scene&) {
    GameObject* cameraObject = GameObject::Create("Main Camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->transform()->SetPosition({0, 0, -10});
    cameraObject->AddComponent<engine::Camera>()->SetBackgroundColor(kWorldColor);

    // The hint hands and the camera's world box sit on "Ignore Raycast": touches reach what the
    // hands point at and the buttons inside the box.
    auto* input = GameObject::Create("InputManager")->AddComponent<InputManager>();
    input->inputMask = engine::Physics2D::kDefaultRaycastLayers;
    Helper* helper = BuildHelper();
    IngameHUD* hud = BuildHUD();
    // Kept across loads; the greeting usually built it already and the theme is playing.
    if (!AudioManager::instance) BuildAudioManager();

    GameObject* world = GameObject::Create("World");
    GameObject* parentInfo = ParentPage::Build();  // the parents' button and page
    // The page brings its own corner button, so the world draws none of its own.
    World::Built built = World::BuildWorld(world, cameraObject, nullptr);

    GameObject* managerObject = GameObject::Create("GameManager");
    auto* manager = managerObject->AddComponent<GameManager>();
    manager->cameraControl = built.camera;
    for (InputTunnel* tunnel : built.tunnels) manager->tunnels.emplace_back(tunnel);
    manager->mainColor = kWorldColor;
    manager->mainContent = world;
    manager->parentInfo = parentInfo;
    manager->tracker = Ambience::Build(world, built);
    manager->hud = hud;
    manager->helper = helper;
    manager->input = input;

    FrontScreens::Build();
}

bool MainScene::Start(const std::string& sceneName) {
    using engine::SceneManager;
    if (sceneName.empty()) {
        // The greeting comes first when there is one; it loads "Main" itself.
        const std::string first = SceneManager::IsRegistered("Intro") ? "Intro" : kName;
        return SceneManager::LoadScene(first) != nullptr;
    }
    if (!MiniGames::IsMiniGame(sceneName)) return SceneManager::LoadScene(sceneName) != nullptr;
    if (!SceneManager::LoadScene(kName)) return false;
    FrontScreens::Skip();
    try {
        GameManager::StartGame(sceneName, MiniGames::Find(sceneName)->background);
    } catch (const std::exception& e) {
        engine::Log::Error(e.what());
        return false;
    }
    return true;
}
