// Every thing a child can touch in the house, the sheep pen, the scarecrow field and the stable
// answers a tap with a sound and a motion. The scenes are played through the game flow; every
// collider on screen is tapped where it is the topmost, as a finger would (held a tenth of a
// second), in a few states of each game that bring out the things hidden at the start.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "input/InputManager.h"
#include "minigames/house/HouseScene.h"
#include "minigames/scarecrow/ScareController.h"
#include "minigames/scarecrow/ScarecrowScene.h"
#include "minigames/sheep/SheepInventorySwitch.h"
#include "minigames/sheep/SheepPenScene.h"
#include "minigames/stable/StableScene.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/RectTransform.h"
#include "platform/core/Scene.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Camera.h"
#include "services/TempStore.h"
#include "shell/flow/GameManager.h"
#include "shell/main/MainScene.h"
#include "support/Harness.h"

using namespace engine;
using hayloft::test::Harness;

namespace {

struct Pose {
    Vector3 position, scale, euler;
    bool active = false;
    bool operator==(const Pose& o) const {
        return (position - o.position).sqrMagnitude() < 1e-8f && (scale - o.scale).sqrMagnitude() < 1e-8f &&
               (euler - o.euler).sqrMagnitude() < 1e-6f && active == o.active;
    }
};

std::string PathOf(const GameObject* go, const GameObject* root) {
    std::string path = go->name();
    for (Transform* t = go->transform()->parent(); t && t->gameObject() != root; t = t->parent())
        path = t->gameObject()->name() + "/" + path;
    return path;
}

// The poses of an object and everything under it.
std::map<const GameObject*, Pose> Poses(GameObject* go) {
    std::map<const GameObject*, Pose> out;
    std::function<void(GameObject*)> walk = [&](GameObject* o) {
        Transform* t = o->transform();
        out[o] = {t->position(), t->localScale(), t->eulerAngles(), o->activeInHierarchy()};
        for (int i = 0; i < t->childCount(); ++i) walk(t->GetChild(i)->gameObject());
    };
    walk(go);
    return out;
}

struct Answer {
    std::string path;
    std::set<std::string> sounds;
    std::set<std::string> motions;
};

class TouchAnswers : public ::testing::Test {
protected:
    void Start(const std::string& scene, const std::string& rootName) {
        h.LoadScene(MainScene::kName);
        h.Step();
        GameManager::StartGame(scene, Color::white());
        ASSERT_TRUE(h.RunUntil([] { return GameManager::IsGameStarted(); }, 400));
        root = GameObject::Find(rootName);
        ASSERT_NE(root, nullptr);
        h.StepSeconds(3);  // the scene's own start: default tools, buttons popping in
    }

    Vector2 Screen(Vector3 world) const { return Camera::main()->WorldToScreenPoint(world).xy(); }

    std::vector<AudioSource*> Sounds() const {
        std::vector<AudioSource*> out;
        for (int i = 0; i < SceneManager::sceneCount(); ++i)
            for (GameObject* go : SceneManager::GetSceneAt(i)->GetRootGameObjects())
                for (AudioSource* a : go->GetComponentsInChildren<AudioSource>(true)) out.push_back(a);
        return out;
    }

