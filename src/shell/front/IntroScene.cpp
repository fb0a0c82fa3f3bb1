#include "shell/front/IntroScene.h"

#include <memory>

#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/RectTransform.h"
#include "platform/render/Assets.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"
#include "services/audio/AudioManagerBuilder.h"
#include "services/characters/CharacterAnimator.h"
#include "services/characters/CharacterNormalUI.h"
#include "shell/front/Intro.h"
#include "shell/parents/ParentSettings.h"

using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;

namespace {

// Morning: from a white flash into the pale sky the world opens under.
constexpr engine::Color kStartColor{1, 1, 1, 1};
constexpr engine::Color kEndColor{0.75f, 0.89f, 0.97f, 1};
constexpr engine::Color kTextColor{0.353f, 0.227f, 0.133f, 1};  // the outline brown, soft on cream
// The flat green at the meadow's foot (meadow.svg), which goes on below it on tall screens.
constexpr engine::Color kMeadowFoot{0x5E / 255.0f, 0x9E / 255.0f, 0x3F / 255.0f, 1};
// The backdrop is drawn as wide as a 21:9 screen and as tall as a portrait one (canvas units).
constexpr float kBackdropWidth = 3600;
constexpr float kBackdropHalfHeight = 1840;

RectTransform* Rect(GameObject* go) { return static_cast<RectTransform*>(go->transform()); }

RectTransform* Place(GameObject* go, Vector2 anchored, Vector2 size) {
    RectTransform* rect = Rect(go);
    rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(anchored);
    return rect;
}

engine::Image* Picture(GameObject* go, const std::string& art) {
    auto* image = go->AddComponent<engine::Image>();
    image->SetSprite(engine::Assets::LoadSprite(art));
    image->SetPreserveAspect(true);
    image->SetRaycastTarget(false);
    return image;
}

RectTransform* Stretch(GameObject* go) {
    RectTransform* rect = Rect(go);
    rect->SetAnchors({0, 0}, {1, 1});
    rect->SetSizeDelta({0, 0});
    return rect;
}

std::shared_ptr<engine::AnimatorController> HenController() {
    auto controller = std::make_shared<engine::AnimatorController>();
    controller->name = "IntroHen";
    controller->states.push_back({"Idle", engine::AnimationClip::Load("intro_hen_idle"), 1, {}});
    controller->states.push_back({"Special", engine::AnimationClip::Load("intro_hen_special"), 1, {{"Idle", "", {}, 0}}});
    return controller;
}

CharacterNormalUI* BuildHen(GameObject* parent) {
    GameObject* hen = GameObject::CreateUI("Hen", parent);
    Place(hen, {-700, -90}, {420, 440});
    GameObject* body = GameObject::CreateUI("Body", hen);
    Stretch(body);
    engine::Image* main = Picture(body, IntroScene::kHenArt);
    GameObject* blink = GameObject::CreateUI("Blink", body);
    Stretch(blink);
    engine::Image* closed = Picture(blink, IntroScene::kHenBlinkArt);

    hen->AddComponent<engine::Animator>()->controller = HenController();
    hen->AddComponent<CharacterAnimator>();
    auto* character = hen->AddComponent<CharacterNormalUI>();
    character->mainSprite = main;
    character->blinkSprite = closed;
    character->autoStartBlink = false;  // the greeting starts it with the rest of the show
    character->ignoreClick = true;
    return character;
}

engine::Image* Plain(GameObject* go, engine::Color color) {
    auto* image = go->AddComponent<engine::Image>();
    image->SetColor(color);
    image->SetRaycastTarget(false);
    return image;
}

// The morning the greeting fades into: the front picture's sky and its two clouds, more clouds
// around them for wide and tall screens, and a meadow along the foot that the hen stands on.
// Hidden at first; the greeting fades it in and sends the meadow away.
struct Backdrop {
    engine::CanvasGroup* group;
    RectTransform* meadow;
};

Backdrop BuildBackdrop(GameObject* root) {
    GameObject* backdrop = GameObject::CreateUI("Backdrop", root);
    Stretch(backdrop);
    auto* group = backdrop->AddComponent<engine::CanvasGroup>();
    group->SetBlocksRaycasts(false);

    GameObject* beyond = GameObject::CreateUI("SkyBeyond", backdrop);
    Place(beyond, {0, 0}, {kBackdropWidth, 2 * kBackdropHalfHeight});
    Plain(beyond, kEndColor);
    // The two clouds of the front picture's sky, where it has them, so the switch to it is
    // seamless. (Not sky.svg itself: two sky layers fading in together would show as a band.)
    Picture(Place(GameObject::CreateUI("SkyCloud0", backdrop), {-699, 458}, {360, 150})->gameObject(),
            IntroScene::kCloudArt);
    Picture(Place(GameObject::CreateUI("SkyCloud1", backdrop), {667, 533}, {325, 140})->gameObject(),
            IntroScene::kSmallCloudArt);
    struct Cloud {
        Vector2 at;
        float width;
    };
    // Beside the design screen (wide screens) and above it (square and portrait ones).
    const Cloud clouds[] = {{{-1450, 420}, 330}, {{1380, 560}, 300}, {{-1300, -80}, 240}, {{1500, 60}, 260},
                            {{-520, 940}, 300}, {{560, 1280}, 340}, {{-300, 1620}, 280}, {{700, 1720}, 240}};
    int i = 0;
    for (const Cloud& c : clouds)
        Picture(Place(GameObject::CreateUI("Cloud" + std::to_string(i++), backdrop), c.at,
                      {c.width, c.width * 150 / 360})->gameObject(),
                IntroScene::kCloudArt);

    GameObject* meadow = GameObject::CreateUI("Meadow", backdrop);
    Place(meadow, {0, 0}, {kBackdropWidth, 0});
    Picture(Place(GameObject::CreateUI("Hills", meadow), {0, -580}, {kBackdropWidth, 560})->gameObject(),
            IntroScene::kMeadowArt);
    // The meadow's flat foot goes on down to the bottom of a portrait screen.
    constexpr float kFootTop = -858;  // a hair into the meadow's flat foot
    Plain(Place(GameObject::CreateUI("Below", meadow), {0, (kFootTop - kBackdropHalfHeight) / 2},
                {kBackdropWidth, kBackdropHalfHeight + kFootTop})
              ->gameObject(),
          kMeadowFoot);
    // Flowers in the grass down there.
    const Vector2 flowers[] = {{-700, -940}, {450, -1120}, {-250, -1380}, {760, -1560}, {-820, -1700}, {120, -1780}};
    i = 0;
    for (Vector2 at : flowers)
        Picture(Place(GameObject::CreateUI("Flowers" + std::to_string(i++), meadow), at, {390, 180})->gameObject(),
                IntroScene::kFlowersArt);
    return {group, Rect(meadow)};
}

}  // namespace

