/*
 * Builds the sheep grooming scene in code, from the animal and its wool to the shower, the yarn
 * colours, the tray and the pole that pages it, and wires the parts to one SheepController.
 * BuildSheepPen drives it: each helper makes a small tree of objects and returns the component the
 * caller has to connect, with hint positions handed back through reference parameters. Tools and
 * decorations are first made as switched-off templates, gathered as Slots, and then laid out as
 * tray pages. The wool layer number ties the tufts to the water that hits them. Slot and page
 * order matter, because the hints refer to both by index.
 */
#include "minigames/sheep/SheepPenScene.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "services/effects/InteractionFeedback.h"
#include "minigames/sheep/SheepCharacter.h"
#include "minigames/sheep/SheepController.h"
#include "minigames/sheep/SheepInventorySwitch.h"
#include "minigames/sheep/SheepShower.h"
#include "minigames/sheep/SheepTrayShow.h"
#include "minigames/sheep/SheepWoolController.h"
#include "minigames/sheep/SheepWoolTool.h"
#include "minigames/common/BackdropEdge.h"
#include "minigames/common/SceneKit.h"
#include "platform/anim/AnimationClip.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/RectTransform.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CapsuleCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Assets.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask.h"
#include "services/inventory/Inventory.h"
#include "services/inventory/InventoryGroup.h"
#include "services/inventory/InventoryGroupItem.h"
#include "shell/flow/Content.h"

using namespace engine;
using scenekit::Child;
using scenekit::AddSound;
using scenekit::AddGroup;