    // Taps at p and watches for half a second what starts sounding and what moves: the touched
    // object and everything under it, and anything else in the scene that was still during the
    // same time just before the tap (so idle swaying and blinking do not count), things spawned
    // or switched on, particles that start.
    Answer TapAndWatch(GameObject* hit, Vector3 p) {
        constexpr int kFrames = 30;
        Answer answer{PathOf(hit, root), {}, {}};
        std::set<const GameObject*> ambient;
        std::map<const GameObject*, Pose> scene = Poses(root);
        for (int frame = 0; frame < kFrames; ++frame) {
            h.Step();
            for (const auto& [o, pose] : Poses(root))
                if (auto it = scene.find(o); it == scene.end() || !(it->second == pose)) ambient.insert(o);
        }
        std::map<const AudioSource*, float> before;
        for (AudioSource* a : Sounds()) before[a] = a->isPlaying() ? a->time() : -1;
        const std::map<const GameObject*, Pose> own = Poses(hit);
        scene = Poses(root);
        std::set<const ParticleSystem*> playing;
        for (ParticleSystem* ps : root->GetComponentsInChildren<ParticleSystem>(true))
            if (ps->particleCount() > 0) playing.insert(ps);

        h.Down(Screen(p));
        for (int frame = 0; frame < kFrames; ++frame) {
            if (frame == 6) h.Up(Screen(p));
            h.Step();
            for (AudioSource* a : Sounds()) {
                auto it = before.find(a);
                const float was = it == before.end() ? -1 : it->second;
                if (a->isPlaying() && (was < 0 || a->time() + 1e-4f < was)) answer.sounds.insert(a->gameObject()->name());
            }
            for (const auto& [o, pose] : Poses(hit))
                if (auto it = own.find(o); it == own.end() || !(it->second == pose)) answer.motions.insert("moves");
            for (const auto& [o, pose] : Poses(root)) {
                auto it = scene.find(o);
                if (it == scene.end())
                    answer.motions.insert("new " + o->name());
                else if (it->second.active != pose.active && o->name() != "Blink")
                    answer.motions.insert((pose.active ? "shows " : "hides ") + o->name());
                else if (!(it->second == pose) && !ambient.count(o) && !own.count(o))
                    answer.motions.insert("moves " + o->name());
            }
            for (ParticleSystem* ps : root->GetComponentsInChildren<ParticleSystem>(true))
                if (ps->particleCount() > 0 && !playing.count(ps)) answer.motions.insert("particles " + ps->gameObject()->name());
        }
        h.StepSeconds(1.2);  // let the answer settle before the next tap
        return answer;
    }

    // Taps every collider on screen that a finger reaches first (not yet audited).
    void AuditVisible() {
        for (Collider2D* c : root->GetComponentsInChildren<Collider2D>(false)) {
            if (!c->enabled() || !c->gameObject()->activeInHierarchy()) continue;
            const Bounds b = c->bounds();
            for (Vector3 d : {Vector3{}, Vector3{0.25f, 0.25f, 0}, Vector3{-0.25f, -0.25f, 0}, Vector3{0.25f, -0.25f, 0},
                              Vector3{-0.25f, 0.25f, 0}}) {
                const Vector3 p = b.center + Vector3{d.x * b.size().x, d.y * b.size().y, 0};
                GameObject* hit = HitAt(p);
                if (hit != c->gameObject()) continue;
                if (!audited.insert(hit).second) break;
                answers.push_back(TapAndWatch(hit, p));
                break;
            }
        }
    }
    // A finger pressed at from, moved there in a third of a second, lifted.
    void Drag(Vector3 from, Vector3 to) {
        h.Down(Screen(from));
        h.Step();
        for (int i = 1; i <= 20; ++i) {
            h.Move(Screen(from + (to - from) * (static_cast<float>(i) / 20)));
            h.Step();
        }
        h.Up(Screen(to));
        h.StepSeconds(1);
    }

    // What a finger at p touches first: the collider under it with the greatest z, as the
    // input manager decides (asked without touching, so nothing answers yet).
    GameObject* HitAt(Vector3 p) {
        const Ray ray = Camera::main()->ScreenPointToRay(Camera::main()->WorldToScreenPoint(p));
        std::vector<RaycastHit2D> hits(32);
        const int count = Physics2D::Raycast(ray.origin.xy(), ray.direction.xy(), hits, Physics2D::kInfinity,
                                             InputManager::instance->inputMask);
        GameObject* best = nullptr;
        float bestZ = 0;
        for (int i = 0; i < count; ++i) {
            Collider2D* c = hits[static_cast<size_t>(i)].collider;
            if (!c) continue;
            const float z = c->transform()->position().z;
            if (!best || z > bestZ) best = c->gameObject(), bestZ = z;
        }
        return best;
    }

    void ExpectEveryAnswer(const char* scene) {
        std::printf("| %s | touched | sound | motion |\n", scene);
        for (const Answer& a : answers) {
            std::string sounds, motions;
            for (const auto& s : a.sounds) sounds += (sounds.empty() ? "" : ", ") + s;
            for (const auto& m : a.motions) motions += (motions.empty() ? "" : ", ") + m;
            std::printf("| | %s | %s | %s |\n", a.path.c_str(), sounds.c_str(), motions.c_str());
            EXPECT_FALSE(a.sounds.empty()) << a.path << " is silent";
            EXPECT_FALSE(a.motions.empty()) << a.path << " does not move";
        }
        for (const auto& line : h.logs()) {
            EXPECT_EQ(line.level, LogLevel::Info) << line.text;
        }
    }

