// The dance party by the disco barn in the world: two dancers from the disco and, by chance, one
// of three party sets (coloured lights, sparkles, a little mirror ball hung from the apple tree). Each time the world
// comes back (the party's object is enabled again) it is a fresh draw.
#include <memory>
#include <string>

#include "minigames/common/SceneKit.h"
#include "minigames/disco/DancingCharacters.h"
#include "minigames/disco/DiscoScene.h"
#include "platform/anim/AnimationClip.h"
#include "platform/anim/Animator.h"
#include "platform/render/SpriteRenderer.h"

using namespace engine;
using scenekit::Child;

namespace disco {
namespace {

const scenekit::ArtFolder kArt{kArtFolder};
// Drawn a little behind the barn's sign, in front of the barn.
constexpr int kOrder = 4;
// Behind the world's trees (order 2), in front of its path.
constexpr int kBehindTree = 1;
// The dancers, and where each stands.
struct Dancer {
    const char* animal;
    float x;
};
constexpr Dancer kDancers[] = {{"cat", -0.6f}, {"bunny", 0.6f}};
// What a dancer and the rest of the party are drawn with.
constexpr const char* kDancerParts[] = {"leg_", "body_", "head_"};
constexpr const char* kPartyArt[] = {"glow.svg", "star.svg", "party_rope.svg", "ball_back.svg", "party_ball_tiles.svg",
                                     "party_ball_tiles_turned.svg", "ball_rim.svg"};

SpriteRenderer* AddSprite(GameObject* go, const std::string& file, int order, Vector2 pivot = {0.5f, 0.5f}) {
    return kArt.AddSprite(go, file, "Default", order, pivot);
}

CharacterAnimator* MakeDancer(GameObject* party, const std::string& animal, Vector3 at) {
    GameObject* go = Child("Dancer_" + animal, party, at);
    // The world's dance clips move "Body"; the drawing's size sits on a holder below it.
    GameObject* body = Child("Body", go);
    GameObject* drawing = Child("Drawing", body);
    drawing->transform()->SetLocalScale({0.4f, 0.4f, 1});
    // Laid out as the disco's own dancers: legs from the hips, the body on them, the head on top.
    for (float x : {-0.38f, 0.38f}) AddSprite(Child("Leg", drawing, {x, 1.3f, 0}), "leg_" + animal + ".svg", kOrder, {0.5f, 0.9f});
    AddSprite(Child("Torso", drawing, {0, 1.05f, 0}), "body_" + animal + ".svg", kOrder + 1, {0.5f, 0.04f});
    AddSprite(Child("Head", drawing, {0, 2.67f, 0}), "head_" + animal + ".svg", kOrder + 2, {0.5f, 0.06f});
    go->AddComponent<Animator>()->controller = CharacterAnimator::Moves("WorldAnimal", "character_idle", "character_dance",
                                                                         "character_walk", "character_special");
    return go->AddComponent<CharacterAnimator>();
}

// The little mirror ball: facets on the dark ball, a second set half a facet further round that
// fades in and out so it seems to turn, glints flashing in turn, and the chain it hangs on going
// up into the apple tree's leaves (drawn behind them, so it hangs from a branch).
GameObject* BuildBall(GameObject* party) {
    GameObject* ball = Child("Ball", party, {-0.42f, 2.2f, 0});
    ball->transform()->SetLocalScale({0.16f, 0.16f, 1});
    AddSprite(Child("Chain", ball, {0, 1.9f, 0}), "party_rope.svg", kBehindTree, {0.5f, 0});
    AddSprite(ball, "ball_back.svg", kOrder + 3);
    AddSprite(Child("Tiles", ball), "party_ball_tiles.svg", kOrder + 4);
    AddSprite(Child("TilesTurned", ball), "party_ball_tiles_turned.svg", kOrder + 5)->SetColor({1, 1, 1, 0});
    AddSprite(Child("Rim", ball), "ball_rim.svg", kOrder + 6);
    const Vector3 glints[] = {{-1.05f, 1.05f, 0}, {1.35f, 0.35f, 0}, {-0.2f, -1.3f, 0}};
    for (int i = 0; i < 3; ++i) {
        GameObject* glint = Child("Glint" + std::to_string(i + 1), ball, glints[i]);
        glint->transform()->SetLocalScale({0, 0, 1});
        AddSprite(glint, "star.svg", kOrder + 7);
    }
    auto controller = std::make_shared<AnimatorController>();
    controller->name = "PartyBall";
    controller->states.push_back({"Turn", AnimationClip::Load("party_ball_turn"), 1, {}});
    ball->AddComponent<Animator>()->controller = controller;
    return ball;
}

}  // namespace

void BuildDanceParty(GameObject* place) {
    // Between the tree and the barn's left wall, on the path.
    GameObject* party = Child("DanceParty", place, {-4.8f, -0.3f, 0});
    // Filled while inactive: its first enabling draws from the finished sets.
    party->SetActive(false);
    GameObject* lights = Child("Lights", party);
    const Color tints[] = {{1.0f, 0.45f, 0.70f, 0.8f}, {0.45f, 0.85f, 1.0f, 0.8f}};
    for (int i = 0; i < 2; ++i) {
        GameObject* spot = Child("Spot" + std::to_string(i + 1), lights, {i == 0 ? -0.6f : 0.6f, 0.1f, 0});
        spot->transform()->SetLocalScale({0.9f, 0.35f, 1});
        AddSprite(spot, "glow.svg", kOrder - 1)->SetColor(tints[i]);
    }
    GameObject* sparkles = Child("Sparkles", party);
    const Vector3 stars[] = {{-1.0f, 1.8f, 0}, {0.1f, 2.2f, 0}, {1.05f, 1.6f, 0}};
    for (int i = 0; i < 3; ++i) {
        GameObject* star = Child("Star" + std::to_string(i + 1), sparkles, stars[i]);
        star->transform()->SetLocalScale({0.6f, 0.6f, 1});
        AddSprite(star, "star.svg", kOrder + 3);
    }
    GameObject* ball = BuildBall(party);

    auto* dance = party->AddComponent<DancingCharacters>();
    for (const Dancer& d : kDancers) dance->characters.emplace_back(MakeDancer(party, d.animal, {d.x, 0, 0}));
    for (GameObject* set : {lights, sparkles, ball}) dance->infoQueue.data.push_back(DanceInfo{{set}});
    party->SetActive(true);
}

std::vector<std::string> DancePartyArt() {
    std::vector<std::string> art;
    for (const Dancer& d : kDancers)
        for (const char* part : kDancerParts) art.push_back(kArt + (part + std::string(d.animal) + ".svg"));
    for (const char* file : kPartyArt) art.push_back(kArt + file);
    return art;
}

}  // namespace disco