namespace sheep {
namespace {

// Serves two ways: AddSprite takes file names relative to it, and kArt + name gives the path that
// Assets::LoadSprite needs.
const scenekit::ArtFolder kArt{kArtFolder};
constexpr float kPi = 3.14159265358979f;

// Where the sheep's body is centred, and the size of its skin.
const Vector3 kBodyCentre{-0.8f, -0.6f, 0};
// The skin, the wool area and the sheep's coat touch area derive their sizes from these. The root
// tufts in MakeCoat use fixed radii, so they need changing by hand along with them.
constexpr float kSkinWidth = 6.6f, kSkinHeight = 4.0f;

// The tufts live on their own layer, the one the water reaches; the skin joins it once bald.
int WoolLayer() {
    // A negative number means the name is unknown. The first call names a layer and later calls
    // find it again, so BuildSheepPen and MakeCoat get the same number although each asks for
    // itself.
    int layer = Physics2D::NameToLayer("Physics#1");
    // Unnamed so far: take the first free user layer for it.
    for (int candidate = 8; layer < 0 && candidate < 32; ++candidate)
        if (Physics2D::LayerToName(candidate).empty()) {
            Physics2D::SetLayerName(candidate, "Physics#1");
            layer = candidate;
        }
    // With layers 8 to 31 all taken, this falls back to layer 0. The tufts and the water's
    // collision mask still agree, as both are built from this return value.
    return layer < 0 ? 0 : layer;
}

// Makes a UI object with a given size and position. The cast relies on CreateUI giving it a
// RectTransform. Anchors and pivot stay as created, so the tray and the pole set their own
// afterwards, which changes what their anchored position is measured from.
GameObject* UI(const std::string& name, GameObject* parent, Vector2 anchored, Vector2 size) {
    GameObject* go = GameObject::CreateUI(name, parent);
    auto* rect = static_cast<RectTransform*>(go->transform());
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(anchored);
    return go;
}

// Pictures are not raycast targets, so they don't take touches meant for the BoxCollider2D on a
// tray slot or on the pole. The aspect is kept by default; the tray switches that off to fill its
// rect.
Image* UIPicture(GameObject* go, const std::shared_ptr<Sprite>& sprite) {
    auto* image = go->AddComponent<Image>();
    image->SetSprite(sprite);
    image->SetPreserveAspect(true);
    image->SetRaycastTarget(false);
    return image;
}

// --- the sheep -------------------------------------------------------------------------------

std::shared_ptr<AnimatorController> SheepAnimations() {
    // The idle clip fills three of the four moves, so just the last one looks different.
    return CharacterAnimator::Moves("Sheep", "sheep_idle", "sheep_idle", "sheep_idle", "sheep_special");
}

// Builds Sheep > Body > legs, tail and Head, with the touch colliders on the Sheep object itself.
// BuildSheepPen looks up "Body/Head/HeadArea" by path, so renaming or moving any of those three
// means changing that path too.
SheepCharacter* MakeSheep(GameObject* parent) {
    // Slightly in front of the coat, so that a tap on the head is the sheep's own.
    GameObject* sheepObject = Child("Sheep", parent, kBodyCentre + Vector3{0, 0, 0.5f});
    GameObject* body = Child("Body", sheepObject);
    const struct {
        const char* name;
        float x;
    } legs[] = {{"LegBackA", 1.9f}, {"LegBackB", 1.1f}, {"LegFrontA", -1.3f}, {"LegFrontB", -2.1f}};
    for (const auto& leg : legs) {
        GameObject* go = Child(leg.name, body, {leg.x, -1.45f, 0});
        // The far pair is drawn a little darker behind the near pair.
        const bool far = leg.name[std::string(leg.name).size() - 1] == 'B';
        // The last letter of the name picks the pair: B is the far one, at order 3 behind the near
        // pair's 4. The pivot at 0.97 lies close to one end of the picture, so a turned leg swings
        // from that end and not from its middle.
        auto* r = kArt.AddSprite(Child("Drawing", go), "sheep_leg.svg", "Default", far ? 3 : 4, {0.5f, 0.97f});
        if (far) r->SetColor({0.85f, 0.85f, 0.85f, 1});
    }
    GameObject* tail = Child("Tail", body, {3.25f, 0.6f, 0});
    // Order 9 puts the tail just behind the skin at 10. As created, the layers run legs 3 and 4,
    // tail 9, skin 10, tufts 20, head 60, blink 61, palette 70 to 72; new pieces have to fit into
    // this ladder.
    kArt.AddSprite(Child("Drawing", tail, {0.1f, 0.05f, 0}), "wool_tuft.svg", "Default", 9)->transform()->SetLocalScale(
        {0.55f, 0.55f, 1});
    GameObject* head = Child("Head", body, {-3.3f, 1.3f, 0});
    auto* face = kArt.AddSprite(Child("Drawing", head), "sheep_head.svg", "Default", 60, {0.6f, 0.2f});
    // It shares the face's parent position and pivot and is one order higher, so it lies exactly
    // over the face when shown.
    auto* blink = kArt.AddSprite(Child("Blink", head), "sheep_blink.svg", "Default", 61, {0.6f, 0.2f});
    // Where a hat or glasses sit: the face and the fringe above it, moving with the head. On
    // "Ignore Raycast", so taps still reach the sheep's own collider.
    GameObject* headArea = Child("HeadArea", head, {-0.3f, 0.95f, 0});
    headArea->SetLayer(2);
    headArea->AddComponent<CircleCollider2D>()->SetRadius(1.2f);

    sheepObject->AddComponent<Animator>()->controller = SheepAnimations();
    sheepObject->AddComponent<CharacterAnimator>();
    // This circle covers the head: HeadArea works out at (-3.3 - 0.3, 1.3 + 0.95) = (-3.6, 2.25),
    // close to the offset used here. It belongs to the Sheep object and not to Head, so it does
    // not follow the head's own movement.
    auto* collider = sheepObject->AddComponent<CircleCollider2D>();
    collider->SetRadius(1.25f);
    collider->SetOffset({-3.55f, 2.4f});
    // A tap anywhere on the sheep is the sheep's: the coat as far as wool can grow (the tail
    // included), and the legs. The sheep stands in front of its tufts, which only tools reach.
    auto* coatArea = sheepObject->AddComponent<CapsuleCollider2D>();
    coatArea->SetDirection(CapsuleDirection2D::Horizontal);
    // This comes to 9.2 by 5.4, slightly inside the 9.6 by 5.6 wool area in MakeCoat and lifted by
    // the same 0.2. Change the two together, or wool could grow where a tap no longer counts as
    // the sheep's.
    coatArea->SetSize({kSkinWidth + 2.6f, kSkinHeight + 1.4f});
    coatArea->SetOffset({0, 0.2f});
    auto* legArea = sheepObject->AddComponent<BoxCollider2D>();
    // With its offset the box spans x -2.5 to 2.3 and y -3.45 to -1.55, around legs hung at x -2.1
    // to 1.9 from y -1.45.
    legArea->SetSize({4.8f, 1.9f});
    legArea->SetOffset({-0.1f, -2.5f});
    auto* feedback = sheepObject->AddComponent<InteractionFeedback>();
    // A target of 1 is the normal size, so the sheep does not visibly swell when tapped, unlike
    // the yarn balls with 1.12.
    feedback->bounceTarget = {1.0f, 1.0f, 1.0f};
    feedback->playAudio = false;
    auto* sheep = sheepObject->AddComponent<SheepCharacter>();
    sheep->mainSprite = face;
    sheep->blinkSprite = blink;
    sheep->reactionEventRange = {4, 7};
    sheep->audioPlayer = AddGroup(sheepObject, "Baa", {"sheep_baa1", "sheep_baa2"});
    return sheep;
}

// --- the coat --------------------------------------------------------------------------------

SheepWool* MakeTuft(const std::string& name, GameObject* parent, Vector3 at, float upDegrees, int layer) {
    // Root tufts and the template both come from here, so they share picture, layer, drawing order
    // and collider radius. An angle of 0 leaves the tuft pointing up; positive angles turn it
    // counterclockwise.
    GameObject* go = Child(name, parent, at);
    go->SetLayer(layer);
    go->transform()->SetLocalEulerAngles({0, 0, upDegrees});
    kArt.AddSprite(go, "wool_tuft.svg", "Default", 20);
    go->AddComponent<CircleCollider2D>()->SetRadius(0.72f);
    return go->AddComponent<SheepWool>();
}

ParticleSystem* MakeDrips(GameObject* parent) {
    auto* ps = Child("Drips", parent)->AddComponent<ParticleSystem>();
    // Without looping, play on awake or a steady rate, this system gives off nothing by itself;
    // drops appear when the coat's controller asks for them. World space lets a drop fall straight
    // on even if the emitter moves away.
    ps->main.loop = false;
    ps->main.playOnAwake = false;
    ps->main.simulationSpace = ParticleSystem::SimulationSpace::World;
    ps->main.startLifetime = MinMaxFloat(0.6f, 0.9f);
    ps->main.startSpeed = MinMaxFloat(0.2f, 0.6f);
    // Rimmed drops, so they show on white wool and on the pale sky alike.
    ps->main.startSize = MinMaxFloat(0.22f, 0.32f);
    ps->main.startColor = MinMaxColor(Color{0.45f, 0.72f, 0.97f, 1}, Color{0.30f, 0.60f, 0.92f, 1});
    ps->sprite = Assets::LoadSprite(kArt + "drop.svg");
    ps->main.gravityModifier = 0.6f;
    ps->emission.rateOverTime = 0;
    ps->shape.shapeType = ParticleSystem::ShapeType::Cone;
    ps->shape.angle = 10;
    ps->shape.radius = 0.05f;
    // The cone sprays along its own up direction, so half a turn makes it drip downwards.
    ps->transform()->SetLocalEulerAngles({0, 0, 180});
    ps->sortingLayerName = "Foreground";
    ps->sortingOrder = 2;
    return ps;
}

SheepWoolController* MakeCoat(GameObject* parent) {
    // The layer goes to the tufts and the template but not to the skin or the wool area, so at the
    // start the water hits wool and nothing else of the coat.
    const int woolLayer = WoolLayer();
    GameObject* coat = Child("Coat", parent);
    auto* controller = coat->AddComponent<SheepWoolController>();

    GameObject* skin = Child("Skin", coat, kBodyCentre);
    kArt.AddSprite(skin, "sheep_body.svg", "Default", 10);
    auto* capsule = skin->AddComponent<CapsuleCollider2D>();
    capsule->SetDirection(CapsuleDirection2D::Horizontal);
    // The capsule is 6.4 by 3.8, inset by 0.1 on each side, so its edge lies just within the
    // nominal skin size.
    capsule->SetSize({kSkinWidth - 0.2f, kSkinHeight - 0.2f});
    auto* body = skin->AddComponent<SheepWoolBody>();
    body->canBeRemoved = false;
    body->SetColor(Color::white(), false);
    controller->bodyCollider = capsule;
    controller->bodyWool = body;

    // Growth points may lie a good tuft beyond the skin, not further.
    GameObject* area = Child("WoolArea", coat, kBodyCentre + Vector3{0, 0.2f, -1});
    area->SetLayer(2);  // "Ignore Raycast": the area itself is never touched or wetted
    auto* areaCollider = area->AddComponent<CapsuleCollider2D>();
    areaCollider->SetDirection(CapsuleDirection2D::Horizontal);
    // At 9.6 by 5.6 it reaches 1.5 past the skin at each end. With the 0.2 lift it reaches 1.0
    // above and 0.6 below, so wool has more room to grow on the back than under the belly. As a
    // trigger it is a shape to test points against and pushes nothing.
    areaCollider->SetSize({kSkinWidth + 3.0f, kSkinHeight + 1.6f});
    areaCollider->SetIsTrigger(true);
    controller->woolAreaCollider = areaCollider;

    // The root tufts: a ring just inside the skin's rim and three along the back, each facing
    // away from the body's centre.
    std::vector<Vector3> roots;
    const int ring = 12;
    for (int i = 0; i < ring; ++i) {
        // The half step puts the tufts at 15, 45, 75 degrees and so on, evenly around an ellipse.
        // The first one lands at (2.55 cos 15, 1.35 sin 15), about (2.46, 0.35).
        const float a = 2 * kPi * (static_cast<float>(i) + 0.5f) / ring;
        roots.push_back({2.55f * std::cos(a), 1.35f * std::sin(a), 0});
    }
    roots.push_back({-1.2f, 0.15f, 0});
    roots.push_back({0.0f, 0.25f, 0});
    roots.push_back({1.2f, 0.15f, 0});
    for (size_t i = 0; i < roots.size(); ++i) {
        const Vector3 at = kBodyCentre + roots[i];
        // A root exactly at the centre has no outward direction, so it would point up. None of the
        // present roots is there; this covers one added later.
        const Vector3 out = roots[i].y == 0 && roots[i].x == 0 ? Vector3{0, 1, 0} : roots[i];
        // Turns the outward direction into a counterclockwise angle from straight up, hence the
        // swapped arguments and the minus sign. The first root at (2.46, 0.35) gives about -82
        // degrees, leaning right. The three back tufts, from index 12 on, skip this and stand
        // upright.
        const float up = i >= static_cast<size_t>(ring) ? 0 : std::atan2(-out.x, out.y) * 180 / kPi;
        controller->rootWools.push_back(MakeTuft("Root" + std::to_string(i + 1), coat, at, up, woolLayer));
    }

    GameObject* templateObject = MakeTuft("WoolTemplate", coat, {}, 0, woolLayer)->gameObject();
    // Switched off at once, so the template is neither drawn nor hit by water while it sits among
    // the real tufts. Its component can still be fetched from the inactive object.
    templateObject->SetActive(false);
    controller->woolTemplate = templateObject->GetComponent<SheepWool>();

    controller->waterReduceStrength = 0.35f;
    controller->waterDripVFX = MakeDrips(coat);
    controller->audioWoolAppear = AddSound(coat, "WoolAppear", "sheep_wool_appear");
    controller->audioWoolDisappear = AddSound(coat, "WoolDisappear", "sheep_wool_disappear");
    return controller;
}

// --- the shower ------------------------------------------------------------------------------

ParticleSystem* MakeWater(GameObject* shower, int woolLayer) {
    // Sits just below the shower's origin and is its child, so the spray moves with the shower.
    // Half a turn points the cone down.
    GameObject* go = Child("Water", shower, {0, -0.35f, 0});
    go->transform()->SetLocalEulerAngles({0, 0, 180});
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->main.loop = true;
    ps->main.playOnAwake = false;
    ps->main.simulationSpace = ParticleSystem::SimulationSpace::World;
    // Lifetime times speed decides how far the water reaches: at least 0.8 x 6.5 = 5.2 units
    // before gravity adds to it. Shortening either could leave the lower tufts dry.
    ps->main.startLifetime = MinMaxFloat(0.8f, 0.9f);
    ps->main.startSpeed = MinMaxFloat(6.5f, 8.0f);
    ps->main.startSize = MinMaxFloat(0.18f, 0.3f);
    ps->main.startColor = MinMaxColor(Color{0.62f, 0.85f, 1.0f, 0.95f}, Color{0.40f, 0.70f, 0.95f, 0.95f});
    ps->main.gravityModifier = 0.5f;
    // At 180 drops a second living about 0.85 seconds, roughly 150 are in the air at once.
    ps->emission.rateOverTime = 180;
    ps->shape.shapeType = ParticleSystem::ShapeType::Cone;
    ps->shape.radius = 1.55f;
    ps->shape.angle = 5;
    ps->collision.enabled = true;
    // The mask takes one bit per layer, so layer 8 gives 256. Drops fly past anything on other
    // layers, the sheep's own colliders included.
    ps->collision.collidesWith = 1 << woolLayer;
    // A drop loses its whole life at the first hit, so it ends on the tuft it strikes and does not
    // bounce on to the next.
    ps->collision.lifetimeLoss = 1;
    ps->collision.radiusScale = 0.5f;
    ps->sortingLayerName = "Foreground";
    ps->sortingOrder = 1;

    // Little splashes where the drops land.
    auto* splash = Child("Splash", go)->AddComponent<ParticleSystem>();
    splash->main.loop = false;
    splash->main.playOnAwake = false;
    splash->main.simulationSpace = ParticleSystem::SimulationSpace::World;
    splash->main.startLifetime = MinMaxFloat(0.25f, 0.4f);
    splash->main.startSpeed = MinMaxFloat(1.0f, 2.2f);
    splash->main.startSize = MinMaxFloat(0.08f, 0.14f);
    splash->main.startColor = MinMaxColor(Color{0.8f, 0.93f, 1.0f, 0.9f});
    splash->main.gravityModifier = 0.8f;
    splash->emission.rateOverTime = 0;
    splash->shape.shapeType = ParticleSystem::ShapeType::Cone;
    splash->shape.angle = 70;
    splash->shape.radius = 0.02f;
    splash->sortingLayerName = "Foreground";
    splash->sortingOrder = 2;
    // Drops hitting wool are what set off the splash: its own rate is 0 and it does not play on
    // awake.
    ps->subEmitters.emitters.push_back({ParticleSystem::SubEmitter::Trigger::Collision, splash, 2});
    // Must sit on the same object as the water's particle system, because BuildSheepPen fetches it
    // from there for the coat's waterTrigger.
    go->AddComponent<ParticleTrigger>();
    return ps;
}

SheepShower* MakeShower(GameObject* parent, int woolLayer, Transform*& helpPoint) {
    GameObject* anchor = Child("ShowerAnchor", parent, {kBodyCentre.x, 5.6f, 0});
    // A rect under a plain parent: its anchored position is its local position in world units.
    GameObject* go = GameObject::CreateUI("Shower", anchor);
    // The pivot is about 12 percent along the picture's height, not at its middle, so most of the
    // tall drawing extends to one side of the shower's origin.
    kArt.AddSprite(Child("Drawing", go), "shower.svg", "Foreground", 0, {0.5f, 270.0f / 2200});
    auto* box = go->AddComponent<BoxCollider2D>();
    box->SetSize({3.8f, 3.3f});
    box->SetOffset({0.2f, -0.85f});
    auto* shower = go->AddComponent<SheepShower>();
    shower->inactivePositionY = 2.0f;
    shower->moveDuration = 1;
    shower->moveEaseType = Ease::OutBack;
    shower->audioChain = AddSound(go, "Chain", "sheep_chain");
    shower->audioWater = AddSound(go, "Water", "sheep_water");
    shower->waterEffects.push_back(MakeWater(go, woolLayer));
    // Starts at the parked height, 5.6 + 2.0 = 7.6 in the parent's space. Reading it from the
    // field keeps the starting place and the component's idea of "inactive" the same.
    static_cast<RectTransform*>(go->transform())->SetAnchoredPosition3D({0, shower->inactivePositionY, 0});
    // A child of the shower, so the hint follows it up and down.
    helpPoint = Child("HelpPoint", go, {1.42f, -2.0f, 0})->transform();
    return shower;
}

// --- the palette -----------------------------------------------------------------------------

ColorSelectGroup* MakePalette(GameObject* parent, Transform*& helpPoint) {
    GameObject* palette = Child("Palette", parent, {8.75f, 0.9f, 0});
    kArt.AddSprite(Child("Shelf", palette), "shelf.svg", "Default", 70);
    GameObject* ring = Child("Selected", palette);
    kArt.AddSprite(ring, "yarn_ring.svg", "Default", 71);
    // Five of these colours, all but the orange, are repeated in BuildSheepPen's dye table. Change
    // both if yarn and dye are to stay the same shade.
    const Color colours[] = {{0.95f, 0.31f, 0.29f, 1}, {1.0f, 0.60f, 0.24f, 1}, {1.0f, 0.83f, 0.35f, 1},
                             {0.42f, 0.80f, 0.37f, 1}, {0.31f, 0.64f, 0.88f, 1}, {0.70f, 0.49f, 0.88f, 1}};
    const AudioClipPtr tap = AudioClip::Load("pop");
    for (int i = 0; i < 6; ++i) {
        // Runs from 3.75 down to -3.75, centred on the palette. The 1.5 step is a little more than
        // the 1.4 width of a touch circle, so neighbouring balls never share a tap.
        GameObject* ball = Child("Yarn" + std::to_string(i + 1), palette, {0, 3.75f - 1.5f * static_cast<float>(i), 0.2f});
        kArt.AddSprite(ball, "yarn.svg", "Default", 72)->SetColor(colours[i]);
        ball->AddComponent<CircleCollider2D>()->SetRadius(0.7f);
        auto* select = ball->AddComponent<ColorSelect>();
        select->color = colours[i];
        auto* audio = ball->AddComponent<AudioSource>();
        audio->clip = tap;
        select->audio = audio;
        auto* feedback = ball->AddComponent<InteractionFeedback>();
        feedback->bounceTarget = {1.12f, 1.12f, 1.12f};
        feedback->playAudio = false;
        if (i == 0) helpPoint = ball->transform();
    }
    auto* group = palette->AddComponent<ColorSelectGroup>();
    group->selectedBg = ring->transform();
    return group;
}

// --- tools and decorations -------------------------------------------------------------------

template <class T>
T* MakeItem(const std::string& name, GameObject* templates, const std::string& art, float scale, float radius) {
    // The collider is on the scaled object, so its radius is given before scaling: the dryer's 1.0
    // at scale 0.9 comes to 0.9. The typed component is returned so that the caller can fill in
    // what is special to that tool.
    GameObject* go = Child(name, templates);
    go->transform()->SetLocalScale({scale, scale, 1});
    kArt.AddSprite(Child("Drawing", go), art, "Foreground", 5);
    go->AddComponent<CircleCollider2D>()->SetRadius(radius);
    T* item = go->AddComponent<T>();
    // The returned pointer stays usable after this. ToolPage goes on to add sound and puffs to the
    // dryer, and as the object is already off, they do not start on the template.
    go->SetActive(false);
    return item;
}

// The scan point is a child of the tool, so it moves, turns and scales with it; the position is in
// the tool's own unscaled units.
void SetScan(SheepWoolTool* tool, Vector3 local) {
    tool->scanTransform = Child("Scan", tool->gameObject(), local)->transform();
}

std::shared_ptr<AnimatorController> ScissorAnimations() {
    auto controller = std::make_shared<AnimatorController>();
    controller->name = "Scissors";
    auto cut = AnimationClip::Load("sheep_scissors_cut");
    // Cut leads on to Idle, while Idle leads nowhere. A cut therefore has to be started from
    // outside the state machine, and it settles back to Idle by itself.
    controller->states.push_back({"Cut", cut, 1, {{"Idle", "", {}, 0}}});
    controller->states.push_back({"Idle", AnimationClip::Load("sheep_scissors_idle"), 1, {}});
    controller->defaultState = "Idle";
    return controller;
}

// One place in the tray: the template to hand out and the picture that stands for it. The item
// belongs to its GameObject; the slot just points to it.
struct Slot {
    InventoryItem* item;
    std::shared_ptr<Sprite> icon;
};

// Returns the dryer first and the scissors second. BuildSheepPen's hints take toolPoints[0] and
// [1] for these two, so new tools belong after them or the hint indices must change.
std::vector<Slot> ToolPage(GameObject* templates) {
    std::vector<Slot> slots;
    auto* dryer = MakeItem<SheepDryer>("Dryer", templates, "dryer.svg", 0.9f, 1.0f);
    SetScan(dryer, {-1.25f, 0.3f, 0});
    dryer->dryerAudio = AddSound(dryer->gameObject(), "Whirr", "sheep_dryer", true);
    // Warm air puffing out of the nozzle while the dryer is out.
    GameObject* air = Child("Air", dryer->gameObject(), {-1.35f, 0.3f, 0});
    // A quarter turn makes the cone blow to the left, out of the nozzle side where the scan point
    // also sits.
    air->transform()->SetLocalEulerAngles({0, 0, 90});
    auto* puffs = air->AddComponent<ParticleSystem>();
    puffs->main.simulationSpace = ParticleSystem::SimulationSpace::World;
    puffs->main.startLifetime = MinMaxFloat(0.3f, 0.45f);
    puffs->main.startSpeed = MinMaxFloat(2.5f, 3.5f);
    puffs->main.startSize = MinMaxFloat(0.15f, 0.3f);
    puffs->main.startColor = MinMaxColor(Color{1, 1, 1, 0.8f}, Color{1, 0.93f, 0.8f, 0.8f});
    puffs->emission.rateOverTime = 28;
    puffs->shape.shapeType = ParticleSystem::ShapeType::Cone;
    puffs->shape.angle = 18;
    puffs->shape.radius = 0.12f;
    // Each puff grows from 0.6 to 1.5 times its size while fading to fully clear, so it dissolves
    // and does not pop out of sight.
    puffs->sizeOverLifetime.enabled = true;
    puffs->sizeOverLifetime.start = 0.6f;
    puffs->sizeOverLifetime.end = 1.5f;
    puffs->colorOverLifetime.enabled = true;
    puffs->colorOverLifetime.start = Color::white();
    puffs->colorOverLifetime.end = Color{1, 1, 1, 0};
    puffs->sortingLayerName = "UI Overlay";
    puffs->sortingOrder = -1;
    slots.push_back({dryer, Assets::LoadSprite(kArt + "dryer.svg")});

    // Put together by hand and not by MakeItem, since it needs two separately moving blades and an
    // animator.
    GameObject* scissors = Child("Scissors", templates);
    scissors->transform()->SetLocalScale({0.85f, 0.85f, 1});
    // Both blades use this same pivot, about 0.48 of the picture's height, so they turn around one
    // common point and stay joined as they open and close.
    const Vector2 screw{0.5f, 130.0f / 270};
    kArt.AddSprite(Child("BladeA", scissors), "scissors_a.svg", "Foreground", 5, screw);
    kArt.AddSprite(Child("BladeB", scissors), "scissors_b.svg", "Foreground", 6, screw);
    scissors->AddComponent<CircleCollider2D>()->SetRadius(1.0f);
    auto* animator = scissors->AddComponent<Animator>();
    animator->controller = ScissorAnimations();
    auto* cutter = scissors->AddComponent<SheepScissor>();
    cutter->animator = animator;
    SetScan(cutter, {0, 1.0f, 0});
    // The snip sounds with every cut: the clip asks for it as the blades close.
    scissors->AddComponent<AudioSource>()->clip = AudioClip::Load("sheep_snip");
    scissors->SetActive(false);
    slots.push_back({cutter, Assets::LoadSprite(kArt + "scissors.svg")});
    return slots;
}

// One word names everything: "bow" gives the object's name and deco_bow.svg for both the item and
// its tray picture, so the art file must exist under that name.
Slot Decoration(GameObject* templates, const std::string& name, float scale) {
    auto* deco = MakeItem<SheepDecoration>(name, templates, "deco_" + name + ".svg", scale, 0.55f);
    return {deco, Assets::LoadSprite(kArt + "deco_" + name + ".svg")};
}

InventoryGroup* MakePage(const std::string& name, GameObject* tray, const std::vector<Slot>& slots, Transform* spawnParent,
                         std::vector<Transform*>& slotPoints) {
    // Builds one tray page with a row of slots, in the order given. Items taken from it go under
    // spawnParent, and slotPoints receives one transform per slot in the same order.
    GameObject* page = UI(name, tray, {0, 0}, {1440, 230});
    auto* group = page->AddComponent<InventoryGroup>();
    group->controlLayout = false;
    group->spawnParent = spawnParent;
    group->numSpawnsAvailable = -1;
    group->itemsCanBePickedUp = true;
    group->dragReleaseType = InventoryGroup::EReleaseType::Any;
    slotPoints.clear();
    // Shares the page width equally. Five slots get 288 each, with centres at -576, -288, 0, 288
    // and 576. An icon is 230 wide, so from seven slots on the touch areas would overlap.
    const float spacing = 1440.0f / static_cast<float>(slots.size());
    for (size_t i = 0; i < slots.size(); ++i) {
        const float x = -720 + spacing * (static_cast<float>(i) + 0.5f);
        GameObject* icon = UI(slots[i].item->gameObject()->name() + "Icon", page, {x, 8}, {230, 220});
        // The touch area is larger than the 190 by 190 picture inside it, so a finger that lands
        // beside the drawing still takes the item.
        icon->AddComponent<BoxCollider2D>()->SetSize({230, 220});
        GameObject* main = UI("Main", icon, {0, 0}, {190, 190});
        UIPicture(main, slots[i].icon);
        auto* gi = icon->AddComponent<InventoryGroupItem>();
        gi->inventoryItem = slots[i].item;
        gi->image = main->GetComponent<Image>();
        // The slot's picture hops under the finger as the item comes out.
        auto* feedback = icon->AddComponent<InteractionFeedback>();
        feedback->bounceTarget = {1.1f, 1.1f, 1.1f};
        feedback->playAudio = false;
        group->availableItems.push_back(gi);
        slotPoints.push_back(icon->transform());
    }
    return group;
}

}  // namespace

// Builds the scene from the ground up, in an order the wiring depends on: the sheep before the
// coat's headCollider, the shower before the coat's waterTrigger, templates before the pages that
// show them, and pages before the hints placed over their slots.
void BuildSheepPen(Scene&) {
    const int woolLayer = WoolLayer();
    GameObject* root = GameObject::Create(kRootName);
    auto* content = root->AddComponent<Content>();
    GameObject* props = Child("Props", root);
    // Just Props is handed over as the content group. The controller, the templates and the canvas
    // hang directly under the root, so whatever is done to the group leaves them alone; the tray
    // and the pole have SheepTrayShow instead.
    content->contentGroup = props;

    scenekit::AddBackdrop(Child("Background", props), kArt + "pen.svg");
    BackdropEdge::AddAboveAndBelow(props, kArt + "pen_above.svg", kArt + "pen_below.svg");

    auto* controllerObject = Child("Controller", root);
    // Added before the parts it works with. Its references are filled in one by one down to the
    // end of this function, so it must not be relied on before then.
    auto* controller = controllerObject->AddComponent<SheepController>();
    content->controller = controller;

    SheepCharacter* sheep = MakeSheep(props);
    SheepWoolController* coat = MakeCoat(props);
    controller->woolController = coat;
    // If the path does not match the tree from MakeSheep, headCollider is silently left unset, so
    // keep the two in step.
    if (Transform* area = sheep->transform()->Find("Body/Head/HeadArea")) coat->headCollider = area->GetComponent<Collider2D>();
    controller->helpSheep = Child("HelpSheep", props, kBodyCentre + Vector3{0.4f, 0.3f, 0})->transform();

    Transform* showerHelp = nullptr;
    SheepShower* shower = MakeShower(props, woolLayer, showerHelp);
    controller->shower = shower;
    controller->helpShower = showerHelp;
    // Counts on MakeShower having added at least one water effect, with the ParticleTrigger on the
    // first one's object.
    coat->waterTrigger = shower->waterEffects.front()->GetComponent<ParticleTrigger>();

    Transform* paletteHelp = nullptr;
    controller->colorSelectGroup = MakePalette(props, paletteHelp);
    controller->helpColoring = paletteHelp;

    auto* cut = Child("CutPuff", props)->AddComponent<ParticleSystem>();
    cut->main.loop = false;
    cut->main.playOnAwake = false;
    cut->main.duration = 0.2f;
    cut->main.simulationSpace = ParticleSystem::SimulationSpace::World;
    cut->main.startLifetime = MinMaxFloat(0.5f, 0.9f);
    cut->main.startSpeed = MinMaxFloat(1.0f, 2.6f);
    // Little outlined tufts in the cut wool's colour: white wool on a white coat still shows.
    cut->main.startSize = MinMaxFloat(0.3f, 0.5f);
    cut->sprite = Assets::LoadSprite(kArt + "wool_tuft.svg");
    cut->main.gravityModifier = 0.25f;
    cut->emission.rateOverTime = 0;
    // With the steady rate at 0, the particles come from this burst alone, so each play gives a
    // short puff and not a stream.
    cut->emission.bursts.push_back({0, 10, 1, 0.01f});
    cut->shape.shapeType = ParticleSystem::ShapeType::Circle;
    cut->shape.radius = 0.3f;
    cut->sizeOverLifetime.enabled = true;
    cut->sizeOverLifetime.start = 1;
    cut->sizeOverLifetime.end = 0.4f;
    cut->sortingLayerName = "Foreground";
    cut->sortingOrder = 3;
    controller->woolCutEffect = cut;

    // Items taken from the tray live here; their templates wait switched off.
    GameObject* items = Child("Items", props);
    GameObject* templates = Child("Templates", root);

    std::vector<Slot> tools = ToolPage(templates);
    // Added after the dryer and the scissors, which makes the bow slot 2, the one the accessories
    // hint points at.
    tools.push_back(Decoration(templates, "bow", 0.85f));
    tools.push_back(Decoration(templates, "flower", 0.85f));
    tools.push_back(Decoration(templates, "crown", 0.85f));
    std::vector<Slot> dyes;
    const struct {
        const char* name;
        Color color;
    } dyeColours[] = {{"red", {0.95f, 0.31f, 0.29f, 1}},
                      {"yellow", {1.0f, 0.83f, 0.35f, 1}},
                      {"green", {0.42f, 0.80f, 0.37f, 1}},
                      {"blue", {0.31f, 0.64f, 0.88f, 1}},
                      {"purple", {0.70f, 0.49f, 0.88f, 1}}};
    for (const auto& d : dyeColours) {
        // The short name gives both the art and the object: "red" becomes dye_red.svg and Dye_red.
        const std::string art = std::string("dye_") + d.name + ".svg";
        auto* dye = MakeItem<SheepDye>(std::string("Dye_") + d.name, templates, art, 0.8f, 1.0f);
        dye->color = d.color;
        SetScan(dye, {-0.9f, 0.95f, 0});
        dyes.push_back({dye, Assets::LoadSprite(kArt + art)});
    }
    std::vector<Slot> decorations;
    for (const char* name : {"heart", "star", "bell", "glasses", "hat"}) decorations.push_back(Decoration(templates, name, 0.85f));

    // The tray bar at the foot of the screen, on the canvas.
    GameObject* canvasObject = GameObject::CreateUI("Canvas", root);
    auto* canvas = canvasObject->AddComponent<Canvas>();
    canvas->SetSortingLayerName("UI");
    GameObject* tray = UI("Tray", canvasObject, {-90, 20}, {1500, 250});
    auto* trayRect = static_cast<RectTransform*>(tray->transform());
    // Ties the tray to the middle of the canvas's bottom edge, with its pivot at its own foot, so
    // it sits 20 above that edge. It spans x -840 to 660, which leaves the pole, from 670 to 800,
    // its place on the right.
    trayRect->SetAnchors({0.5f, 0}, {0.5f, 0});
    trayRect->SetPivot({0.5f, 0});
    UIPicture(tray, Assets::LoadSprite(kArt + "tray.svg"))->SetPreserveAspect(false);
    // Cuts off whatever reaches past the tray, so a page disappears at its edge while sliding out.
    tray->AddComponent<RectMask>();
    // The tray and the pole take the same duration from Content, so they stay in time with each
    // other.
    tray->AddComponent<SheepTrayShow>()->duration = content->showDuration;
    GameObject* pages = UI("Pages", tray, {0, 0}, {1440, 230});
    auto* inventory = pages->AddComponent<Inventory>();
    inventory->controlLayout = false;

    std::vector<Transform*> points;
    std::vector<Ref<RectTransform>> pageRects;
    InventoryGroup* toolPage = MakePage("ToolsPage", pages, tools, items->transform(), points);
    // Copied now because the next MakePage call clears the shared vector.
    std::vector<Transform*> toolPoints = points;
    // The order of these pushes sets the page numbers: 0 tools, 1 dyes, 2 decorations. The pager's
    // activeGroup starts at 0, and helpToolsPage and helpDecorationsPage below use the same
    // numbers.
    pageRects.push_back(static_cast<RectTransform*>(toolPage->transform()));
    InventoryGroup* dyePage = MakePage("DyesPage", pages, dyes, items->transform(), points);
    pageRects.push_back(static_cast<RectTransform*>(dyePage->transform()));
    // The pager starts on page 0, so the other two pages start switched off.
    dyePage->gameObject()->SetActive(false);
    InventoryGroup* decoPage = MakePage("DecorationsPage", pages, decorations, items->transform(), points);
    std::vector<Transform*> decoPoints = points;
    pageRects.push_back(static_cast<RectTransform*>(decoPage->transform()));
    decoPage->gameObject()->SetActive(false);
    // The hints point at the slots' places in the tray (not at the sliding icons), while the
    // slot's page is the one shown.
    auto fixedPoint = [&](const std::string& name, Transform* icon) {
        // An icon's position within its page also holds in Pages, because a page has the same size
        // as Pages and sits at its centre. The first of five slots at (-576, 8) gives a point at
        // (-566, 18). Being a child of Pages, it stays put while the page slides away.
        auto* r = static_cast<RectTransform*>(icon);
        GameObject* go = UI(name, pages, r->anchoredPosition() + Vector2{10, 10}, {10, 10});
        return go->transform();
    };
    controller->helpHairdryer = fixedPoint("HelpDryer", toolPoints[0]);
    controller->helpScissors = fixedPoint("HelpScissors", toolPoints[1]);
    controller->helpDragAccessories = fixedPoint("HelpDecorations", toolPoints[2]);
    controller->helpToolsPage = 0;
    controller->helpDecorationsPage = 2;
    // Marks the first slot of page 2, the heart, while helpDragAccessories marks the bow on the
    // tools page.
    controller->helpDecorationsOwnPage = fixedPoint("HelpDecorationsPage", decoPoints[0]);

    GameObject* pole = UI("BarberPole", canvasObject, {735, 20}, {130, 260});
    auto* poleRect = static_cast<RectTransform*>(pole->transform());
    poleRect->SetAnchors({0.5f, 0}, {0.5f, 0});
    poleRect->SetPivot({0.5f, 0});
    // Its pivot is at its foot: the touch area is lifted onto the drawn pole.
    auto* poleTouch = pole->AddComponent<BoxCollider2D>();
    // Wider and taller than the 130 by 260 drawing. With the offset below it covers y -10 to 270
    // from the pole's foot.
    poleTouch->SetSize({170, 280});
    poleTouch->SetOffset({0, 130});
    GameObject* frameA = UI("PoleA", pole, {0, 0}, {130, 260});
    UIPicture(frameA, Assets::LoadSprite(kArt + "pole_a.svg"));
    GameObject* frameB = UI("PoleB", pole, {0, 0}, {130, 260});
    UIPicture(frameB, Assets::LoadSprite(kArt + "pole_b.svg"));
    // The pager flips between the two drawings, so it needs to start with exactly one of them
    // showing.
    frameB->SetActive(false);
    pole->AddComponent<SheepTrayShow>()->duration = content->showDuration;
    auto* poleSound = pole->AddComponent<AudioSource>();
    poleSound->clip = AudioClip::Load("sheep_switch");
    auto* pager = pole->AddComponent<SheepInventorySwitch>();
    pager->groups = pageRects;
    pager->visuals1 = frameA;
    pager->visuals2 = frameB;
    // Far enough to clear the mask: a 1440 wide page moved by 1500 begins at 780, past the tray's
    // half width of 750. The default of 100 would leave most of it in view.
    pager->outsideDistance = 1500;
    pager->easeType = Ease::OutCubic;
    // High enough on the pole that the hand pressing it stays above the screen's bottom edge.
    controller->helpBarberSpinner = UI("HelpPoint", pole, {10, 20}, {10, 10})->transform();
    controller->inventorySwitch = pager;

    controller->detachedForceRange = {-35, 35};
    // These sounds sit on the controller's object, outside Props, so they do not depend on the
    // content group being active.
    controller->audioDecroationSelect = AddSound(controllerObject, "DecorationSelect", "sheep_deco_pick");
    controller->audioDecroationDrop = AddSound(controllerObject, "DecorationDrop", "sheep_deco_drop");
    controller->audioWoolColor = AddGroup(controllerObject, "WoolColor", {"sheep_color1", "sheep_color2", "sheep_color3"});
    controller->audioToolSelect = AddSound(controllerObject, "ToolSelect", "sheep_tool_pick");
    controller->audioToolReturn = AddSound(controllerObject, "ToolReturn", "sheep_tool_return");
    controller->audioDyeUse = AddSound(controllerObject, "DyeUse", "sheep_dye");
}

}  // namespace sheep
