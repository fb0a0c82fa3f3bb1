/*
 * Builds the stable's object tree in code and wires it together; play itself happens in the
 * components attached here. Small makers produce the repeated pieces (draggable items, hair
 * regions, sets of worn variants), and BuildStable places them: walls, basket, shelf and chest
 * first, then the horse, then the paint board. Order matters, because items must exist before the
 * horse's touch areas, and a group or field can only be given objects that are already made. The
 * help points are therefore kept in local variables until the controller receives them at the end.
 */
#include "minigames/stable/StableScene.h"

#include <memory>
#include <string>
#include <vector>

#include "services/effects/InteractionFeedback.h"
#include "minigames/stable/StableController.h"
#include "minigames/stable/StableHorse.h"
#include "minigames/stable/StableHorseHair.h"
#include "minigames/stable/StableItem.h"
#include "minigames/stable/StableItemActivator.h"
#include "minigames/stable/StableYarnAim.h"
#include "minigames/common/BackdropEdge.h"
#include "minigames/common/SceneKit.h"
#include "platform/anim/AnimationClip.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/PolygonCollider2D.h"
#include "platform/render/Assets.h"
#include "platform/render/SpriteRenderer.h"
#include "services/painting/ColorSelect.h"
#include "services/painting/ColorSelectGroup.h"
#include "services/effects/GroupControl.h"
#include "services/effects/ObjectActivator.h"
#include "services/painting/SpritePainter.h"
#include "shell/flow/Content.h"

using namespace engine;
using scenekit::Child;
using scenekit::AddSound;
using scenekit::AddGroup;

