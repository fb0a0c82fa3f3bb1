/*
 * Builds the whole minigame in code: the controller, the dressing view, the painting view and the
 * scare shows, all under one root. The Spots table drives most of it: each piece becomes a worn
 * variant, a dragged item and a tray icon, and each head also a large copy to paint on. The small
 * builders at the top make the repeated parts, and BuildScarecrow hands the results to the
 * controller and its helpers. The scarecrow's animator and the birds must exist before the shows
 * that refer to them. Many object, state and method names are matched as text at run time, so they
 * are part of the wiring.
 */
#include "minigames/scarecrow/ScarecrowScene.h"

#include <memory>
#include <string>
#include <vector>

#include "minigames/scarecrow/PopIn.h"
#include "minigames/scarecrow/ScareController.h"
#include "minigames/common/BackdropEdge.h"
#include "minigames/common/SceneKit.h"
#include "platform/anim/AnimationClip.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/RectTransform.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/render/Assets.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Texture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "services/inventory/Inventory.h"
#include "services/inventory/InventoryGroup.h"
#include "shell/flow/Content.h"
#include "shell/world/InputTunnel.h"

using namespace engine;
using scenekit::Child;
using scenekit::AddGroup;

namespace scarecrow {
namespace {

const scenekit::ArtFolder kArt{kArtFolder};
// The large head in the painting view is the worn one this many times larger.
constexpr float kHeadScale = 4.5f;
// Where the scarecrow's foot stands, and its head above that.
const Vector3 kScarecrowFoot{0.6f, -5.5f, 0};
// Measured from the scarecrow's foot: -5.5 + 7.35 puts the head at y 1.85 in the field. The worn
// heads, the sparkles' first position and the end of the head's drag hint all use it, so they move
// together.
const Vector3 kHeadLocal{0, 7.35f, 0};

AudioSource* AddSound(GameObject* parent, const std::string& name, const std::string& clip, float volume = 1) {
    auto* source = scenekit::AddSound(parent, name, clip);
    source->volume = volume;
    return source;
}

using Transition = AnimatorController::Transition;

// States are played by name: ScareCrow asks for "ScareIdle" and "ScareSmall", the show plans in
// BuildScarecrow for the other four. A renamed state must change there too. Each gesture carries
// the transition back to ScareIdle, which has none of its own.
std::shared_ptr<AnimatorController> ScarecrowAnimations() {
    auto c = std::make_shared<AnimatorController>();
    c->name = "ScareCrow";
    const std::vector<Transition> back = {{"ScareIdle", "", {}, 0}};
    c->states.push_back({"ScareIdle", AnimationClip::Load("scarecrow_idle"), 1, {}});
    c->states.push_back({"ScareSmall", AnimationClip::Load("scarecrow_small"), 1, back});
    c->states.push_back({"ScareJump", AnimationClip::Load("scarecrow_jump"), 1, back});
    c->states.push_back({"ScareSpin", AnimationClip::Load("scarecrow_spin"), 1, back});
    c->states.push_back({"ScareShake", AnimationClip::Load("scarecrow_shake"), 1, back});
    c->states.push_back({"ScareGrow", AnimationClip::Load("scarecrow_grow"), 1, back});
    return c;
}

// Reaction and Flee have no transition, so a bird stays in them until another state is played; the
// arrival, ReactionToIdle and DanceToIdle lead back to Idle. The last step of each show plays
// "Flee" by name.
std::shared_ptr<AnimatorController> BirdAnimations() {
    auto c = std::make_shared<AnimatorController>();
    c->name = "Bird";
    const std::vector<Transition> back = {{"Idle", "", {}, 0}};
    c->states.push_back({"Idle", AnimationClip::Load("scarecrow_bird_idle"), 1, {}});
    c->states.push_back({"IdleFirst", AnimationClip::Load("scarecrow_bird_arrive"), 1, back});
    c->states.push_back({"Reaction", AnimationClip::Load("scarecrow_bird_fright"), 1, {}});
    c->states.push_back({"ReactionToIdle", AnimationClip::Load("scarecrow_bird_admire"), 1, back});
    c->states.push_back({"Flee", AnimationClip::Load("scarecrow_bird_flee"), 1, {}});
    c->states.push_back({"DanceToIdle", AnimationClip::Load("scarecrow_bird_dance"), 1, back});
    return c;
}

// Builds a bird from a body and a wing one sorting order above it. A bird therefore takes two
// orders: Bird1 at 20 uses 20 and 21, Bird2 at 22 uses 22 and 23, and their parts never
// interleave. Facing left is a negative x scale on the root, which mirrors the wing along with the
// body.
Animator* MakeBird(const std::string& name, const std::string& colour, GameObject* parent, Vector3 at, bool faceLeft,
                   int order) {
    GameObject* bird = Child(name, parent, at);
    if (faceLeft) bird->transform()->SetLocalScale({-1, 1, 1});
    GameObject* body = Child("Body", bird);
    kArt.AddSprite(body, "bird_" + colour + ".svg", "Default", order, {0.5f, 0.02f});
    GameObject* wing = Child("Wing", body, {-0.12f, 0.95f, 0});
    kArt.AddSprite(wing, "bird_wing_" + colour + ".svg", "Default", order + 1, {0.85f, 0.7f});
    auto* tap = bird->AddComponent<CircleCollider2D>();
    tap->SetRadius(0.9f);
    tap->SetOffset({0, 0.8f});
    auto* animator = bird->AddComponent<Animator>();
    animator->controller = BirdAnimations();
    // The birds wait for the game to start before they move.
    animator->SetEnabled(false);
    return animator;
}

// A button names its action as text: target, method and value, such as "ShowInventory" with "Hat".
// For tray buttons the value must be a spot's name, because ScareWardrobe reads it back to see
// whether that kind is already worn. The bounce scales only the Visual child, so the tap circle
// and any help point on the button keep their size.
InputTunnel* MakeButton(const std::string& name, GameObject* parent, Vector3 at, const std::string& face,
                        GameObject* target, const std::string& method, const std::string& value, float radius) {
    GameObject* button = Child(name, parent, at);
    button->AddComponent<CircleCollider2D>()->SetRadius(radius);
    GameObject* visual = Child("Visual", button);
    kArt.AddSprite(visual, face, "Foreground", 5);
    auto* tunnel = button->AddComponent<InputTunnel>();
    tunnel->target = target;
    tunnel->methodName = method;
    tunnel->methodValue = value;
    tunnel->bounceTransform = visual->transform();
    tunnel->bounceDuration = 0.25f;
    tunnel->bounceTarget = {1.15f, 1.15f, 1};
    auto* tap = button->AddComponent<AudioSource>();
    tap->clip = AudioClip::Load("pop");
    return tunnel;
}

struct Piece {
    const char* name;  // object name of the piece everywhere: tray icon, dragged copy, worn variant
    const char* file;
};

// One row of the table that the worn groups, trays, dragged items and icons are built from. The
// name goes to both the worn group and the tray, so it has to be the spelling of an EGearSpots
// entry, and each piece's name has to contain it for a drop to find its group.
struct Spot {
    const char* name;
    std::vector<Piece> pieces;
    Vector3 worn;        // where the worn variants sit on the scarecrow's body
    float pieceScale;    // the worn variant's picture scale (heads are drawn at painting size)
    float iconScale;     // the tray icon's scale of the worn size
    // Sorting order of the worn picture: trousers 11, top 12, head 13 and hat 14, all above the
    // bare figure at 10.
    int order;
};

// Built on the first call and kept, so the references handed out stay valid. The painting view
// takes its heads from index 1, so Head must remain the second row.
const std::vector<Spot>& Spots() {
    static const std::vector<Spot> spots = {
        {"Hat", {{"Hat_Straw", "hat_straw.svg"}, {"Hat_Tall", "hat_tall.svg"}, {"Hat_Flower", "hat_flower.svg"}},
         {0, 8.45f, 0}, 1, 0.8f, 14},
        {"Head",
         {{"Head_Sack", "head_sack.svg"}, {"Head_Pumpkin", "head_pumpkin.svg"}, {"Head_Turnip", "head_turnip.svg"}},
         kHeadLocal, 1 / kHeadScale, 1.0f, 13},
        {"Top", {{"Top_Plaid", "top_plaid.svg"}, {"Top_Denim", "top_denim.svg"}, {"Top_Raincoat", "top_raincoat.svg"}},
         {0, 4.75f, 0}, 1, 0.55f, 12},
        {"Bottom",
         {{"Bottom_Overalls", "bottom_overalls.svg"}, {"Bottom_Shorts", "bottom_shorts.svg"},
          {"Bottom_Skirt", "bottom_skirt.svg"}},
         {0, 2.05f, 0}, 1, 0.65f, 11},
    };
    return spots;
}

// Gives a picture its two brushes. Their order is fixed: ScarePainter paints with brush 0 and
// erases with brush 1. Large and worn heads both come through here, so they share the same step
// and the same protected colour, and a stroke copied from one to the other meets the same rules. A
// null scribble leaves the painter without sound.
SpritePainter* MakePainter(GameObject* go, std::shared_ptr<Texture> brush, std::shared_ptr<Texture> eraser,
                           AudioSource* scribble) {
    auto* painter = go->AddComponent<SpritePainter>();
    SpritePainter::Brush paint;
    paint.brushTexture = std::move(brush);
    paint.step = 0.08f;
    paint.audio = scribble;
    SpritePainter::Brush rub;
    rub.brushTexture = std::move(eraser);
    rub.step = 0.08f;
    rub.audio = scribble;
    painter->brushes = {paint, rub};
    painter->activateFirstBrush = true;
    // The dark outline and the drawn face stay as they are.
    painter->ignoreColor = {0.353f, 0.227f, 0.133f, 1};
    painter->ignoreMaxDiff = 0.06f;
    return painter;
}

ScareEventAnimation* AnimationEvent(GameObject* parent, const std::string& name, Animator* animator,
                                    const std::vector<std::string>& states) {
    auto* e = Child(name, parent)->AddComponent<ScareEventAnimation>();
    e->animator = animator;
    e->animations.SetupFrom(states);
    return e;
}

// Makes a one-time burst that waits for Play: it neither loops nor starts by itself, and its
// steady rate is 0. Size and speed are upper bounds, with the lower ones derived from them: size
// 0.7 and speed 2.5 give particles of 0.49 to 0.7 at 1.25 to 2.5. World space keeps flying
// particles where they are when the parent moves on.
ParticleSystem* Burst(GameObject* parent, const std::string& name, Vector3 at, std::shared_ptr<Sprite> sprite,
                      Color from, Color to, int count, float size, float speed, float gravity) {
    auto* ps = Child(name, parent, at)->AddComponent<ParticleSystem>();
    ps->main.duration = 0.4f;
    ps->main.loop = false;
    ps->main.playOnAwake = false;
    ps->main.startLifetime = MinMaxFloat(0.7f, 1.2f);
    ps->main.startSpeed = MinMaxFloat(speed * 0.5f, speed);
    ps->main.startSize = MinMaxFloat(size * 0.7f, size);
    ps->main.startColor = MinMaxColor(from, to);
    ps->main.gravityModifier = gravity;
    ps->main.simulationSpace = ParticleSystem::SimulationSpace::World;
    ps->emission.rateOverTime = 0;
    ps->emission.bursts.push_back({0, count, 1, 0.01f});
    ps->shape.angle = 90;
    ps->shape.radius = 0.5f;
    ps->sizeOverLifetime.enabled = true;
    ps->sizeOverLifetime.start = 1;
    ps->sizeOverLifetime.end = 0.6f;
    ps->colorOverLifetime.enabled = true;
    ps->colorOverLifetime.start = Color::white();
    ps->colorOverLifetime.end = Color{1, 1, 1, 0};
    ps->sprite = std::move(sprite);
    ps->sortingLayerName = "Foreground";
    // Above the tray shelves (0), their icons (2) and the button faces (5) on the same layer.
    ps->sortingOrder = 20;
    return ps;
}

ScareEventParticles* ParticleEvent(GameObject* parent, const std::string& name, ParticleSystem* system) {
    auto* e = Child(name, parent)->AddComponent<ScareEventParticles>();
    e->particles = system;
    return e;
}

ScareEventAudio* AudioEvent(GameObject* parent, const std::string& name, const std::vector<AudioSource*>& sounds) {
    auto* e = Child(name, parent)->AddComponent<ScareEventAudio>();
    std::vector<Ref<AudioSource>> refs(sounds.begin(), sounds.end());
    e->audios.SetupFrom(refs);
    return e;
}

}  // namespace

void BuildScarecrow(Scene&) {
    GameObject* root = GameObject::Create(kRootName);
    auto* content = root->AddComponent<Content>();
    // Only the field goes under Props; the controller, the painting view, the dragged items and
    // the shows sit beside it under the root.
    GameObject* props = Child("Props", root);
    content->contentGroup = props;

    GameObject* controllerObject = Child("Controller", root);
    auto* controller = controllerObject->AddComponent<ScareController>();
    content->controller = controller;
    controller->scareDelayRange = {0.8f, 1.2f};
    controller->birds.admireItemRange = {1, 2};

    // --- the dressing view ---------------------------------------------------------------------
    GameObject* field = Child("Field", props);
    // Opening the painting view switches the whole field off, and with it the scarecrow, trays,
    // buttons and birds. Whatever must stay active during painting has to live outside it.
    controller->painting.normalMode = field;
    scenekit::AddBackdrop(Child("Background", field), kArt + "field.svg");
    BackdropEdge::AddAboveAndBelow(field, kArt + "field_above.svg", kArt + "field_below.svg");

    GameObject* crowObject = Child("ScareCrow", field, kScarecrowFoot);
    auto* crow = crowObject->AddComponent<ScareCrow>();
    controller->scareCrow = crow;
    auto* box = crowObject->AddComponent<BoxCollider2D>();
    // The drop area that OnItemDrop tests. The offset is half the height, so the box runs from the
    // foot at 0 up to 9.2 and takes in the hat at 8.45; sideways it reaches 2.7 either way.
    box->SetSize({5.4f, 9.2f});
    box->SetOffset({0, 4.6f});
    crow->boxCollider = box;
    auto* crowAnimator = crowObject->AddComponent<Animator>();
    crowAnimator->controller = ScarecrowAnimations();
    crow->animator = crowAnimator;
    crow->undressItemDuration = 0.25f;
    crow->undressEaseType = Ease::OutQuad;
    crow->audioItemSelect = AddSound(crowObject, "ItemSelect", "scarecrow_select");
    crow->audioItemDrop = AddSound(crowObject, "ItemDrop", "scarecrow_drop");
    crow->audioTap = AddSound(crowObject, "Pat", "scarecrow_rustle");

    // The head is only the starting place: OnItemDrop moves the sparkles to the piece just put on
    // before it plays them. World space lets sparkles from an earlier piece finish where they
    // were.
    GameObject* sparkle = Child("DressSparkles", crowObject, kHeadLocal);
    auto* ps = sparkle->AddComponent<ParticleSystem>();
    ps->main.duration = 0.4f;
    ps->main.loop = false;
    ps->main.playOnAwake = false;
    ps->main.startLifetime = MinMaxFloat(0.5f, 0.9f);
    ps->main.startSpeed = MinMaxFloat(2.0f, 4.0f);
    ps->main.startSize = MinMaxFloat(0.7f, 1.1f);
    ps->main.startColor = MinMaxColor(Color{1, 0.83f, 0.35f, 1}, Color{1, 0.95f, 0.65f, 1});
    ps->main.gravityModifier = 0.25f;
    ps->main.simulationSpace = ParticleSystem::SimulationSpace::World;
    ps->emission.rateOverTime = 0;
    ps->emission.bursts.push_back({0, 12, 1, 0.01f});
    ps->shape.angle = 80;
    ps->shape.radius = 0.6f;
    ps->sizeOverLifetime.enabled = true;
    ps->sizeOverLifetime.start = 1;
    ps->sizeOverLifetime.end = 0.3f;
    ps->colorOverLifetime.enabled = true;
    ps->colorOverLifetime.start = Color::white();
    ps->colorOverLifetime.end = Color{1, 1, 1, 0};
    ps->sprite = Assets::LoadSprite(kArt + "sparkle.svg");
    ps->sortingLayerName = "Foreground";
    ps->sortingOrder = 20;
    crow->dressEffect = ps;

    GameObject* body = Child("Body", crowObject);
    GameObject* bare = Child("Base", body);
    kArt.AddSprite(bare, "base.svg", "Default", 10, {0.5f, 0});
    crow->baseObject = bare;

    auto brush = Assets::LoadTexture(kArt + "brush.svg");
    auto eraser = Assets::LoadTexture(kArt + "brush_eraser.svg");
    // Created ahead of its contents because the scribble sound needs a parent and the painters
    // made further down need the sound.
    GameObject* paintView = Child("PaintView", root);
    auto* scribble = AddSound(paintView, "Scribble", "scarecrow_scribble", 0.7f);

    GameObject* templates = Child("Templates", root);
    // The originals of the dragged items hang below this inactive parent, so none of them is
    // active in the hierarchy, whatever its own flag says. Dragged copies go under Items instead.
    templates->SetActive(false);
    GameObject* items = Child("Items", root);

    // All four trays share this one place, which works because the wardrobe shows one at a time.
    GameObject* traysObject = Child("Trays", field, {-0.6f, -6.45f, 0});
    std::vector<Ref<GameObject>> trays;
    for (const Spot& spot : Spots()) {
        // The worn variants on the scarecrow.
        GameObject* groupObject = Child(spot.name, body, spot.worn);
        auto* group = groupObject->AddComponent<GroupControl>();
        crow->groups.push_back(group);

        // The tray: a wooden shelf with the pieces of this spot.
        GameObject* tray = Child(spot.name, traysObject);
        kArt.AddSprite(Child("Shelf", tray), "tray.svg", "Foreground", 0);
        auto* pop = tray->AddComponent<PopIn>();
        pop->fromScale = 0.6f;
        pop->duration = 0.3f;
        tray->AddComponent<Inventory>()->controlLayout = false;
        auto* inventory = tray->AddComponent<InventoryGroup>();
        inventory->controlLayout = false;
        inventory->dragReleaseType = InventoryGroup::EReleaseType::Any;
        inventory->spawnType = InventoryGroup::ESpawnType::HideItem;
        inventory->numSpawnsAvailable = 1;
        inventory->spawnParent = items->transform();
        inventory->dragLayerName = "Drag";
        trays.emplace_back(tray);

        for (size_t i = 0; i < spot.pieces.size(); ++i) {
            const Piece& piece = spot.pieces[i];
            GameObject* worn = Child(piece.name, groupObject);
            GameObject* picture = worn;
            if (spot.pieceScale != 1) {
                // The head's picture is the painting view's, shrunk; its holder keeps scale 1 for
                // the undressing.
                picture = Child(piece.name, worn);
                picture->transform()->SetLocalScale({spot.pieceScale, spot.pieceScale, 1});
            }
            kArt.AddSprite(picture, piece.file, "Default", spot.order);
            // A picture scale other than 1 is what marks a paintable head here, so giving another
            // spot such a scale would also list its pieces among the heads. The worn head gets no
            // scribble sound, since a stroke is painted on both heads and the large one already
            // has it.
            if (spot.pieceScale != 1) controller->painting.headPainters.push_back(MakePainter(picture, brush, eraser, nullptr));
            group->objects.emplace_back(worn);

            GameObject* item = Child(piece.name, templates);
            // The dragged piece is a tenth smaller than the worn one: a head is drawn at 1 / 4.5 *
            // 0.9 = 0.2 of its picture.
            item->transform()->SetLocalScale({spot.pieceScale * 0.9f, spot.pieceScale * 0.9f, 1});
            kArt.AddSprite(Child("Picture", item), piece.file, "Default", 30);
            auto* inventoryItem = item->AddComponent<InventoryItem>();
            item->SetActive(false);

            // Three pieces land at x -3.9, 0 and 3.9, centred on the shelf. With tap boxes 3.2
            // wide, 0.7 remains between neighbours; a fourth piece would sit at 7.8 and unbalance
            // the row.
            const float x = -3.9f + 3.9f * static_cast<float>(i);
            GameObject* icon = Child(piece.name, tray, {x, 0.1f, -0.1f});
            // The icon's scale multiplies the worn scale: a top shows at 1 * 0.55, a head at 0.222
            // * 1.0, which is just its worn size.
            const float iconScale = spot.pieceScale * spot.iconScale;
            GameObject* iconPicture = Child("Picture", icon);
            iconPicture->transform()->SetLocalScale({iconScale, iconScale, 1});
            kArt.AddSprite(iconPicture, piece.file, "Foreground", 2);
            icon->AddComponent<BoxCollider2D>()->SetSize({3.2f, 2.2f});
            auto* groupItem = icon->AddComponent<InventoryGroupItem>();
            groupItem->inventoryItem = inventoryItem;
            inventory->availableItems.push_back(groupItem);
            // The drag hint for the head starts at the first head in the tray and ends at the
            // scarecrow's own head.
            if (std::string(spot.name) == "Head" && i == 0)
                controller->helpDragHeadStart = Child("HelpDragStart", icon, {0, 0.1f, 0})->transform();
        }
        // Trays start closed; the wardrobe's Show brings one up.
        tray->SetActive(false);
    }
    auto* trayGroup = traysObject->AddComponent<GroupControl>();
    trayGroup->objects = trays;
    controller->wardrobe.groupInventories = trayGroup;
    controller->helpDragHeadEnd = Child("HelpDragEnd", crowObject, kHeadLocal)->transform();
    controller->helpScare = Child("HelpScare", crowObject, {0.3f, 4.6f, 0})->transform();

    // The birds on the fence.
    controller->birds.bird1Animator = MakeBird("Bird1", "blue", field, {6.3f, -1.05f, 0}, true, 20);
    controller->birds.bird2Animator = MakeBird("Bird2", "red", field, {8.7f, -0.55f, 0}, true, 22);
    controller->birds.bird1AdmireAudios = AddGroup(controllerObject, "Bird1Voice", {"scarecrow_bird1a", "scarecrow_bird1b"});
    controller->birds.bird2AdmireAudios = AddGroup(controllerObject, "Bird2Voice", {"scarecrow_bird2a", "scarecrow_bird2b"});

    // The tray buttons, top to bottom as the scarecrow is dressed.
    GameObject* buttons = Child("Buttons", field);
    // The order of the rows matters below, where the buttons are picked by index: 0 Hat, 1 Head, 2
    // Top, 3 Bottom. Rows are 2.4 apart and the tap circles have radius 1, so 0.4 is left between
    // them.
    const struct {
        const char* spot;
        float y;
    } buttonRows[] = {{"Hat", 3.3f}, {"Head", 0.9f}, {"Top", -1.5f}, {"Bottom", -3.9f}};
    std::vector<GameObject*> buttonObjects;
    for (const auto& row : buttonRows) {
        const std::string spot = row.spot;
        InputTunnel* tunnel = MakeButton(spot + "Button", buttons, {-8.7f, row.y, 0},
                                         "button_" + std::string(row.spot) + ".svg", controllerObject,
                                         "ShowInventory", spot, 1.0f);
        tunnel->gameObject()->AddComponent<PopIn>();
        // Hangs on the button itself and not on its Visual, so the hint's anchor holds still while
        // the picture bounces.
        Transform* anchor = Child("HelpPoint", tunnel->gameObject(), {0.05f, -0.1f, 0})->transform();
        if (spot == "Hat") controller->helpHat = anchor;
        if (spot == "Head") controller->helpHead = anchor;
        if (spot == "Top") controller->helpTop = anchor;
        if (spot == "Bottom") controller->helpBottom = anchor;
        buttonObjects.push_back(tunnel->gameObject());
    }
    // The head comes first; the other buttons join once it is on, and leave after each scare.
    controller->gameStartActivateObject = buttonObjects[1];
    // Hat, Top and Bottom, in the same order as in the Head action below.
    for (GameObject* b : {buttonObjects[0], buttonObjects[2], buttonObjects[3]}) {
        b->SetActive(false);
        controller->activators.emplace_back(b);
    }
    // Putting on a head brings in the hat, top and bottom buttons after 0.3, 0.55 and 0.8 s, a
    // quarter second apart; the empty value list means they all switch on. The other three groups
    // switch nothing, but their entries still make RunAction answer true. Names are compared
    // exactly, so they must match the worn groups' letter case.
    controller->wardrobe.actions = {
        {"Head", {buttonObjects[0], buttonObjects[2], buttonObjects[3]}, {0.3f, 0.55f, 0.8f}, {}},
        {"Hat", {}, {}, {}},
        {"Top", {}, {}, {}},
        {"Bottom", {}, {}, {}},
    };

    // The painting button rolls in from the right once the scarecrow wears trousers.
    InputTunnel* paintButton = MakeButton("PaintButton", field, {8.45f, -5.35f, 0}, "button_paint.svg",
                                          controllerObject, "ShowPainter", "", 1.1f);
    auto* move = paintButton->gameObject()->AddComponent<GoMove>();
    move->fromPosition = {15.5f, -5.35f, 0};
    // The same spot the button was built at, so keep the two in step. It starts 7.05 units further
    // right, at the same height.
    move->toPosition = {8.45f, -5.35f, 0};
    move->duration = 0.7f;
    move->easeType = Ease::OutBack;
    move->audioSource = AddSound(controllerObject, "PaintButtonIn", "scarecrow_whoosh", 0.6f);
    controller->painting.painterOpenObject = move;
    controller->helpCrayon = Child("HelpPoint", paintButton->gameObject(), {0.05f, -0.1f, 0})->transform();
    // Stays hidden until ScarePaintingView::ShowButton brings it in.
    paintButton->gameObject()->SetActive(false);

    // --- the painting view ---------------------------------------------------------------------
    auto* painter = paintView->AddComponent<ScarePainter>();
    controller->painting.painterMode = painter;
    painter->audioSelectColor = AddSound(paintView, "SelectColor", "scarecrow_crayon");
    scenekit::AddBackdrop(Child("Background", paintView), kArt + "paint_bg.svg");
    BackdropEdge::AddAboveAndBelow(paintView, kArt + "paint_above.svg", kArt + "paint_below.svg");
    for (size_t i = 0; i < Spots()[1].pieces.size(); ++i) {
        const Piece& piece = Spots()[1].pieces[i];
        // At the scene's origin: the painters test stroke ends in their own space against it.
        GameObject* large = Child(piece.name, paintView);
        // Drawn at full size, while the worn head shows the same file at 1 / 4.5. That is why
        // kHeadScale is also the group's scaleOffset: a point 0.9 from the middle of the large
        // head lies 0.2 from the middle of the worn one.
        kArt.AddSprite(large, piece.file, "Default", 5);
        ScarePainter::PaintGroup group;
        group.large = MakePainter(large, brush, eraser, scribble);
        group.scaleOffset = kHeadScale;
        // The group is stored by copy, so it must be filled in first. Its small painter stays
        // empty here, since it depends on the head worn when the view opens.
        painter->paintGroups.push_back(group);
        // Each head variant has its own large copy in the same place, so all start hidden and the
        // view shows the one it needs.
        large->SetActive(false);
    }
    InputTunnel* back = MakeButton("BackButton", paintView, {8.4f, 5.4f, 0}, "button_back.svg", controllerObject,
                                   "HidePainter", "", 1.1f);
    controller->helpPaintBack = Child("HelpPoint", back->gameObject(), {0.05f, -0.1f, 0})->transform();

    GameObject* crayons = GameObject::CreateUI("Crayons", paintView);
    crayons->AddComponent<Canvas>()->SetSortingLayerName("UI");
    painter->crayonsParent = crayons;
    // One row per crayon, from top to bottom. The last is the eraser, marked by transparent black,
    // so its colour must stay at zero alpha.
    const struct {
        const char* file;
        Color color;
    } crayonRows[] = {
        {"crayon_red.svg", {0.949f, 0.314f, 0.294f, 1}},   {"crayon_orange.svg", {1.0f, 0.604f, 0.235f, 1}},
        {"crayon_yellow.svg", {1.0f, 0.831f, 0.353f, 1}},  {"crayon_green.svg", {0.424f, 0.796f, 0.373f, 1}},
        {"crayon_blue.svg", {0.310f, 0.639f, 0.878f, 1}},  {"crayon_purple.svg", {0.698f, 0.486f, 0.878f, 1}},
        {"crayon_pink.svg", {0.961f, 0.604f, 0.722f, 1}},  {"crayon_eraser.svg", {0, 0, 0, 0}},
    };
    for (size_t i = 0; i < std::size(crayonRows); ++i) {
        GameObject* crayon = GameObject::CreateUI("Crayon" + std::to_string(i + 1), crayons);
        auto* rect = static_cast<RectTransform*>(crayon->transform());
        // Anchor and pivot both sit at the middle of the left edge, so positions count from there.
        // A crayon starts 40 units beyond the edge and, when chosen, moves 85 to the right, to 45.
        rect->SetAnchors({0, 0.5f}, {0, 0.5f});
        rect->SetPivot({0, 0.5f});
        rect->SetSizeDelta({340, 110});
        // Eight crayons run from y 570 down to 570 - 7 * 163 = -571, nearly even about the middle.
        // Each is 110 high, which leaves 53 between them; another crayon needs a smaller step.
        rect->SetAnchoredPosition({-40, 570 - 163 * static_cast<float>(i)});
        auto* image = crayon->AddComponent<Image>();
        image->SetSprite(Assets::LoadSprite(kArt + crayonRows[i].file));
        auto* select = crayon->AddComponent<ScarePaintSelect>();
        select->color = crayonRows[i].color;
        select->selectedOffset = 85;
        if (i == 0) controller->helpSelectColor = Child("HelpPoint", crayon, {215, 8, 0})->transform();
    }
    crayons->SetActive(false);
    // Switched off last, when the painter, the heads and the crayons are all in place; the game
    // starts in the dressing view.
    paintView->SetActive(false);

    // --- the scare shows -----------------------------------------------------------------------
    GameObject* shows = Child("Shows", root);
    AudioSource* boo1 = AddSound(shows, "Boo1", "scarecrow_boo1");
    AudioSource* boo2 = AddSound(shows, "Boo2", "scarecrow_boo2");
    AudioSource* whoosh = AddSound(shows, "Whoosh", "scarecrow_whoosh");
    AudioSource* flap = AddSound(shows, "Flap", "scarecrow_flap");
    AudioSource* squawk = AddSound(shows, "Squawk", "scarecrow_squawk");
    Animator* birds[] = {controller->birds.bird1Animator.get(), controller->birds.bird2Animator.get()};
    auto feather = Assets::LoadSprite(kArt + "feather.svg");
    // One burst per bird, in shades of its own colour, starting 1.2 above the bird's origin. The
    // feathers hang in the world, so they stay behind when the bird flies off.
    ParticleSystem* feathers[] = {
        Burst(birds[0]->gameObject(), "Feathers", {0, 1.2f, 0}, feather, Color{0.31f, 0.64f, 0.88f, 1},
              Color{0.55f, 0.8f, 0.95f, 1}, 6, 0.7f, 2.5f, 0.12f),
        Burst(birds[1]->gameObject(), "Feathers", {0, 1.2f, 0}, feather, Color{0.91f, 0.36f, 0.29f, 1},
              Color{1.0f, 0.6f, 0.5f, 1}, 6, 0.7f, 2.5f, 0.12f)};
    // The "boo" blows from beside the head towards the birds.
    ParticleSystem* puff = Burst(crowObject, "BooPuff", {1.2f, 7.0f, 0}, Assets::LoadSprite(kArt + "puff.svg"),
                                 Color{1, 1, 1, 0.9f}, Color{1, 0.96f, 0.88f, 0.9f}, 7, 1.6f, 5.0f, -0.05f);
    // Turns the burst towards the birds on the right and narrows it: the angle of 30 and radius of
    // 0.2 replace the 90 and 0.5 that Burst sets, so the puff blows one way instead of spreading
    // all round.
    puff->transform()->SetLocalEulerAngles({0, 0, -65});
    puff->shape.angle = 30;
    puff->shape.radius = 0.2f;
    // Each row is a show and each entry the scarecrow's move in one step. No move repeats within a
    // show, and the three shows begin and end differently. The entries are state names from
    // ScarecrowAnimations.
    const std::vector<std::vector<std::string>> plans = {
        {"ScareJump", "ScareShake", "ScareGrow"},
        {"ScareSpin", "ScareJump", "ScareShake"},
        {"ScareGrow", "ScareSpin", "ScareJump"},
    };
    std::vector<Ref<ScareSet>> sets;
    for (size_t s = 0; s < plans.size(); ++s) {
        GameObject* setObject = Child("Show" + std::to_string(s + 1), shows);
        auto* set = setObject->AddComponent<ScareSet>();
        for (size_t g = 0; g < plans[s].size(); ++g) {
            GameObject* stepObject = Child("Step" + std::to_string(g + 1), setObject);
            auto* step = stepObject->AddComponent<ScareEventGroup>();
            const std::string& move = plans[s][g];
            // The delay counts after the event, so the scarecrow moves first and the voice and
            // puff follow together 0.15 s later.
            step->events.push_back({AnimationEvent(stepObject, "Scarecrow", crowAnimator, {move}), 0.15f});
            // A spin always whooshes; other moves alternate by step number, not by how often a boo
            // was heard. The second show goes whoosh, boo2, boo1, while the third goes boo1,
            // whoosh, boo1.
            AudioSource* voice = move == "ScareSpin" ? whoosh : (g % 2 == 0 ? boo1 : boo2);
            step->events.push_back({AudioEvent(stepObject, "Voice", {voice}), 0});
            step->events.push_back({ParticleEvent(stepObject, "Puff", puff), 0});
            // Timing of the last step, from its start: the squawk comes with the voice at 0.15 s,
            // Bird1 flees 0.25 s later at 0.40, and Bird2 follows at 0.52 together with both
            // bursts of feathers and the flap. New events placed between these shift everything
            // after them by their delay.
            if (g + 1 == plans[s].size()) {
                // The last fright sends both birds off; they come back when the clothes are off.
                step->events.push_back({AudioEvent(stepObject, "Squawk", {squawk}), 0.25f});
                step->events.push_back({AnimationEvent(stepObject, "Bird1Flee", birds[0], {"Flee"}), 0.12f});
                step->events.push_back({AnimationEvent(stepObject, "Bird2Flee", birds[1], {"Flee"}), 0});
                step->events.push_back({ParticleEvent(stepObject, "Feathers1", feathers[0]), 0});
                step->events.push_back({ParticleEvent(stepObject, "Feathers2", feathers[1]), 0});
                step->events.push_back({AudioEvent(stepObject, "Flap", {flap}), 0});
            } else {
                // Earlier steps only make the birds flap; no flight is played, so they are still
                // there for the next fright.
                step->events.push_back({AudioEvent(stepObject, "Flap", {flap}), 0});
            }
            set->groups.emplace_back(step);
        }
        sets.emplace_back(set);
    }
    // Handed over once every show has its steps; the controller receives all three and not a fixed
    // order of play.
    controller->scareSets.SetupFrom(sets);

    // These sounds hang on the controller's object, outside the field that the painting view
    // switches off.
    controller->audioIntro = AddSound(controllerObject, "Intro", "scarecrow_intro", 0.8f);
    controller->wardrobe.audioStarsTap = AddSound(controllerObject, "StarsTap", "scarecrow_stars");
    controller->wardrobe.audioClothsTap = AddSound(controllerObject, "ClothsTap", "scarecrow_cloths");
}

}  // namespace scarecrow
