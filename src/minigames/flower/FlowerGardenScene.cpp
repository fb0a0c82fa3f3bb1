/*
 * Builds the whole flower garden in code, as a tree of game objects under one root, and hands the
 * finished parts to a FlowerController. Small helpers each make one kind of part (flower, seed
 * bag, tray, can, character) and return the component that the controller or the tray keeps.
 * BuildFlowerGarden calls them and fills in the controller's fields. Flowers and bags are made
 * once as inactive templates under a switched-off parent. The order matters in places: the can
 * needs its stream before the particle trigger is attached, and the sounds must exist before the
 * tap feedback borrows them.
 */
#include "minigames/flower/FlowerGardenScene.h"

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "services/effects/InteractionFeedback.h"
#include "minigames/flower/FlowerAdmirer.h"
#include "minigames/flower/FlowerController.h"
#include "minigames/common/BackdropEdge.h"
#include "minigames/common/SceneKit.h"
#include "platform/anim/AnimationClip.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Assets.h"
#include "platform/render/SpriteRenderer.h"
#include "services/effects/BounceShowChildren.h"
#include "shell/flow/Content.h"

using namespace engine;
using scenekit::Child;
using scenekit::AddSound;
using scenekit::AddGroup;

namespace flower {
namespace {

// Gives the folder for two uses: its AddSprite takes a bare file name, while kArt + "drop.svg"
// yields a path for loaders that want one.
const scenekit::ArtFolder kArt{kArtFolder};

// One row per seed colour. The file word is the middle of several names: "purple" leads to
// bag_purple.svg, seed_purple.svg, Slot_purple and Flower_purple, so changing it means renaming
// the drawings as well.
struct SeedColour {
    EFlowerSeed type;
    const char* file;
    Color tint;
};
// The petal tints of the six seed colours (the bags and seeds have their own drawings).
const SeedColour kColours[] = {
    {EFlowerSeed::Purple, "purple", {0.70f, 0.49f, 0.88f, 1}}, {EFlowerSeed::Yellow, "yellow", {1.00f, 0.83f, 0.35f, 1}},
    {EFlowerSeed::Blue, "blue", {0.31f, 0.64f, 0.88f, 1}},     {EFlowerSeed::Green, "green", {0.42f, 0.80f, 0.37f, 1}},
    {EFlowerSeed::Orange, "orange", {1.00f, 0.60f, 0.24f, 1}}, {EFlowerSeed::Black, "black", {0.33f, 0.31f, 0.40f, 1}},
};

// The hop goes back to standing when it ends.
std::shared_ptr<AnimatorController> CharacterAnimations(const std::string& name) {
    return CharacterAnimator::Moves(name, "flower_idle", "flower_special", "flower_idle", "flower_special");
}

// --- Flowers ---------------------------------------------------------------------------------

enum class PetalShape { Round, Pointed, Heart };

// A petal drawing and how many of them close one ring; the count also sets the angle between
// neighbours.
struct PetalShapeInfo {
    const char* file;
    int count;
};
PetalShapeInfo ShapeInfo(PetalShape shape) {
    switch (shape) {
        case PetalShape::Round:
            return {"petal_round.svg", 7};
        case PetalShape::Pointed:
            return {"petal_pointed.svg", 10};
        case PetalShape::Heart:
            return {"petal_heart.svg", 6};
    }
    // Reached only by a value outside the enum, for instance from a cast; it falls back to the
    // round petal so that every path returns a usable shape.
    return {"petal_round.svg", 7};
}

// Shared by the stem's collider, the end of the spline and the position of the head. Changing it
// moves all three together, but the leaves and the inner spline points have fixed heights, and the
// height drawn in stem.svg does not follow.
constexpr float kStemHeight = 5.6f;
// The middle of the flower's drawing order on the Default layer: stem 18, leaves 19, petals 20 and
// 21, centre 30, stamens 31. That keeps a flower in front of the pot (10) and behind the
// characters' bodies (40 and up).
constexpr int kFlowerOrder = 20;

// Marks an object as one step of the growth. The caller still has to append the returned part to
// the flower's animations, since nothing is registered here.
FlowerAnimationScale* AddScalePart(GameObject* go, FlowerAnimationScale::EType type) {
    auto* part = go->AddComponent<FlowerAnimationScale>();
    part->type = type;
    return part;
}

void AddLeaf(GameObject* parent, const std::string& name, Vector3 at, bool left, float degrees) {
    GameObject* leaf = Child(name, parent, at);
    leaf->transform()->SetLocalEulerAngles({0, 0, degrees});
    // Pivot at the leaf's foot on the stem; the growth scales it out from there.
    kArt.AddSprite(leaf, left ? "leaf_left.svg" : "leaf.svg", "Default", kFlowerOrder - 1, {left ? 0.98f : 0.02f, 0.5f});
}

// Petals are scaled by the growth from 0 to 1, so a ring's size sits on its own parent.
void AddPetalRing(GameObject* petals, const std::string& prefix, PetalShape shape, const std::vector<Color>& tints,
                  float scale, float offsetDegrees, int order) {
    // The tints must not be empty, because each petal picks its tint by a modulo of their number.
    // Petals stand at equal angles: a heart ring has 6, so they are 60 degrees apart.
    const PetalShapeInfo info = ShapeInfo(shape);
    GameObject* ring = Child(prefix + "Ring", petals);
    ring->transform()->SetLocalScale({scale, scale, scale});
    for (int i = 0; i < info.count; ++i) {
        GameObject* petal = Child(prefix + std::to_string(i + 1), ring);
        petal->transform()->SetLocalEulerAngles({0, 0, offsetDegrees + 360.0f * static_cast<float>(i) / static_cast<float>(info.count)});
        // The pivot lies close to the petal's lower end, so turning the object fans the petal out
        // around the ring's middle instead of spinning it in place.
        auto* r = kArt.AddSprite(petal, info.file, "Default", order, {0.5f, 0.04f});
        // Tints repeat around the ring. With two tints the petals at even indexes take the first
        // and those at odd indexes the second; a single tint colours them all.
        r->SetColor(tints[static_cast<size_t>(i) % tints.size()]);
    }
}

// A flower template (inactive) with petals in the given tints; two rings when `full`.
Flower* MakeFlower(const std::string& name, GameObject* parent, const std::vector<Color>& tints, PetalShape shape, bool full,
                   Color centre) {
    GameObject* go = Child(name, parent);
    go->SetActive(false);
    auto* flower = go->AddComponent<Flower>();

    GameObject* stem = Child("Stem", go);
    flower->mainStem = kArt.AddSprite(stem, "stem.svg", "Default", kFlowerOrder - 2, {0.5f, 0.0f});
    auto* box = stem->AddComponent<BoxCollider2D>();
    // The box is 7 high and shifted up by 3.5, so it runs from the stem's foot at 0 to 1.4 above
    // the stem's end and takes in part of the head as well.
    box->SetSize({1.6f, kStemHeight + 1.4f});
    box->SetOffset({0, (kStemHeight + 1.4f) / 2});
    box->SetIsTrigger(true);
    flower->animations.emplace_back(stem->AddComponent<FlowerAnimationAppear>());

    // The stem's centre line, as drawn in stem.svg.
    auto* spline = Child("Spline", go)->AddComponent<BezierSpline>();
    // The last point has to stay at kStemHeight with x at 0, because the head is placed exactly
    // there.
    spline->SetPoints({{0, 0, 0}, {-0.12f, 1.8f, 0}, {0.12f, 3.8f, 0}, {0, kStemHeight, 0}});
    flower->spline = spline;

    // The lowest leaf has a group of its own although it grows as the same Leaf type as the
    // others: it alone is entered in moveAfterCut, and the upper leaves must not come along with
    // it.
    GameObject* lowLeaf = Child("LowLeaf", go);
    AddLeaf(lowLeaf, "Leaf1", {0.02f, 0.9f, 0}, false, 25);
    flower->moveAfterCut.emplace_back(lowLeaf->transform());
    flower->animations.emplace_back(AddScalePart(lowLeaf, FlowerAnimationScale::EType::Leaf));

    GameObject* leaves = Child("Leaves", go);
    AddLeaf(leaves, "Leaf2", {-0.06f, 2.5f, 0}, true, -30);
    AddLeaf(leaves, "Leaf3", {0.08f, 3.5f, 0}, false, 30);
    flower->animations.emplace_back(AddScalePart(leaves, FlowerAnimationScale::EType::Leaf));

    // Centre, petals and stamens are sibling groups at the head's origin, each with its own scale
    // part. So they can grow one by one, and all of them scale out from the top of the stem.
    GameObject* head = Child("Head", go, {0, kStemHeight, 0});
    GameObject* center = Child("Center", head);
    kArt.AddSprite(Child("FlowerCenter", center), "center.svg", "Default", kFlowerOrder + 10)->SetColor(centre);
    flower->animations.emplace_back(AddScalePart(center, FlowerAnimationScale::EType::Center));

    GameObject* petals = Child("Petals", head);
    if (full) {
        std::vector<Color> light;
        // Moves each channel halfway to white: purple's red of 0.70 becomes 0.85 and its green of
        // 0.49 becomes 0.745. The inner ring thus stands out from the outer one in the same hue.
        for (Color c : tints) light.push_back({(c.r + 1) / 2, (c.g + 1) / 2, (c.b + 1) / 2, 1});
        AddPetalRing(petals, "PetalOuter", shape, tints, 1.15f, 0, kFlowerOrder);
        // The smaller ring is turned by half a petal step, so that its petals point into the gaps
        // of the outer ring: 30 degrees for 6 hearts, 18 degrees for 10 pointed petals.
        AddPetalRing(petals, "PetalInner", shape, light, 0.72f, 180.0f / static_cast<float>(ShapeInfo(shape).count), kFlowerOrder + 1);
    } else {
        AddPetalRing(petals, "Petal", shape, tints, 1, 0, kFlowerOrder);
    }
    flower->animations.emplace_back(AddScalePart(petals, FlowerAnimationScale::EType::Petal));

    GameObject* stamens = Child("Stamens", head);
    const Vector3 dots[] = {{0, 0.22f, 0}, {-0.21f, 0.05f, 0}, {0.21f, 0.05f, 0}, {-0.12f, -0.2f, 0}, {0.12f, -0.2f, 0}};
    for (int i = 0; i < 5; ++i)
        kArt.AddSprite(Child("Stamen" + std::to_string(i + 1), stamens, dots[i]), "stamen.svg", "Default", kFlowerOrder + 11);
    flower->animations.emplace_back(AddScalePart(stamens, FlowerAnimationScale::EType::Stamen));
    return flower;
}

// The usual centre has the same colour as the yellow petal tint and would vanish among yellow
// petals, and nearly so among orange ones; those two get a brown centre instead.
Color CentreFor(EFlowerSeed petals) {
    if (petals == EFlowerSeed::Yellow || petals == EFlowerSeed::Orange) return {0.62f, 0.36f, 0.20f, 1};
    return {1.0f, 0.83f, 0.35f, 1};
}

// Fills flowerCombinations with 27 entries: 6 singles, 6 doubles and 15 mixed pairs. Each mixed
// pair is stored once, in the order of kColours, so there is an entry for Purple and Yellow but
// none for Yellow and Purple.
void MakeFlowers(FlowerController* controller, GameObject* templates) {
    // One colour from one bag: a simple flower; from two bags: a full one with two rings; two
    // colours: petals in turn. The one-colour doubles come before the pairs so they win for
    // two bags of one colour.
    const int n = static_cast<int>(std::size(kColours));
    for (int i = 0; i < n; ++i) {
        const SeedColour& c = kColours[i];
        // The cast relies on PetalShape having exactly three values counted from 0. Purple becomes
        // round, yellow pointed, blue heart-shaped, and green starts over with round.
        Flower* single = MakeFlower(std::string("Flower_") + c.file, templates, {c.tint}, static_cast<PetalShape>(i % 3), false,
                                    CentreFor(c.type));
        controller->flowerCombinations.push_back({{c.type}, single});
    }
    for (int i = 0; i < n; ++i) {
        const SeedColour& c = kColours[i];
        // The shift by one gives the double another shape than the single of the same colour:
        // purple is round as a single and pointed as a double.
        Flower* full = MakeFlower(std::string("Flower_") + c.file + "_full", templates, {c.tint}, static_cast<PetalShape>((i + 1) % 3),
                                  true, CentreFor(c.type));
        controller->flowerCombinations.push_back({{c.type, c.type}, full});
    }
    // Counts the pairs across both loops, so shapes keep alternating when the first colour
    // changes. Every fourth pair is full: k is 3, 7 and 11, which are purple with orange (round),
    // yellow with orange (pointed) and blue with black (heart).
    int k = 0;
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j, ++k) {
            const SeedColour &a = kColours[i], &b = kColours[j];
            // The centre follows the first colour only: yellow with blue gets the brown one,
            // purple with yellow the yellow one.
            Flower* pair = MakeFlower(std::string("Flower_") + a.file + "_" + b.file, templates, {a.tint, b.tint},
                                      static_cast<PetalShape>(k % 3), k % 4 == 3, CentreFor(a.type));
            controller->flowerCombinations.push_back({{a.type, b.type}, pair});
        }
    std::vector<Color> rainbow;
    for (const SeedColour& c : kColours) rainbow.push_back(c.tint);
    // Kept outside flowerCombinations, as it belongs to no particular set of seeds. Its round ring
    // has 7 petals for 6 tints, so the seventh is purple again.
    controller->flowerFallbackTemplate =
        MakeFlower("Flower_rainbow", templates, rainbow, PetalShape::Round, false, {1.0f, 0.83f, 0.35f, 1});
}

// --- Tools and the tray ----------------------------------------------------------------------

FlowerSeedGroup* MakeBagTemplate(const SeedColour& c, GameObject* templates, AudioSource* select) {
    // Makes the bag that a tray slot refers to, apart from the icon seen on the shelf. It is
    // inactive itself as well as through its parent. The audio source is not owned here: the
    // caller passes the same one to all the bags.
    GameObject* bag = Child(std::string("Bag_") + c.file, templates);
    bag->SetActive(false);
    kArt.AddSprite(bag, std::string("bag_") + c.file + ".svg", "Foreground", 5);
    auto* group = bag->AddComponent<FlowerSeedGroup>();
    group->type = c.type;
    group->minSeeds = 2;
    group->maxSeeds = 4;
    group->spawnRadius = {0.45f, 0.75f};
    group->audioSelect = select;
    for (int i = 0; i < 2; ++i) {
        GameObject* seed = Child("Seed" + std::to_string(i + 1), bag);
        seed->transform()->SetLocalEulerAngles({0, 0, i == 0 ? 20.0f : -35.0f});
        kArt.AddSprite(seed, std::string("seed_") + c.file + ".svg", "Foreground", 6);
        seed->AddComponent<CircleCollider2D>()->SetRadius(0.13f);
        auto* body = seed->AddComponent<Rigidbody2D>();
        // Automatic mass goes off before the mass is set, so that the seed weighs the given 0.2
        // and not a value worked out from its collider.
        body->SetUseAutoMass(false);
        body->SetMass(0.2f);
    }
    return group;
}

InventoryGroup* MakeTray(GameObject* props, GameObject* templates, GameObject* controllerObject) {
    kArt.AddSprite(Child("Shelf", props, {-8.15f, 0.35f, 0}), "shelf.svg", "Default", 2);
    GameObject* trayObject = Child("Tray", props);
    // The tray stays off while its settings, slots and bounce are put in place, and is switched on
    // at the end; whatever its components do on being enabled then finds the complete tray.
    trayObject->SetActive(false);
    auto* tray = trayObject->AddComponent<InventoryGroup>();
    tray->controlLayout = false;
    tray->refreshVisualOnEnable = false;
    tray->numSpawnsAvailable = -1;
    tray->spawnType = InventoryGroup::ESpawnType::HideItem;
    tray->dragLayerName = "UI Overlay";
    tray->spawnParent = Child("Items", props)->transform();
    AudioSource* rustle = AddSound(controllerObject, "BagSelect", "flower_bag");
    const float xs[] = {-8.95f, -7.35f};
    const float ys[] = {2.75f, 0.35f, -2.05f};
    // Two columns and three rows: index 3, green, lands in column 1 and row 1, at -7.35, 0.35. The
    // six is tied to the length of kColours and to the six places in xs and ys, so a further
    // colour needs a further row here.
    for (int i = 0; i < 6; ++i) {
        const SeedColour& c = kColours[i];
        GameObject* icon = Child(std::string("Slot_") + c.file, trayObject, {xs[i % 2], ys[i / 2], 0});
        kArt.AddSprite(icon, std::string("bag_") + c.file + ".svg", "Default", 4);
        auto* iconCollider = icon->AddComponent<BoxCollider2D>();
        // Smaller than the grid's spacing of 1.6 across and 2.4 down, so neighbouring slots never
        // share a touch point.
        iconCollider->SetSize({1.45f, 1.85f});
        iconCollider->SetIsTrigger(true);
        auto* slot = icon->AddComponent<InventoryGroupItem>();
        slot->inventoryItem = MakeBagTemplate(c, templates, rustle);
        tray->availableItems.emplace_back(slot);
    }
    auto* bounce = trayObject->AddComponent<BounceShowChildren>();
    bounce->type = BounceShowChildren::EType::Scale;
    bounce->duration = 0.6f;
    bounce->durationHide = 0.3f;
    bounce->delay = 0.08f;
    bounce->ingoreFirstEnble = true;
    trayObject->SetActive(true);
    return tray;
}

ParticleSystem* MakeWaterStream(GameObject* spout) {
    // The spout of can.svg points up and to the left; the stream leaves along it.
    spout->transform()->SetLocalEulerAngles({0, 0, 118});
    auto* ps = spout->AddComponent<ParticleSystem>();
    ps->main.loop = true;
    // The stream loops but does not start by itself; it has to be played when the can pours.
    ps->main.playOnAwake = false;
    ps->main.startLifetime = MinMaxFloat(1.2f, 1.6f);
    ps->main.startSpeed = MinMaxFloat(2.4f, 3.2f);
    ps->main.startSize = MinMaxFloat(0.2f, 0.3f);
    ps->main.startColor = MinMaxColor(Color{0.55f, 0.80f, 0.95f, 1}, Color{0.75f, 0.90f, 1.0f, 1});
    ps->main.gravityModifier = 0.9f;
    // Drops already in the air keep their own path when the can is moved or tilted; in local space
    // the whole stream would swing along with the spout.
    ps->main.simulationSpace = ParticleSystem::SimulationSpace::World;
    // The same as the lower end of the can's emission range set in MakeCan (30 to 75).
    ps->emission.rateOverTime = 30;
    ps->shape.angle = 8;
    ps->shape.radius = 0.08f;
    ps->collision.enabled = true;
    // A drop loses its whole lifetime at its first hit and so disappears there, instead of sliding
    // on or hitting again.
    ps->collision.lifetimeLoss = 1;
    ps->collision.bounce = 0;
    ps->sprite = Assets::LoadSprite(kArt + "drop.svg");
    ps->sortingLayerName = "Foreground";
    ps->sortingOrder = 2;
    return ps;
}

FlowerWaterCan* MakeCan(GameObject* props, GameObject* controllerObject) {
    // Waits beyond the right edge of the longest phones (21:9 ends at 17.92), far enough that a
    // hint hand pointing at it stays out of sight too.
    GameObject* go = Child("WaterCan", props, {21.0f, 1.2f, 1});
    kArt.AddSprite(go, "can.svg", "Foreground", 20);
    auto* canCollider = go->AddComponent<BoxCollider2D>();
    canCollider->SetSize({3.0f, 2.4f});
    canCollider->SetIsTrigger(true);
    // A tap that does not carry the can away still gets a hop (the pick-up sound plays).
    go->AddComponent<InteractionFeedback>()->playAudio = false;
    auto* can = go->AddComponent<FlowerWaterCan>();
    // The can's place in view is a node under props and not under the can, so it stays put while
    // the can is shown, dragged and returned.
    can->sourceNode = Child("CanPlace", props, {6.6f, 1.3f, 1})->transform();
    can->easeType = Ease::OutBack;
    can->showDuration = 0.9f;
    can->maxAngle = 40;
    can->returnSpeed = 14;
    can->emmisionRateRange = {30, 75};
    can->dragLayer = "Drag";
    // The spout is a child of the can, so the stream tilts with it. The effect must be set here,
    // because BuildFlowerGarden attaches the particle trigger to its object.
    can->effect = MakeWaterStream(Child("Spout", go, {-1.42f, 0.62f, 0}));
    can->audioPickup = AddSound(controllerObject, "CanPickup", "flower_can_pickup");
    can->audioWatering = AddSound(controllerObject, "Watering", "flower_water", true);
    return can;
}

// A character with an arm at shoulder. One that holds a tool in that arm (keepsTool) takes a
// flower with its other paw, raised on the other side, and keeps the tool.
FlowerCharacter* MakeCharacter(const std::string& name, const std::string& art, GameObject* parent, Vector3 at, Vector2 size,
                               Vector3 shoulder, const std::vector<std::string>& voices, int order, bool keepsTool = false) {
    GameObject* root = Child(name, parent, at);
    // Bottom-anchored so that the hop and the breathing stand on the feet.
    GameObject* anchor = Child("Anchor", root, {0, -size.y / 2, 0});
    // The two half heights cancel out. For the bunny, 3.4 high, the anchor sits at -1.7 and the
    // drawing at +1.7, so the picture stays centred on the root, where the collider is, while the
    // body's origin is at the feet.
    GameObject* body = Child("Body", anchor);
    auto* sprite = kArt.AddSprite(Child("Drawing", body, {0, size.y / 2, 0}), art + "_body.svg", "Default", order);
    auto* blink = kArt.AddSprite(Child("Blink", body, {0, size.y / 2, 0}), art + "_blink.svg", "Default", order + 1);
    root->AddComponent<Animator>()->controller = CharacterAnimations(name);
    root->AddComponent<CharacterAnimator>();
    // Triggers: taps find the character, thrown seeds fall through.
    auto* collider = root->AddComponent<BoxCollider2D>();
    collider->SetSize(size);
    collider->SetIsTrigger(true);
    auto* feedback = root->AddComponent<InteractionFeedback>();
    feedback->bounceTarget = {1.06f, 1.06f, 1.06f};
    feedback->audioGroup = AddGroup(root, "Voice", voices);
    auto* character = root->AddComponent<FlowerCharacter>();
    character->mainSprite = sprite;
    character->blinkSprite = blink;
    character->animationDelay = 0.3f;

    // The shoulder is given from the character's middle, but the body's origin is at the feet,
    // hence the added half height: the bunny's -0.35 becomes 1.35. The arm's pivot is near its
    // upper end, so it turns about the shoulder.
    GameObject* armNormal = Child("ArmNormal", body, shoulder + Vector3{0, size.y / 2, 0});
    armNormal->transform()->SetLocalEulerAngles({0, 0, 8});
    kArt.AddSprite(armNormal, art + "_arm.svg", "Foreground", 50, {0.5f, 0.86f});
    // Mirrors the shoulder to the other side for a tool holder: the bunny's tool arm is at x 0.75
    // and its flower arm at -0.75. The arm's drawing is flipped further down to match.
    const Vector3 holder = keepsTool ? Vector3{-shoulder.x, shoulder.y, shoulder.z} : shoulder;
    GameObject* armAttached = Child("ArmAttached", body, holder + Vector3{0, size.y / 2, 0});
    // Raised up and outwards, away from the face, so the flower stands beside the head; the
    // bunny's free paw goes up steeper, clear of the seed shelf beside it.
    const float lift = keepsTool ? 155.0f : 140.0f;
    // The sign turns the hanging arm outwards on its own side. The bunny's flower arm, at negative
    // x, gets -155 degrees; the pig's, also at negative x, gets -140.
    const float raise = holder.x < 0 ? -lift : lift;
    armAttached->transform()->SetLocalEulerAngles({0, 0, raise});
    kArt.AddSprite(armAttached, art + "_arm.svg", "Foreground", 50, {0.5f, 0.86f})->SetFlipX(keepsTool);
    // The paw, where a received flower is held upright.
    GameObject* node = Child("FlowerNode", armAttached, {0, -1.1f, 0});
    // Undoes the arm's turn, so that the two rotations add up to zero and the flower is upright
    // whatever lift is chosen.
    node->transform()->SetLocalEulerAngles({0, 0, -raise});
    node->transform()->SetLocalScale({0.62f, 0.62f, 0.62f});
    armAttached->SetActive(false);
    // The tool arm stays as it is while the other paw holds a flower.
    if (!keepsTool) character->armNormal = armNormal;
    character->armAttached = armAttached;
    character->attachNode = node->transform();
    character->flowerLayerName = "Foreground";
    return character;
}

}  // namespace

