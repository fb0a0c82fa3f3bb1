#include "shell/world/World.h"

#include <cmath>

#include "platform/core/RectTransform.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Assets.h"
#include "platform/render/Camera.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/services/VirtualCamera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "shell/flow/GameManager.h"
#include "shell/flow/IngameHUD.h"
#include "shell/world/InputTunnel.h"
#include "shell/world/MainCamera.h"
#include "shell/flow/MiniGames.h"
#include "shell/adapt/SafeAreaRectTransform.h"

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

namespace {

constexpr float kBottom = -World::kHeight * 0.5f;
constexpr float kTileWidth = 20.48f;
// The places stand here; the path runs in front of them.
constexpr float kGroundLine = -3.3f;
constexpr float kSignDiameter = 2.6f;
constexpr float kParentsButtonSize = 150;  // canvas units
constexpr float kSafeMargin = 44;

const std::string kArt = "art/world/";

// A sprite of art at pivot, drawn width units wide (the height follows the art), on a layer.
GameObject* Sprite(GameObject* parent, const std::string& name, const std::string& file, Vector2 pivot, Vector3 at,
                   float width, const char* layer, int order) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->SetLocalPosition(at);
    auto* r = go->AddComponent<engine::SpriteRenderer>();
    auto sprite = engine::Assets::LoadSprite(kArt + file, pivot);
    r->SetSprite(sprite);
    r->SetSortingLayerName(layer);
    r->SetSortingOrder(order);
    if (sprite && width > 0) {
        float authored = sprite->bounds().size().x;
        if (authored > 0) go->transform()->SetLocalScale(Vector3::one() * (width / authored));
    }
    return go;
}

// Tiles of one strip across the whole world and one tile on past each end (a view wider or
// taller than the world's never runs out of land), one every 20.48 units, placed at y by pivot.
// Their art is 8 px (0.08 units) wider than that and drawn at its own size, so neighbours overlap
// by a sliver (no seam of background shows between them) without stretching the picture.
void Strip(GameObject* parent, const std::string& name, const std::string& file, float y, const char* layer,
           int order, Vector2 pivot = {0.5f, 0}) {
    GameObject* strip = GameObject::Create(name, parent);
    const int tiles = static_cast<int>(std::ceil(World::kWidth / kTileWidth - 0.01f));
    int n = 0;
    for (int i = -1; i <= tiles; ++i) {
        float x = World::kLeft + kTileWidth * (i + 0.5f);
        Sprite(strip, name + std::to_string(n++), file, pivot, {x, y, 0}, 0, layer, order);
    }
}

void Sky(GameObject* world) {
    // The sky reaches twice the world's height (its art is that tall): the opening move starts
    // zoomed out. It is cut in screen-wide tiles, drawn at their own size like the land's strips
    // and overlapping as they do, so the renderer only copies what is on screen.
    GameObject* sky = GameObject::Create("Sky", world);
    for (int i = 0; i * kTileWidth < World::kWidth + 2 * kTileWidth; ++i) {
        float x = World::kLeft - kTileWidth + kTileWidth * (i + 0.5f);
        Sprite(sky, "Sky" + std::to_string(i), "sky.svg", {0.5f, 0}, {x, kBottom, 0}, 0, "Background", 0);
    }
    Sprite(world, "Sun", "sun.svg", {0.5f, 0.5f}, {38.5f, 5.0f, 0}, 3.0f, "Background", 1);
    struct Cloud {
        float x, y, width;
    };
    const Cloud clouds[] = {{-46, 5.2f, 4.2f}, {-33, 3.6f, 3.2f}, {-22, 5.8f, 4.6f}, {-9, 4.2f, 3.4f},
                            {3, 5.6f, 4.0f},   {16, 3.8f, 3.6f},  {28, 6.0f, 4.4f},  {47, 4.4f, 3.8f},
                            {-40, 13, 5.0f},   {-14, 16, 5.5f},   {12, 12, 4.8f},    {36, 15, 5.2f},
                            {-28, 19, 4.6f},   {24, 20, 5.0f},    {-2, 9.5f, 4.2f},  {44, 10, 4.4f}};
    int i = 0;
    for (const Cloud& c : clouds)
        Sprite(world, "Cloud" + std::to_string(i++), "cloud.svg", {0.5f, 0.5f}, {c.x, c.y, 0}, c.width,
               "Background", 2);
}