namespace stable {
namespace {

// Adds sprites by file name; kArt + file forms the full name for loaders that take one.
const scenekit::ArtFolder kArt{kArtFolder};
// Each byte becomes a fraction of 255, so 0x5A (90) gives about 0.353. The body painter receives
// this colour as the one to ignore.
const Color kOutline{0x5A / 255.0f, 0x3A / 255.0f, 0x22 / 255.0f, 1};
// The horse's hair before any yarn: a warm chestnut over the white strand drawings.
const Color kHairStart{0.66f, 0.42f, 0.27f, 1};
// Every horse layer shares one 760 x 720 frame whose centre sits here in the horse's space.
const Vector3 kHorseFrame{0.8f, -1.6f, 0};
// The chest's three drawings share one 380 x 440 frame.

StableItem* MakeItem(const std::string& name, StableItem::EType type, const std::string& file, GameObject* parent,
                     Vector3 at, Vector2 size, int order) {
    // The position is local to the parent: a bridle's numbers count from the wall, a yarn ball's
    // from the basket.
    GameObject* go = Child(name, parent, at);
    kArt.AddSprite(go, file, "Default", order);
    go->AddComponent<BoxCollider2D>()->SetSize(size);
    // Lifted by a finger, it hops a little (the controller's pick-up sound goes with it).
    auto* hop = go->AddComponent<InteractionFeedback>();
    hop->bounceTarget = {1.08f, 1.08f, 1.08f};
    hop->playAudio = false;
    auto* item = go->AddComponent<StableItem>();
    // The member starts as Saddle, so an item without this line would behave as a saddle.
    item->type = type;
    item->dragLayer = "Drag";
    item->returnSpeed = 20;
    // Every item has one home, also when it is picked up from the horse.
    item->refreshReturnPointOnce = true;
    // The yarn loop goes on through this pointer to colour the ball and add its tip; the other
    // calls ignore it.
    return item;
}

// One lock's root, in the horse's space, and its turn about z in degrees. MakeHair takes the
// region's centre off again, so moving a region's touch circle leaves its locks where they grow.
struct Strand {
    Vector3 at;
    float angle;
};

// A hair region: one group per style, the same locks in each, tinted chestnut.
StableHorseHair* MakeHair(const std::string& name, GameObject* horse, Vector3 centre, float radius,
                          const std::string& prefix, const std::vector<Strand>& strands, int order) {
    GameObject* go = Child(name, horse, centre);
    go->AddComponent<CircleCollider2D>()->SetRadius(radius);
    auto* hair = go->AddComponent<StableHorseHair>();
    // The groups are filled in the order straight, curly, braid, and nothing here hides any of
    // them: all three are active when the function returns.
    for (const char* style : {"straight", "curly", "braid"}) {
        StableHorseHair::Group group;
        for (size_t i = 0; i < strands.size(); ++i) {
            // From the horse's space to the region's: the mane's first root (1.02, -1.30) less the
            // centre (1.75, -0.55) gives (-0.73, -0.75).
            GameObject* lock = Child(std::string(style) + std::to_string(i + 1), go, strands[i].at - centre);
            lock->transform()->SetLocalEulerAngles({0, 0, strands[i].angle});
            // Rooted at the top: a lock hangs from where it grows.
            kArt.AddSprite(lock, prefix + style + ".svg", "Default", order + static_cast<int>(i), {0.5f, 0.95f})
                ->SetColor(kHairStart);
            group.objects.emplace_back(lock);
        }
        hair->groups.push_back(std::move(group));
    }
    return hair;
}

// Makes the worn look of one kind of tack, one full-frame drawing per colour, all hidden at first.
// A variant's name, such as blanket_red, equals that of the matching item on the wall or in the
// chest.
GroupControl* MakeVariants(const std::string& name, GameObject* horse, const std::vector<std::string>& colours,
                           const std::string& prefix, StableItem::EType type, Vector2 touchCentre, Vector2 touchSize,
                           int order) {
    // The group sits at the frame's centre, so the drawings need no offsets of their own. Touch
    // centres arrive in the horse's space and lose that offset: the blankets' (0.05, -1.95)
    // becomes (-0.75, -0.35).
    GameObject* go = Child(name, horse, kHorseFrame);
    auto* group = go->AddComponent<GroupControl>();
    for (const std::string& colour : colours) {
        GameObject* variant = Child(prefix + colour, go);
        kArt.AddSprite(variant, prefix + colour + ".svg", "Default", order);
        // The touch area lies in front of the horse's own colliders, so a touch finds it first.
        GameObject* touch =
            Child("Touch", variant, {touchCentre.x - kHorseFrame.x, touchCentre.y - kHorseFrame.y, 0.3f});
        touch->AddComponent<BoxCollider2D>()->SetSize(touchSize);
        // The activator starts as Blanket, so bridles depend on this. Only the type is announced,
        // not the colour.
        touch->AddComponent<StableItemActivator>()->type = type;
        group->objects.emplace_back(variant);
        // Nothing is worn at the start. The touch area is a child of the variant, so showing or
        // hiding the drawing takes the area with it.
        variant->SetActive(false);
    }
    return group;
}

}  // namespace

// Everything hangs from one root. What is seen goes under Props, which becomes the content group;
// the controller is a sibling of Props and so stays outside that group.
void BuildStable(Scene&) {
    GameObject* root = GameObject::Create(kRootName);
    auto* content = root->AddComponent<Content>();
    GameObject* props = Child("Props", root);
    content->contentGroup = props;

    // Drawn as it is, not stretched: its bales and window stand where they were drawn.
    kArt.AddSprite(Child("Background", props), "stable.svg", "Background", 0);
    BackdropEdge::AddAboveAndBelow(props, kArt + "stable_above.svg", kArt + "stable_below.svg");

    // Created early but completed in steps: its horse, colour group and help points do not exist
    // yet and are set further down.
    GameObject* controllerObject = Child("Controller", root);
    auto* controller = controllerObject->AddComponent<StableController>();
    content->controller = controller;
    controller->audioItemSelect = AddSound(controllerObject, "ItemSelect", "stable_select");
    controller->audioItemDrop = AddSound(controllerObject, "ItemDrop", "stable_drop");

    // --- Items first: they take their turn before the horse's touch areas in every frame, so
    // tack handed back to the finger is not dropped again in the frame of the touch.
    // Left wall: bridles on hooks, the saddle on its rack.
    GameObject* wallLeft = Child("WallLeft", props);
    // The colour word names the hook, the item and its picture, so a new entry also needs a
    // bridle_item drawing of that colour. The red bridle hangs at (-8.5, 2.78), a little right of
    // its hook and below it.
    const struct {
        const char* colour;
        float x;
    } bridleHooks[] = {{"red", -8.6f}, {"blue", -6.8f}};
    for (const auto& b : bridleHooks) {
        kArt.AddSprite(Child(std::string("Hook_") + b.colour, wallLeft, {b.x, 4.0f, 0}), "hook.svg", "Default", 2);
        MakeItem(std::string("bridle_") + b.colour, StableItem::EType::Bridle,
                 std::string("bridle_item_") + b.colour + ".svg", wallLeft, {b.x + 0.1f, 2.78f, 0}, {1.6f, 2.2f}, 4);
    }
    kArt.AddSprite(Child("Rack", wallLeft, {-7.7f, -0.6f, 0}), "rack.svg", "Default", 1);
    MakeItem("saddle", StableItem::EType::Saddle, "saddle.svg", wallLeft, {-7.2f, 0.3f, 0}, {2.4f, 2.0f}, 8);
    // A child of the wall and not of the saddle, so it keeps marking the rack while the saddle is
    // carried about.
    Transform* helpSaddle = Child("HelpSaddle", wallLeft, {-7.2f, 0.4f, 0})->transform();

    // The yarn basket on the floor.
    GameObject* basket = Child("Basket", props, {-7.4f, -5.5f, 0});
    // Orders 1 and 8 leave room between back and front for the balls, which take 2 to 5 and so
    // appear to sit in the basket.
    kArt.AddSprite(Child("Back", basket), "basket_back.svg", "Default", 1);
    kArt.AddSprite(Child("Front", basket), "basket_front.svg", "Default", 8);
    const struct {
        const char* name;
        Color colour;
        float x, y;
    } yarns[] = {{"yarn_red", {0.95f, 0.31f, 0.29f, 1}, -1.15f, 0.8f},
                 {"yarn_yellow", {1.0f, 0.83f, 0.35f, 1}, -0.38f, 0.95f},
                 {"yarn_blue", {0.31f, 0.64f, 0.88f, 1}, 0.38f, 0.85f},
                 {"yarn_purple", {0.70f, 0.49f, 0.88f, 1}, 1.15f, 0.95f}};
    // Each ball lies a little in front of the one on its left, in the picture and for touches.
    int ballIndex = 0;
    // The last ball, yarn_purple, gets z 0.03 and order 5.
    for (const auto& y : yarns) {
        StableItem* ball = MakeItem(y.name, StableItem::EType::Yarn, "yarn_ball.svg", basket,
                                    {y.x, y.y, 0.01f * ballIndex}, {1.2f, 1.2f}, 2 + ballIndex);
        ++ballIndex;
        // One drawing serves all four balls; this tint tells them apart. The tuft has its own
        // renderer and needs the same colour set again.
        ball->GetComponent<SpriteRenderer>()->SetColor(y.colour);
        // A child of the ball, so the colouring point moves with it. Order 10 lifts the tuft above
        // the basket's front at 8.
        GameObject* tip = Child("Tip", ball->gameObject(), {-0.2f, 0.85f, 0});
        SpriteRenderer* tuft = kArt.AddSprite(tip, "yarn_tuft.svg", "Default", 10);
        tuft->SetColor(y.colour);
        auto* aim = ball->gameObject()->AddComponent<StableYarnAim>();
        // The tip is both the point that colours and the transform of the tuft. The ball's own
        // renderer is not set here, since StableYarnAim finds it on creation.
        aim->visual = tuft;
        aim->aim = tip->transform();
        aim->visualTransform = tip->transform();
    }
    // Stands on the home of the yellow ball, but under the basket, so it stays when that ball is
    // taken. The shelf's help points repeat the brush's and the comb's homes in the same way.
    Transform* helpYarn = Child("HelpYarn", basket, {-0.38f, 0.95f, 0})->transform();

    // Right wall: the tool shelf.
    GameObject* shelf = Child("Shelf", props, {7.3f, 1.2f, 0});
    kArt.AddSprite(shelf, "shelf.svg", "Default", 1);
    MakeItem("brush", StableItem::EType::Brush, "brush.svg", shelf, {-1.1f, 0.9f, 0}, {2.2f, 1.3f}, 3);
    MakeItem("comb", StableItem::EType::Comb, "comb.svg", shelf, {1.05f, 0.72f, 0}, {2.4f, 1.1f}, 3);
    Transform* helpBrush = Child("HelpBrush", shelf, {-1.1f, 0.9f, 0})->transform();
    Transform* helpComb = Child("HelpComb", shelf, {1.05f, 0.72f, 0})->transform();

    // The chest: closed, or open with the blankets inside.
    GameObject* chest = Child("Chest", props, {7.3f, -4.4f, 0});
    // Closed and Open are siblings that take turns: a click on the touch area under Closed shows
    // Open and hides Closed, and a click on the lid under Open does the reverse.
    GameObject* closed = Child("Closed", chest);
    kArt.AddSprite(closed, "chest_closed.svg", "Default", 1);
    GameObject* open = Child("Open", chest);
    kArt.AddSprite(Child("Back", open), "chest_open.svg", "Default", 1);
    // Order 4 covers the blankets' 2 and 3, so their lower edges seem to sink into the chest.
    kArt.AddSprite(Child("Front", open), "chest_front.svg", "Default", 4);
    GameObject* inside = Child("Inside", open);
    // The middle blanket lies on top of the other two, in the picture and for touches.
    const struct {
        const char* colour;
        float x, y, z;
        int order;
    } folded[] = {{"red", -0.85f, -0.55f, 0, 2}, {"blue", 0.0f, -0.42f, 0.05f, 3}, {"green", 0.85f, -0.55f, 0, 2}};
    for (const auto& f : folded)
        MakeItem(std::string("blanket_") + f.colour, StableItem::EType::Blanket,
                 std::string("blanket_item_") + f.colour + ".svg", inside, {f.x, f.y, f.z}, {1.9f, 1.2f}, f.order);
    Transform* helpBlanket = Child("HelpBlanket", inside, {0.0f, -0.42f, 0})->transform();
    // Behind the blankets (lower z), so a touch on a blanket takes the blanket.
    auto* opener = Child("Touch", closed, {0, -0.8f, -1})->AddComponent<ObjectActivator>();
    opener->gameObject()->AddComponent<BoxCollider2D>()->SetSize({3.4f, 2.6f});
    opener->triggerOnClick = true;
    opener->activateObjects = {open};
    opener->deactivateObjects = {closed};
    // The lid's area reaches from y 0 to 1.6 and the blue blanket's up to 0.18, so they overlap in
    // a narrow strip; z -1 leaves that strip to the blanket.
    GameObject* lid = Child("Lid", open, {0, 0.8f, -1});
    lid->AddComponent<BoxCollider2D>()->SetSize({3.2f, 1.6f});
    // Closing is heard as well: a soft thud from the chest, which stays when the lid goes.
    auto* thud = lid->AddComponent<InteractionFeedback>();
    thud->bounceTarget = {1.05f, 1.05f, 1.05f};
    thud->audioSource = AddSound(chest, "Close", "stable_drop");
    auto* closer = lid->AddComponent<ObjectActivator>();
    closer->triggerOnClick = true;
    closer->activateObjects = {closed};
    closer->deactivateObjects = {open};
    // No call here plays the creak: playOnAwake ties it to Open coming alive, which is why the
    // source sits on Open and not on the chest.
    auto* creak = open->AddComponent<AudioSource>();
    creak->clip = AudioClip::Load("stable_chest");
    creak->playOnAwake = true;
    // The chest starts closed, so Open goes off once its contents are built, while Closed stays
    // on.
    open->SetActive(false);
    // Belongs to the chest itself, so it is there whichever half is showing.
    Transform* helpChest = Child("HelpChest", chest, {0, -0.5f, 0})->transform();

    // --- The rocking horse. The stand does not rock: it carries the floor shadow.
    GameObject* stand = Child("HorseStand", props, {-1.0f, 0.0f, 0});
    kArt.AddSprite(Child("Shadow", stand, {0, -5.85f, 0}), "shadow.svg", "Default", 0);
    // No offset from the stand, which is at x -1.0: the frame centre (0.8, -1.6) of the horse's
    // space therefore lies at (-0.2, -1.6) in Props.
    GameObject* horseObject = Child("Horse", stand);
    horseObject->AddComponent<BoxCollider2D>()->SetSize({6.8f, 5.6f});
    // With the offset, the box spans x -2.7 to 4.1 and y -4.5 to 1.1 in the horse's space.
    horseObject->GetComponent<BoxCollider2D>()->SetOffset({0.7f, -1.7f});
    // The drawing orders build the horse from back to front: rocker 2, body 5, face and eye 6,
    // blankets 7, bridles 9, mane from 10, handle 15. The saddle item is made with 8, between
    // blanket and bridle.
    kArt.AddSprite(Child("Rocker", horseObject, {0, -5.25f, 0}), "rocker.svg", "Default", 2);
    GameObject* bodyObject = Child("Body", horseObject, kHorseFrame);
    kArt.AddSprite(bodyObject, "horse_body.svg", "Default", 5);
    // The painter sits on the body's sprite alone; face, eye and rocker are separate objects with
    // sprites of their own.
    auto* painter = bodyObject->AddComponent<SpritePainter>();
    {
        SpritePainter::Brush b;
        b.brushTexture = Assets::LoadTexture(kArt + "paint_brush.svg");
        b.isDraggable = true;
        b.step = 0.12f;
        b.audio = AddSound(bodyObject, "PaintAudio", "stable_paint", true);
        // The list stores a copy, so the brush must be complete before this line; later changes to
        // b would not reach the painter.
        painter->brushes.push_back(b);
        painter->activateFirstBrush = true;
        // The outline and the hooves stay as drawn.
        painter->ignoreColor = kOutline;
        painter->ignoreMaxDiff = 0.12f;
    }
    kArt.AddSprite(Child("Face", horseObject, kHorseFrame), "horse_face.svg", "Default", 6);
    kArt.AddSprite(Child("Eye", horseObject, {2.96f, 0.24f, 0}), "horse_eye.svg", "Default", 6);
    // The toy blinks now and then.
    auto blink = std::make_shared<AnimatorController>();
    blink->name = "StableHorse";
    // Load logs an error and returns null when the clip cannot be read, and the state then holds a
    // null clip.
    blink->states.push_back({"Idle", AnimationClip::Load("stable_horse_idle"), 1, {}});
    horseObject->AddComponent<Animator>()->controller = blink;
    GameObject* bodyArea = Child("BodyArea", horseObject);
    auto* bodyCollider = bodyArea->AddComponent<PolygonCollider2D>();
    // The points are in the horse's space, since BodyArea has no offset. They run anticlockwise
    // from the belly up to the neck and back along the spine; neighbours form the edges, so a new
    // point belongs between the two it lies between.
    bodyCollider->SetPoints({{-1.0f, -3.4f},
                             {1.2f, -3.35f},
                             {2.2f, -2.5f},
                             {2.5f, -1.2f},
                             {3.0f, 0.0f},
                             {2.35f, 0.45f},
                             {1.5f, -0.6f},
                             {0.9f, -1.25f},
                             {-1.0f, -1.22f},
                             {-2.0f, -1.6f},
                             {-2.35f, -2.2f},
                             {-2.2f, -2.8f}});
    bodyCollider->SetIsTrigger(true);

    // The horse's settings are grouped into grooming, tack, rocking and voice. The lines below
    // fill them and build the worn variants and the hair on the way.
    auto* horse = horseObject->AddComponent<StableHorse>();
    horse->grooming.bodyCollider = bodyCollider;
    horse->bodyPainter = painter;
    horse->tack.blanketGroup = MakeVariants("Blankets", horseObject, {"red", "blue", "green"}, "blanket_",
                                       StableItem::EType::Blanket, {0.05f, -1.95f}, {3.4f, 1.8f}, 7);
    // z 0.6 puts a saddle worn here in front of the blanket's touch area at 0.3, which it partly
    // covers. The worn touch size below is smaller than the item's 2.4 x 2.0 on the rack, so more
    // of the blanket stays within reach.
    GameObject* saddleSeat = Child("SaddleSeat", horseObject, {-0.1f, -1.3f, 0.6f});
    horse->tack.saddleParent = saddleSeat->transform();
    // Seat, pad and flap of the drawing; the stirrup below hangs over the blanket.
    horse->tack.wornSaddleTouchSize = {1.7f, 1.5f};
    horse->tack.wornSaddleTouchOffset = {0.02f, 0};
    horse->tack.bridleGroup = MakeVariants("Bridles", horseObject, {"red", "blue"}, "bridle_", StableItem::EType::Bridle,
                                      {3.45f, -0.15f}, {1.5f, 1.7f}, 9);
    // Four locks take orders 10 to 13, above the bridles at 9 and below the handle at 15.
    horse->grooming.hairs.push_back(MakeHair(
        "Mane", horseObject, {1.75f, -0.55f, 0}, 1.35f, "mane_",
        {{{1.02f, -1.30f, 0}, 12}, {{1.30f, -0.62f, 0}, 14}, {{1.68f, -0.04f, 0}, 16}, {{2.14f, 0.40f, 0}, 18}}, 10));
    // The angles fan out by 14 degrees from lock to lock. Negative ones swing the hanging end to
    // the left, away from the body; the mane's positive ones swing it to the right.
    horse->grooming.hairs.push_back(
        MakeHair("Tail", horseObject, {-2.75f, -3.0f, 0}, 1.4f, "tail_",
                 {{{-2.05f, -1.85f, 0}, -22}, {{-2.15f, -1.95f, 0}, -36}, {{-2.22f, -2.05f, 0}, -50}}, 3));
    GameObject* handle = Child("Handle", horseObject, {2.0f, -0.45f, 0.4f});
    kArt.AddSprite(handle, "handle.svg", "Default", 15);
    horse->rocking.rotateBox = handle->AddComponent<BoxCollider2D>();
    // The box ends at x 2.7 (2.0 + 0.7), just where the bridle's touch area begins (3.45 - 0.75),
    // so the two do not compete for a touch.
    horse->rocking.rotateBox->SetSize({1.4f, 1.1f});
    horse->tack.chestOpenObject = open;
    // This is the activator on the closed chest, the one whose click shows Open; chestOpenObject
    // above is the open half itself.
    horse->tack.chestCloseObject = opener;
    horse->grooming.audioBrush = AddGroup(horseObject, "BrushAudio", {"stable_brush1", "stable_brush2"});
    horse->voice.audioNeigh = AddGroup(horseObject, "NeighAudio", {"stable_neigh1", "stable_neigh2"});
    horse->grooming.audioHairChange = AddSound(horseObject, "HairChange", "stable_comb");
    horse->grooming.audioHairColorChange = AddSound(horseObject, "HairColor", "stable_yarn");
    horse->rocking.audioRock = AddSound(horseObject, "Rock", "stable_rock", true);
    horse->grooming.neighSoundTimeRange = {1.5f, 3.0f};
    horse->voice.autoNeighAudioRange = {9, 15};
    horse->grooming.brushMinDuration = 0.5f;
    horse->grooming.brushRotateSpeed = 0.15f;
    horse->rocking.rotateBackSpeed = 1.5f;
    horse->rocking.rotateSpeedLoss = 2.5f;
    horse->rocking.rotateSpeedScaleSide = 0.25f;
    horse->rocking.rotateLeftAngleMax = 14;
    horse->rocking.rotateRightAngleMax = 14;
    {
        // Placed under Props and not under the horse, so rocking does not turn it.
        GameObject* go = Child("Sparkles", props);
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->main.loop = false;
        ps->main.playOnAwake = false;
        // In world space, sparkles already in the air stay on their path when the emitter is
        // moved.
        ps->main.simulationSpace = ParticleSystem::SimulationSpace::World;
        ps->main.startLifetime = MinMaxFloat(0.5f, 0.9f);
        ps->main.startSpeed = MinMaxFloat(2.0f, 3.5f);
        ps->main.startSize = MinMaxFloat(0.35f, 0.6f);
        ps->main.startColor = MinMaxColor(Color{1.0f, 0.83f, 0.35f, 1}, Color{0.96f, 0.6f, 0.72f, 1});
        ps->main.gravityModifier = 0.15f;
        // With no rate, no loop and no start on awake, the system gives off nothing by itself;
        // sparkles have to be asked for through horse->sparkles.
        ps->emission.rateOverTime = 0;
        ps->shape.shapeType = ParticleSystem::ShapeType::Circle;
        ps->shape.radius = 0.3f;
        ps->sizeOverLifetime.enabled = true;
        ps->sizeOverLifetime.end = 0.4f;
        ps->colorOverLifetime.enabled = true;
        ps->colorOverLifetime.end = Color{1, 1, 1, 0};
        ps->sprite = Assets::LoadSprite(kArt + "sparkle.svg");
        ps->sortingLayerName = "Effects";
        horse->sparkles = ps;
    }
    controller->horse = horse;
    // Both points are children of the horse, so they rock along with it.
    controller->helpHorse = Child("HelpHorse", horseObject, {0.2f, -2.0f, 0})->transform();
    controller->helpHair = Child("HelpHair", horseObject, {1.6f, -0.4f, 0})->transform();

    // --- The paint board along the top.
    GameObject* board = Child("Palette", props, {0.3f, 6.25f, 0});
    kArt.AddSprite(board, "palette.svg", "Foreground", 0);
    auto* colorGroup = board->AddComponent<ColorSelectGroup>();
    // The pots from left to right. The loop below has its count of 7 written out, so adding or
    // removing a colour means changing both.
    const Color pots[] = {{0.949f, 0.314f, 0.294f, 1}, {1.0f, 0.604f, 0.235f, 1},   {1.0f, 0.831f, 0.353f, 1},
                          {0.424f, 0.796f, 0.373f, 1}, {0.310f, 0.639f, 0.878f, 1}, {0.698f, 0.486f, 0.878f, 1},
                          {0.961f, 0.604f, 0.722f, 1}};
    AudioSource* potAudio = AddSound(board, "PotAudio", "stable_pot");
    for (int i = 0; i < 7; ++i) {
        // Picture pixels become units at 100 to one, measured from the middle at 450: pot 1 stands
        // at -3.72 and pot 7 at 3.72, so the row is centred.
        GameObject* pot = Child("Pot" + std::to_string(i + 1), board, {(78 + 124 * i - 450) / 100.0f, 0.0f, 0});
        // Pots stand 1.24 apart and two radii make 1.16, so neighbouring touch circles do not
        // overlap.
        pot->AddComponent<CircleCollider2D>()->SetRadius(0.58f);
        auto* select = pot->AddComponent<ColorSelect>();
        select->color = pots[i];
        select->audio = potAudio;
        colorGroup->colors.emplace_back(select);
    }
    // Made without an offset, so until it is moved the ring lies at x 0, the place of the fourth
    // pot (78 + 372 - 450 = 0).
    GameObject* ring = Child("Chosen", board);
    kArt.AddSprite(ring, "palette_ring.svg", "Foreground", 1);
    colorGroup->selectedBg = ring->transform();
    controller->colorGroup = colorGroup;
    // Index 2 is the third pot: (78 + 248 - 450) / 100 = -1.24, and slightly below its middle.
    controller->helpPaint = Child("HelpPaint", board, {(78 + 124 * 2 - 450) / 100.0f, -0.1f, 0})->transform();

    controller->helpSaddle = helpSaddle;
    controller->helpComb = helpComb;
    controller->helpYarn = helpYarn;
    controller->helpBrush = helpBrush;
    controller->helpChest = helpChest;
    controller->helpBlanket = helpBlanket;
    // Inside is a child of Open, so the blankets show only while the chest is open.
    controller->helpChestContent = inside;
}

}  // namespace stable