// The controller is created before the props because the tray and the can hang their sounds on its
// object. Further down, the sounds and voice groups are assigned before the feedback components
// that read them back from the controller.
void BuildFlowerGarden(Scene&) {
    GameObject* root = GameObject::Create(kRootName);
    auto* content = root->AddComponent<Content>();
    GameObject* props = Child("Props", root);
    content->contentGroup = props;

    scenekit::AddBackdrop(Child("Background", props), kArt + "garden.svg");
    BackdropEdge::AddTucked(props, "SkyAbove", kArt + "sky_top.svg", true);
    BackdropEdge::AddTucked(props, "LawnBelow", kArt + "lawn_bottom.svg", false);
    GameObject* templates = Child("Templates", root);
    // Keeps everything below it out of play. A template also carries its own inactive flag, so a
    // copy placed under an active parent still has to be switched on.
    templates->SetActive(false);

    GameObject* controllerObject = Child("Controller", root);
    auto* controller = controllerObject->AddComponent<FlowerController>();
    content->controller = controller;

    // The pot: the planted seeds become its children and it wobbles while watered.
    GameObject* pot = Child("Pot", props, {0, -4.75f, 0});
    kArt.AddSprite(pot, "pot.svg", "Default", 10);
    // The only solid collider of the pot; the earth and the drop area are triggers and stop
    // nothing. Its top edge is 1.25 above the pot's origin, just under the strip of earth, which
    // runs from 1.275 to 1.725.
    auto* potBody = pot->AddComponent<BoxCollider2D>();
    potBody->SetSize({3.7f, 2.7f});
    potBody->SetOffset({0, -0.1f});
    GameObject* earth = Child("Earth", pot, {0, 1.5f, 0});
    auto* exact = earth->AddComponent<BoxCollider2D>();
    exact->SetSize({3.3f, 0.45f});
    exact->SetIsTrigger(true);
    GameObject* dropArea = Child("DropArea", pot, {0, 1.6f, 0});
    auto* drop = dropArea->AddComponent<BoxCollider2D>();
    // Much more generous than the earth itself: 4.6 wide against 3.3, and from 0.2 below the pot's
    // origin to 3.4 above it.
    drop->SetSize({4.6f, 3.6f});
    drop->SetIsTrigger(true);
    controller->potTransform = pot->transform();
    controller->potEarthExactArea = exact;
    controller->potEarthCollider = drop;
    controller->rattleInfo = {2, 0.09f, 0.12f};
    // Lies 1.4 above the pot's origin, within the strip of earth. As it hangs under props and not
    // under the pot, it does not take part in the pot's wobble.
    controller->flowerGrowNode = Child("FlowerGrowNode", props, {0, -3.35f, 0})->transform();
    controller->delayBeforeFlowerGrow = 1.5f;
    controller->animationModel->stemGrowSpeed = 3.5f;
    controller->animationModel->stemEaseType = Ease::OutSine;
    controller->animationModel->centerEaseType = Ease::OutBack;
    controller->animationModel->petalEaseType = Ease::OutBack;
    controller->animationModel->leafEaseType = Ease::OutBack;
    controller->animationModel->stamenEaseType = Ease::OutBack;
    controller->animationModel->petalDelay = 0.08f;
    controller->animationModel->petalDuration = 0.35f;
    controller->animationModel->leafDuration = 0.4f;
    controller->numWaterDropsNeeded = 25;
    controller->seedThrowForceScale = 0.04f;
    controller->seedMaxThrowForce = {1.4f, 1.4f};

    controller->inventory = MakeTray(props, templates, controllerObject);

    FlowerWaterCan* can = MakeCan(props, controllerObject);
    controller->waterCan = can;
    // Sits on the object that carries the stream, so the can has to be built first. The target is
    // the pot's own object, the one with the solid collider.
    auto* trigger = can->effect->gameObject()->AddComponent<ParticleTrigger>();
    trigger->AddColliderTarget(pot);
    controller->particleTrigger = trigger;

    // The bunny keeps the scissors until a flower is ready, and keeps them in its paw when it
    // is given a flower: it takes that with the other one.
    FlowerCharacter* bunny = MakeCharacter("Bunny", "bunny", props, {-4.6f, -4.35f, 0}, {2.5f, 3.4f}, {0.75f, -0.35f, 0},
                                           {"flower_bunny1", "flower_bunny2"}, 40, true);
    controller->characterScissor = bunny;
    GameObject* home = Child("ScissorHome", bunny->gameObject(), {1.15f, -0.55f, 1});
    // The scissors sit at the origin of their home node. The node stays with the bunny when they
    // are carried off, so the place to return to is kept.
    GameObject* scissorsObject = Child("Scissors", home);
    kArt.AddSprite(scissorsObject, "scissors.svg", "Foreground", 55, {0.5f, 0.3f});
    auto* scissorsCollider = scissorsObject->AddComponent<BoxCollider2D>();
    scissorsCollider->SetSize({1.4f, 2.4f});
    // The box reaches from 0.7 below the scissors' origin to 1.7 above it, so the cut node at 1.3
    // lies inside it, towards the upper end.
    scissorsCollider->SetOffset({0, 0.5f});
    scissorsCollider->SetIsTrigger(true);
    auto* scissors = scissorsObject->AddComponent<FlowerScissor>();
    scissors->cutNode = Child("CutNode", scissorsObject, {0, 1.3f, 0})->transform();
    scissors->returnSpeed = 14;
    scissors->dragLayer = "Drag";
    // Switches off this component only. The object and its collider stay active, which the tap
    // feedback added further down depends on.
    scissors->SetEnabled(false);
    controller->scissor = scissors;

    controller->characters.emplace_back(MakeCharacter("Pig", "pig", props, {4.6f, -4.55f, 0}, {2.9f, 3.0f}, {-1.0f, -0.2f, 0},
                                                      {"flower_pig1", "flower_pig2"}, 40));
    controller->characters.emplace_back(MakeCharacter("Bear", "bear", props, {8.0f, -4.0f, 0}, {3.0f, 3.8f}, {-1.05f, -0.25f, 0},
                                                      {"flower_bear1", "flower_bear2"}, 45));
    // The bunny is entered twice: as characterScissor for the tool, and here so that it can
    // receive a flower like the others.
    controller->characters.emplace_back(bunny);

    // The robin on the fence post is one of the two who admire the flowers; the wolf peeks
    // over the hedge.
    GameObject* robin = Child("Robin", props, {2.9f, 0.55f, 0});
    SpriteRenderer* robinDrawing = kArt.AddSprite(Child("Drawing", robin, {0, 0.4f, 0}), "robin.svg", "Default", 3);
    GameObject* wolf = Child("Wolf", props, {-3.2f, -0.45f, 0});
    SpriteRenderer* wolfDrawing = kArt.AddSprite(Child("Drawing", wolf, {0, 1.0f, 0}), "wolf.svg", "Background", 2);

    MakeFlowers(controller, templates);

    GameObject* burst = Child("PetalBurst", controllerObject);
    auto* ps = burst->AddComponent<ParticleSystem>();
    ps->main.duration = 0.4f;
    ps->main.loop = false;
    ps->main.playOnAwake = true;
    ps->main.startLifetime = MinMaxFloat(0.8f, 1.4f);
    ps->main.startSpeed = MinMaxFloat(1.0f, 2.6f);
    ps->main.startSize = MinMaxFloat(0.18f, 0.32f);
    ps->main.gravityModifier = 0.25f;
    ps->main.simulationSpace = ParticleSystem::SimulationSpace::World;
    // Nothing flows continuously; the particles come from the burst entry alone, and fade to
    // transparent over their lifetime.
    ps->emission.rateOverTime = 0;
    ps->emission.bursts.push_back({0, 4, 1, 0.01f});
    ps->colorOverLifetime.enabled = true;
    ps->colorOverLifetime.end = Color{1, 1, 1, 0};
    ps->sprite = Assets::LoadSprite(kArt + "petal_bit.svg");
    ps->sortingLayerName = "Effects";
    controller->flowerGrowEffectTemplate = ps;

    controller->audioThrowSeeds = AddSound(controllerObject, "ThrowSeeds", "flower_throw");
    controller->audioShowWaterCan = AddSound(controllerObject, "ShowCan", "flower_can_show");
    controller->audioPotRattle = AddSound(controllerObject, "PotRattle", "flower_rattle", true);
    controller->audioFlowerGrow = AddSound(controllerObject, "FlowerGrow", "flower_grow", true);
    controller->audioFlowerDone = AddSound(controllerObject, "FlowerDone", "flower_done");
    controller->audioFlowerCut = AddSound(controllerObject, "FlowerCut", "flower_cut");
    controller->audioFlowerPlaced = AddSound(controllerObject, "FlowerPlaced", "flower_placed");
    controller->audioScissorsSelect = AddSound(controllerObject, "ScissorsSelect", "flower_scissors_select");
    controller->audioScissorsDrop = AddSound(controllerObject, "ScissorsDrop", "flower_scissors_drop");
    // The scissors answer every tap, also while no flower is ready to be cut.
    auto* snip = scissorsObject->AddComponent<InteractionFeedback>();
    snip->bounceTarget = {1.1f, 1.1f, 1};
    snip->audioSource = controller->audioScissorsSelect;
    controller->audioPopGroup = AddGroup(controllerObject, "Pops", {"flower_pop1", "flower_pop2", "flower_pop3"});
    controller->audioAdmireWolf = AddGroup(controllerObject, "AdmireWolf", {"flower_wolf1", "flower_wolf2"});
    controller->audioAdmireBird = AddGroup(controllerObject, "AdmireBird", {"flower_bird1", "flower_bird2"});
    // A tap on an onlooker makes it speak; its drawing bobs while the voice is heard.
    for (auto [onlooker, drawing, voice] : {std::tuple{wolf, wolfDrawing, controller->audioAdmireWolf.get()},
                                            std::tuple{robin, robinDrawing, controller->audioAdmireBird.get()}}) {
        // The bobbing goes on the drawing and the tap's bounce on its parent, so the two motions
        // work on different transforms and do not overwrite each other.
        drawing->gameObject()->AddComponent<FlowerAdmirer>()->voice = voice;
        auto* box = onlooker->AddComponent<BoxCollider2D>();
        // The collider is taken from the picture's bounds, so a new drawing needs no new numbers.
        // The size fits as long as the onlooker and its parents are neither scaled nor rotated.
        // The offset moves the box to where the drawing sits, 0.4 up for the robin and 1.0 for the
        // wolf.
        const Bounds b = drawing->bounds();
        box->SetSize(b.size().xy());
        box->SetOffset(drawing->transform()->localPosition().xy());
        box->SetIsTrigger(true);  // thrown seeds fall through
        auto* feedback = onlooker->AddComponent<InteractionFeedback>();
        feedback->bounceTarget = {1.06f, 1.06f, 1.06f};
        feedback->audioGroup = voice;
    }
    controller->audioPotTap = AddSound(controllerObject, "PotTap", "flower_pot_tap");
}

}  // namespace flower