void Land(GameObject* world) {
    Strip(world, "HillsFar", "hills_far.svg", kBottom + 4.0f, "Background", 3);
    Strip(world, "HillsNear", "hills_near.svg", kBottom + 2.6f, "Background", 4);
    // The ground's green runs on 30 of its 650 px below the world's foot.
    Strip(world, "Ground", "ground.svg", kBottom, "Default", 0, {0.5f, 30.0f / 650});
    // Taller views may see below the world's foot: the meadow goes on down there, under the
    // ground's overhang (and out of a landscape view, so it costs nothing there).
    Strip(world, "GroundBelow", "ground_below.svg", kBottom - 0.001f, "Default", -1, {0.5f, 1});
    Strip(world, "Path", "path.svg", kBottom + 0.9f, "Default", 1);

    GameObject* green = GameObject::Create("Greenery", world);
    // Trees between the places, bushes and fences in front of some.
    const float trees[] = {-50.2f, -38.6f, -25.6f, -12.9f, 0.1f, 12.6f, 25.8f, 38.2f, 50.4f};
    int i = 0;
    for (float x : trees) {
        Sprite(green, "Tree" + std::to_string(i), "tree.svg", {0.5f, 0}, {x, kGroundLine + 0.3f, 0},
               (i % 2) ? 2.7f : 3.2f, "Default", 2);
        ++i;
    }
    const float bushes[] = {-47.5f, -36.5f, -27.5f, -16.5f, -3.5f, 8.5f, 21.5f, 34.0f, 47.0f};
    i = 0;
    for (float x : bushes)
        Sprite(green, "Bush" + std::to_string(i++), "bush.svg", {0.5f, 0}, {x, kGroundLine - 0.35f, 0}, 2.4f,
               "Default", 5);
    const float fences[] = {-38.6f, 25.8f};
    i = 0;
    for (float x : fences)
        Sprite(green, "Fence" + std::to_string(i++), "fence.svg", {0.5f, 0}, {x, kGroundLine - 0.2f, 0}, 4.2f,
               "Default", 1);
}

InputTunnel* StartButton(GameObject* place, const World::Place& p) {
    GameObject* button = GameObject::Create("Start" + p.sceneName, place);
    button->transform()->SetLocalPosition({p.signOffset.x, p.signOffset.y, 0});
    button->AddComponent<engine::CircleCollider2D>()->SetRadius(kSignDiameter * 0.5f);

    Sprite(button, "Post", "sign_post.svg", {0.5f, 1}, {0, -0.6f, 0}, 0.8f, "Foreground", 0);
    // The bounce scales a holder so the sign's own scale (its size) stays as drawn.
    GameObject* holder = GameObject::Create("Bounce", button);
    Sprite(holder, "Sign", p.sign, {0.5f, 0.5f}, {0, 0, 0}, kSignDiameter, "Foreground", 1);

    auto* tunnel = button->AddComponent<InputTunnel>();
    tunnel->methodValue = p.sceneName;
    tunnel->bounceTransform = holder->transform();
    tunnel->bounceDuration = 0.3f;
    tunnel->bounceTarget = {1.18f, 1.18f, 1};
    tunnel->pressScale = 0.9f;
    // A sign whose game is not part of this build stays hidden (StartButtonShelf).
    if (const MiniGame* game = MiniGames::Find(p.sceneName)) tunnel->onFire = [game] { GameManager::StartGame(*game); };
    return tunnel;
}

GameObject* ParentsButton(GameObject* parentInfo) {
    GameObject* canvasObject = GameObject::CreateUI("ParentsCanvas", parentInfo);
    canvasObject->AddComponent<engine::Canvas>()->SetSortingLayerName("UI");
    GameObject* safe = GameObject::CreateUI("SafeArea", canvasObject);
    auto* safeRect = static_cast<engine::RectTransform*>(safe->transform());
    safeRect->SetAnchors({0, 0}, {1, 1});
    safeRect->SetSizeDelta({0, 0});
    safe->AddComponent<SafeAreaRectTransform>();

    GameObject* button = GameObject::CreateUI("ParentsButton", safe);
    auto* rect = static_cast<engine::RectTransform*>(button->transform());
    rect->SetAnchors({1, 1}, {1, 1});
    rect->SetPivot({1, 1});
    rect->SetSizeDelta({kParentsButtonSize, kParentsButtonSize});
    rect->SetAnchoredPosition({-kSafeMargin, -kSafeMargin});
    auto* image = button->AddComponent<engine::Image>();
    image->SetSprite(engine::Assets::LoadSprite(kArt + "parents.svg"));
    image->SetPreserveAspect(true);
    // The parents' page itself opens from here once it exists.
    button->AddComponent<engine::Button>();
    return button;
}

}  // namespace