    TempStore store;
    Harness h;
    GameObject* root = nullptr;
    std::set<const GameObject*> audited;
    std::vector<Answer> answers;
};

TEST_F(TouchAnswers, House) {
    Start(house::kSceneName, house::kRootName);
    AuditVisible();
    ExpectEveryAnswer("House");
}

TEST_F(TouchAnswers, SheepPen) {
    Start(sheep::kSceneName, sheep::kRootName);
    AuditVisible();
    auto* pager = root->GetComponentInChildren<SheepInventorySwitch>();
    for (int page = 1; page < 3; ++page) {
        h.StepSeconds(pager->minSwitchTime + 0.2);
        pager->ShowNext();
        h.StepSeconds(pager->minSwitchTime + 0.2);
        AuditVisible();
    }
    // A decoration hung on the wool (the tools page holds the bow).
    while (pager->activeGroup != 0) {
        h.StepSeconds(pager->minSwitchTime + 0.2);
        pager->ShowNext();
    }
    h.StepSeconds(pager->minSwitchTime + 0.2);
    Transform* bow = root->transform()->Find("Canvas/Tray/Pages/ToolsPage/bowIcon");
    Drag(bow->position(), root->transform()->Find("Props/HelpSheep")->position());
    GameObject* hung = GameObject::Find("bow");
    ASSERT_NE(hung, nullptr);
    audited.erase(hung);
    AuditVisible();
    ExpectEveryAnswer("Sheep pen");
}

TEST_F(TouchAnswers, Scarecrow) {
    Start(scarecrow::kSceneName, scarecrow::kRootName);
    AuditVisible();
    auto* c = root->GetComponentInChildren<ScareController>();
    // Dressed in one of each, with the head tray open: every button, the tray and the brush button.
    auto wear = [&](const std::string& spot) {
        for (const auto& group : c->scareCrow->groups)
            if (group->gameObject()->name() == spot) {
                group->Show(group->objects.front()->name());
                c->scareCrow->OnGroupUpdated.Raise(spot);
            }
        h.StepSeconds(1.2);
    };
    wear("Head");
    for (const char* spot : {"Hat", "Top", "Bottom"}) wear(spot);
    for (const char* spot : {"Hat", "Head", "Top", "Bottom"}) {
        c->ShowInventory(spot);
        h.StepSeconds(0.5);
        AuditVisible();
    }
    // The painting view, its crayons (canvas images) included.
    c->ShowPainter();
    h.StepSeconds(0.5);
    // The large head before any crayon is chosen (it has no collider: it is painted on).
    GameObject* head = c->painting.painterMode->ActiveGroup()->large->gameObject();
    answers.push_back(TapAndWatch(head, head->transform()->position()));
    Transform* crayons = c->painting.painterMode->crayonsParent->transform();
    for (int i = 0; i < crayons->childCount(); ++i) {
        auto* rect = static_cast<RectTransform*>(crayons->GetChild(i));
        Transform* crayon = rect;
        answers.push_back(TapAndWatch(crayon->gameObject(), rect->TransformPoint(rect->rect().center())));
    }
    AuditVisible();
    ExpectEveryAnswer("Scarecrow");
}

TEST_F(TouchAnswers, Stable) {
    Start(stable::kSceneName, stable::kRootName);
    AuditVisible();
    // The chest open (the first pass opened it, then closed it with the lid): the blankets.
    Transform* chest = root->transform()->Find("Props/Chest");
    h.Tap(Screen(chest->position() + Vector3{0, -0.8f, 0}));
    h.StepSeconds(1);
    AuditVisible();
    // Tack worn on the horse: each takes a touch of its own.
    Transform* horse = root->transform()->Find("Props/HorseStand/Horse");
    const Vector3 seat = horse->TransformPoint({-0.1f, -1.3f, 0});
    h.Tap(Screen(chest->position() + Vector3{0, -0.8f, 0}));
    h.StepSeconds(1);
    Drag(root->transform()->Find("Props/WallLeft/saddle")->position(), seat);
    Drag(root->transform()->Find("Props/Chest/Open/Inside/blanket_blue")->position(), horse->TransformPoint({0, -2, 0}));
    Drag(root->transform()->Find("Props/WallLeft/bridle_red")->position(), horse->TransformPoint({3.4f, -0.2f, 0}));
    Transform* worn = horse->Find("SaddleSeat/saddle");
    ASSERT_NE(worn, nullptr) << "the saddle is on";
    audited.erase(worn->gameObject());  // touched on its rack before; on the horse once more
    AuditVisible();
    ExpectEveryAnswer("Stable");
}

}  // namespace