void IntroScene::Build(engine::Scene&) {
    GameObject* cameraObject = GameObject::Create("Main Camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->transform()->SetPosition({0, 0, -10});
    cameraObject->AddComponent<engine::Camera>()->SetBackgroundColor(kStartColor);

    // The music begins with the greeting and carries on into the world.
    BuildAudioManager();
    // The greeting already speaks the language the parents chose (else the device's).
    GameObject::Create("Language")->AddComponent<LanguangeSelector>();

    GameObject* root = GameObject::CreateUI("Canvas");
    root->AddComponent<engine::Canvas>()->SetSortingLayerName("UI");
    const Backdrop backdrop = BuildBackdrop(root);

    // The panel waits one screen above and drops in.
    GameObject* content = GameObject::CreateUI("Content", root);
    Place(content, {0, 1536}, {2048, 1536});

    GameObject* panel = GameObject::CreateUI("Panel", content);
    Place(panel, {160, -40}, {1300, 640});
    Picture(panel, kPanelArt);

    GameObject* labelObject = GameObject::CreateUI("Label", panel);
    Place(labelObject, {0, 10}, {1120, 460});
    auto* label = labelObject->AddComponent<engine::TextLabel>();
    label->SetFontSize(72);
    label->SetBold(true);
    label->SetWrap(true);
    label->SetLineSpacing(1.1f);
    label->SetAlignment(engine::EAlignment::MiddleCenter);
    label->SetColor(kTextColor);
    label->SetRaycastTarget(false);

    auto* intro = GameObject::Create("Intro")->AddComponent<Intro>();
    intro->character = BuildHen(content);
    intro->content = Rect(content);
    intro->label = label;
    intro->startColor = kStartColor;
    intro->endColor = kEndColor;
    intro->backdrop = backdrop.group;
    intro->meadow = backdrop.meadow;
    intro->easeType = engine::Ease::OutBack;
    intro->endEaseType = engine::Ease::InBack;
}