void World::PrepareArt(const std::vector<std::string>& frontArt) {
    engine::Assets::Prepare(kArt);
    // The front screens it opens behind, the home button and parents' page waiting in it, hints.
    for (const std::string& art : frontArt) engine::Assets::Prepare(art);
    engine::Assets::Prepare(IngameHUD::kHomeButtonArt);
    engine::Assets::Prepare("art/parents/");
    engine::Assets::Prepare("art/hints/");
    // What the mini-games add to their places.
    for (const Place& p : Places())
        if (const MiniGame* game = MiniGames::Find(p.sceneName))
            for (const std::string& art : game->worldArt) engine::Assets::Prepare(art);
}

const std::vector<World::Place>& World::Places() {
    static const std::vector<Place> places = {
        {"House", "house.svg", "sign_house.svg", -44.8f, 6.6f, {4.2f, -1.0f}},
        {"Garage", "garage.svg", "sign_garage.svg", -32.0f, 7.2f, {4.4f, -1.0f}},
        {"FlowerGarden", "flower_garden.svg", "sign_flower_garden.svg", -19.2f, 6.8f, {4.0f, -1.0f}},
        {"ChickenCoop", "chicken_coop.svg", "sign_chicken_coop.svg", -6.4f, 6.0f, {3.9f, -1.0f}},
        {"Disco", "disco_barn.svg", "sign_disco.svg", 6.4f, 7.4f, {4.5f, -1.0f}},
        {"SheepPen", "sheep_pen.svg", "sign_sheep_pen.svg", 19.2f, 7.2f, {4.4f, -1.0f}},
        {"Scarecrow", "scarecrow.svg", "sign_scarecrow.svg", 32.0f, 6.0f, {3.9f, -1.0f}},
        {"Stable", "stable.svg", "sign_stable.svg", 44.8f, 7.4f, {4.0f, -1.0f}},
    };
    return places;
}

World::Built World::BuildWorld(GameObject* worldRoot, GameObject* cameraObject, GameObject* parentInfo) {
    Built built;
    Sky(worldRoot);
    Land(worldRoot);

    GameObject* placesRoot = GameObject::Create("Places", worldRoot);
    for (const Place& p : Places()) {
        GameObject* place = GameObject::Create(p.sceneName, placesRoot);
        place->transform()->SetLocalPosition({p.x, kGroundLine, 0});
        Sprite(place, "Art", p.art, {0.5f, 0}, {0, 0, 0}, p.width, "Default", 3);
        built.tunnels.push_back(StartButton(place, p));
        if (const MiniGame* game = MiniGames::Find(p.sceneName); game && game->worldPiece) game->worldPiece(place);
    }
    auto* shelf = worldRoot->AddComponent<StartButtonShelf>();
    for (InputTunnel* t : built.tunnels) shelf->buttons.push_back(t);
    shelf->Refresh();

    if (parentInfo) built.parentsButton = ParentsButton(parentInfo);

    if (cameraObject) built.camera = BuildCameraRig(cameraObject, engine::Bounds({0, 0, 0}, {kWidth, kHeight, 0}), kOpeningX);
    return built;
}

MainCamera* World::BuildCameraRig(GameObject* cameraObject, engine::Bounds worldBox, float openingX) {
    // The point the camera follows, and the world's box; the box is kept out of touch tests.
    GameObject* target = GameObject::Create("CameraTarget");
    target->transform()->SetPosition({openingX, worldBox.center.y, 0});
    GameObject* bounds = GameObject::Create("CameraBounds");
    bounds->transform()->SetPosition(worldBox.center);
    bounds->SetLayer(2);  // "Ignore Raycast"
    auto* box = bounds->AddComponent<engine::BoxCollider2D>();
    box->SetSize(worldBox.size().xy());
    box->SetIsTrigger(true);

    Vector3 camPos = cameraObject->transform()->position();
    cameraObject->transform()->SetPosition({openingX, worldBox.center.y, camPos.z});
    auto* vcam = cameraObject->AddComponent<engine::VirtualCamera>();
    vcam->follow = target->transform();
    vcam->damping = {0.25f, 0.25f};
    auto* confiner = cameraObject->AddComponent<engine::CameraConfiner>();
    confiner->box = worldBox;

    auto* cam = cameraObject->AddComponent<MainCamera>();
    cam->virtualCamera = vcam;
    cam->followTarget = target->transform();
    cam->confiner = confiner;
    cam->followConfineBox = box;
    cam->moveSpeed = 5;
    cam->moveSpeedZoom = 9;
    return cam;
}

void StartButtonShelf::OnEnable() { Refresh(); }

void StartButtonShelf::Refresh() {
    for (auto& b : buttons)
        if (b) b->gameObject()->SetActive(engine::SceneManager::IsRegistered(b->methodValue));
}
