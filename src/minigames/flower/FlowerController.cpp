/*
 * Grows a copy of the flower the seeds ask for and drives the hints around it. GrowFlowerRoutine
 * is the spine: it reads the template from the pot, lets the drops push the shared FlowerAnimation
 * time scale up while its own loop drains it, and hands the finished flower to FlowerCutting,
 * whose last step calls StartNewCycle. The animations find their model and stem effect through the
 * Binder, so Awake must have bound both before a flower grows. The help hooks choose hints from
 * the state of the can, the scissors and the cutting part.
 */
#include "minigames/flower/FlowerController.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "input/InputManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/tween/Tweens.h"
#include "services/effects/AnimateAlpha.h"
#include "services/effects/BounceShowChildren.h"
#include "services/hints/Helper.h"
#include "utilities/Binder.h"

using namespace engine;
using Pelkin::Core::Binder;

namespace {

// Matches anywhere in the name and in any case, so "Petal_03" counts and "Leaf_01" does not. The
// unsigned char parameter matters, because std::tolower is undefined for negative values.
bool NameMarksBloom(const std::string& name) {
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower.find("petal") != std::string::npos || lower.find("stamen") != std::string::npos ||
           lower.find("flower") != std::string::npos;
}

// Walks depth first and goes below children that do not match as well. The starting transform
// itself is not tested, so the flower's own name has no influence.
void CollectBloom(Transform* t, std::vector<SpriteRenderer*>& out) {
    for (int i = 0; i < t->childCount(); ++i) {
        Transform* child = t->GetChild(i);
        if (NameMarksBloom(child->gameObject()->name()))
            if (auto* r = child->gameObject()->GetComponent<SpriteRenderer>()) out.push_back(r);
        CollectBloom(child, out);
    }
}

// Zero without a source or clip, which leaves the waits built on it with just their fixed part.
float ClipLength(const Ref<AudioSource>& source) {
    return source && source->clip ? source->clip->length() : 0.0f;
}

void PlayIfSet(const Ref<AudioSource>& source) {
    if (source) source->Play();
}

}  // namespace

void FlowerController::Awake() {
    GameController::Awake();
    // A model that is already bound stays in place.
    if (!Binder::IsBound(typeid(FlowerAnimationModel)) && animationModel) Binder::Bind<FlowerAnimationModel>(animationModel);
    if (!spriteAppearMaterial) {
        spriteAppearMaterial = Material::Create("SpriteAppear");
        spriteAppearMaterial->SetFloat("_CutoffHeight", 0);
    }
    spriteAppear_ = std::make_shared<SpriteAppear>(spriteAppearMaterial);
    if (!Binder::IsBound(typeid(SpriteAppear))) Binder::Bind<SpriteAppear>(spriteAppear_);

    // The event is static and outlives this controller. It is registered under this, the key
    // OnDestroy uses to remove it; otherwise the lambda would be called with a dead pointer.
    FlowerAnimationScale::OnSubDone.Add(this, [this](FlowerAnimationScale* part) { OnFlowerSubDone(part); });
    // Switched off here so that copies made by FetchPetalVFX start inactive and can be set up
    // before they play.
    if (flowerGrowEffectTemplate) flowerGrowEffectTemplate->gameObject()->SetActive(false);
    // The pot listens to the tray, the seeds and the water, empties itself and shows the tray.
    pot_.Setup(*this);
    cutting_.Setup(*this);
    numLeafPetalGrown_ = 0;
}

void FlowerController::OnDestroy() {
    GameController::OnDestroy();
    Binder::Unbind<FlowerAnimationModel>();
    Binder::Unbind<SpriteAppear>();
    FlowerAnimationScale::OnSubDone.Remove(this);
    pot_.Teardown();
}

bool FlowerController::RunGame() {
    pot_.Update();
    return GameController::RunGame();
}

void FlowerController::StartNewCycle() {
    if (inventory)
        if (auto* bounce = inventory->GetComponent<BounceShowChildren>()) bounce->Show(true);
    pot_.RemoveAllSeeds();
    pot_.ShowInventory(true);
    pot_.ResetDrops();
    numLeafPetalGrown_ = 0;
}

void FlowerController::GrowFlower() {
    // Marked at once, so no second drop batch in this frame starts another growth.
    isFlowerGrowing_ = true;
    StartRoutine(GrowFlowerRoutine());
}

// Growth speed is a balance: each batch of drops adds to the time scale and each pass of the loop
// takes a little away, so the flower stands still soon after the watering stops. The routine goes
// on through the admiring voices and ends with the cut.
Routine FlowerController::GrowFlowerRoutine() {
    pot_.ShowInventory(false);
    isFlowerGrowing_ = true;
    cutting_.NewFlower();
    // The seeds decide the template, so they are read here and removed only after the copy exists.
    Flower* source = pot_.GetFlowerTemplateFromSeeds();
    // The pot is emptied and the tray shown again, so the child can plant anew.
    if (!source || !flowerGrowNode) {
        Log::Error("No flower to grow!");
        isFlowerGrowing_ = false;
        pot_.RemoveAllSeeds();
        pot_.ShowInventory(true);
        co_return;
    }
    GameObject* copy = Instantiate(source->gameObject(), flowerGrowNode->gameObject());
    copy->SetName(source->gameObject()->name());
    copy->SetActive(true);
    copy->transform()->SetLocalPosition({0, 0, 0});
    Ref<Flower> flower = copy->GetComponent<Flower>();
    pot_.RemoveAllSeeds();

    // Shared ownership, because the watering callback and the flower's own routine hold it beyond
    // a single step of this one.
    auto state = std::make_shared<GrowState>();
    // Counted down only in the watering callback, so this is time spent watering, not time since
    // growth began.
    state->admireTime = Random::Range(1.5f, 2.0f);
    const bool wolfFirst = Random::Range(0.0f, 1.0f) < 0.5f;
    Ref<AudioGroupPlayer> firstVoice = wolfFirst ? audioAdmireWolf : audioAdmireBird;
    Ref<AudioGroupPlayer> secondVoice = wolfFirst ? audioAdmireBird : audioAdmireWolf;
    bool voicePending = true;
    state->hasWateredSinceLastRattle = false;
    // Holds a moment on the level clock, not an elapsed time. With -1 the hint test below is
    // already true once the level is 2 seconds old (-1 + 3).
    state->timeSinceLastWater = -1;
    state->isWaiting = true;
    state->doRattleEffect = true;

    pot_.SetGrowthWatering([state](int drops) {
        state->timeSinceLastWater = Time::timeSinceLevelLoad();
        state->admireTime -= Time::deltaTime();
        state->hasWateredSinceLastRattle = true;
        // Example: at scale 0.4, four drops in a 0.02 s frame add 4 * 0.5 * 0.02 = 0.04 and give
        // 0.44.
        FlowerAnimation::SetTimeScale(
            std::clamp(FlowerAnimation::timeScale() + static_cast<float>(drops) * 0.5f * Time::deltaTime(), 0.0f, 1.0f));
    });
    // The scale is static and still holds the last flower's value; from zero, nothing grows before
    // the first water.
    FlowerAnimation::SetTimeScale(0);
    PlayIfSet(audioFlowerGrow);

    Ref<FlowerController> self = this;
    // The show runs on the flower, so if the flower is destroyed the end callback never comes.
    // That is why the loop below tests the flower as well as isWaiting.
    if (flower)
        flower->StartRoutine(flower->ShowRoutine(
            delayBeforeFlowerGrow, {},
            [self, state] {
                state->doRattleEffect = false;
                if (self && self->audioPotRattle) self->audioPotRattle->Stop();
            },
            [state] { state->isWaiting = false; }));

    while (state->isWaiting && flower) {
        // The wait spans about four frames but only one frame's time is taken off, so the scale
        // drains at roughly a quarter of real time. With 0.02 s frames, full speed takes about 4 s
        // to reach zero.
        co_await Wait::Seconds(4 * Time::deltaTime());
        if (!flower) break;
        FlowerAnimation::SetTimeScale(std::clamp(FlowerAnimation::timeScale() - Time::deltaTime(), 0.0f, 1.0f));
        const float speed = FlowerAnimation::timeScale();
        if (audioFlowerGrow) {
            // The growth sound follows the speed: at 0.1 or below it pauses and keeps its place,
            // above that it resumes, or starts over if it had ended rather than been paused.
            if (audioFlowerGrow->isPlaying() && speed <= 0.1f) {
                audioFlowerGrow->Pause();
            } else if (!audioFlowerGrow->isPlaying() && speed > 0.1f) {
                if (audioFlowerGrow->isPaused())
                    audioFlowerGrow->UnPause();
                else
                    audioFlowerGrow->Play();
                if (audioPotRattle) audioPotRattle->Stop();
            }
        }
        // At most one wobble per pass, and only if water fell since the last one. The flag goes
        // off for good once growth is visible.
        if (state->doRattleEffect && state->hasWateredSinceLastRattle) {
            pot_.DoRattleEffect();
            state->hasWateredSinceLastRattle = false;
        }
        if (voicePending && state->admireTime <= 0) {
            if (firstVoice) firstVoice->Play();
            if (secondVoice) secondVoice->PlayDelayed(1);
            voicePending = false;
        }
        // Moving the stamp to now spaces the hints: without water they come back every 3 seconds
        // instead of on each pass.
        const float now = Time::timeSinceLevelLoad();
        if (now >= state->timeSinceLastWater + kWaterHintAfter) {
            helpController.Uncomplete(static_cast<int>(EHelp::WaterCan), true);
            state->timeSinceLastWater = now;
        }
    }

    // Growth can end in the middle of a wobble, so the pot is put back to its plain size.
    if (potTransform) potTransform->SetLocalScale({1, 1, 1});
    // Later drops must no longer change the time scale or the state of a finished growth.
    pot_.SetGrowthWatering(nullptr);
    isFlowerGrowing_ = false;
    if (!flower) {
        // The flower vanished mid-growth: the cycle starts again.
        if (waterCan) waterCan->Hide();
        pot_.ShowInventory(true);
        co_return;
    }
    const float doneLength = ClipLength(audioFlowerDone);
    StartRoutine(FlowerPetalEffectRoutine(flower, doneLength));
    if (audioFlowerGrow) audioFlowerGrow->Stop();
    PlayIfSet(audioFlowerDone);
    // The scissors can be used from here, but a cut is looked for only once CutRoutine runs, after
    // the sound and half a second more.
    if (scissor) scissor->SetEnabled(true);
    if (waterCan) waterCan->Hide();

    co_await Wait::Seconds(doneLength + 0.5f);
    if (!flower) co_return;
    const bool wolfAgain = Random::Range(0.0f, 1.0f) < 0.5f;
    Ref<AudioGroupPlayer> first = wolfAgain ? audioAdmireWolf : audioAdmireBird;
    Ref<AudioGroupPlayer> second = wolfAgain ? audioAdmireBird : audioAdmireWolf;
    if (first) first->Play();
    if (second) second->PlayDelayed(0.05f);
    co_await cutting_.CutRoutine(flower);
}

// Gives each bloom sprite a burst in its own colour and staggers them over longestDelay. The raw
// sprite pointers are used only before the first wait, while nothing can have destroyed them.
Routine FlowerController::FlowerPetalEffectRoutine(Ref<Flower> flower, float longestDelay) {
    if (!flower) co_return;
    std::vector<SpriteRenderer*> parts;
    CollectBloom(flower->transform(), parts);
    std::vector<Ref<ParticleSystem>> bursts;
    for (SpriteRenderer* part : parts) {
        ParticleSystem* burst = FetchPetalVFX();
        // Without a template no later part would get a burst either.
        if (!burst) break;
        burst->shape.shapeType = ParticleSystem::ShapeType::SpriteRenderer;
        burst->shape.spriteRenderer = part;
        Color c = part->color();
        c.a = 1;
        // From the part's opaque colour to halfway towards white: a channel of 0.4 gives 0.4 to
        // 0.7.
        burst->main.startColor = MinMaxColor(c, Color{(c.r + 1) / 2, (c.g + 1) / 2, (c.b + 1) / 2, 1});
        bursts.emplace_back(burst);
    }
    const float n = static_cast<float>(bursts.size());
    for (size_t i = 0; i < bursts.size(); ++i) {
        // Four bursts over 2 s start at 0, 0.5, 1 and 1.5 s. The delay is set before the object is
        // switched on, so it already counts for that start.
        bursts[i]->main.startDelay = longestDelay / n * static_cast<float>(i);
        bursts[i]->gameObject()->SetActive(true);
    }
    // The extra second gives the last burst time to play before it is recycled.
    co_await Wait::Seconds(longestDelay + 1);
    for (auto& b : bursts)
        if (b) RecyclePetalVFX(b.get());
}

// Takes the oldest idle burst, dropping handles whose object is gone, and copies the template only
// when the queue is empty. Either way the result is inactive.
ParticleSystem* FlowerController::FetchPetalVFX() {
    while (!petalEffects_.empty()) {
        Ref<ParticleSystem> next = petalEffects_.front();
        petalEffects_.pop_front();
        if (next) return next.get();
    }
    if (!flowerGrowEffectTemplate) return nullptr;
    GameObject* copy = Instantiate(flowerGrowEffectTemplate->gameObject(), gameObject());
    return copy->GetComponent<ParticleSystem>();
}

void FlowerController::RecyclePetalVFX(ParticleSystem* system) {
    if (!system) return;
    system->gameObject()->SetActive(false);
    petalEffects_.emplace_back(system);
}

// Sounds one pop for every second petal or leaf: five of them give pops at the second and fourth,
// and the odd one waits for the next or for StartNewCycle's reset.
void FlowerController::OnFlowerSubDone(FlowerAnimationScale* part) {
    if (!part || (part->type != FlowerAnimationScale::EType::Petal && part->type != FlowerAnimationScale::EType::Leaf)) return;
    if (++numLeafPetalGrown_ < 2) return;
    numLeafPetalGrown_ = 0;
    if (audioPopGroup) audioPopGroup->Play();
}

bool FlowerController::IsHelpImportant(int key) { return key == static_cast<int>(EHelp::Scissors); }

bool FlowerController::CanRunHelp(int key) {
    // The base class can refuse any hint before the garden's own conditions are looked at.
    if (!GameController::CanRunHelp(key)) return false;
    switch (static_cast<EHelp>(key)) {
        case EHelp::Seeds:
            return true;
        case EHelp::WaterCan:
            // No hint while the can is in the child's hand or on its way back.
            return waterCan && waterCan->isShown() && !waterCan->isSelected() && !waterCan->isReturning();
        case EHelp::Scissors:
            return scissor && scissor->enabled() && cutting_.finishedFlower();
        case EHelp::DragFlower:
            return cutting_.isFlowerCut() && cutting_.finishedFlower();
    }
    return false;
}

// The flower in the air and a growth short of water get 0 in place of the base's figure; before
// growth the can hint keeps the base's.
float FlowerController::PreStartHelp(int key, int count) {
    if (key == static_cast<int>(EHelp::DragFlower)) return 0;
    if (key == static_cast<int>(EHelp::WaterCan) && isFlowerGrowing_) return 0;
    return GameController::PreStartHelp(key, count);
}

bool FlowerController::StartHelp(int key) {
    Flower* finishedFlower = cutting_.finishedFlower();
    const auto drag = TapIndicator::EType::Drag;
    switch (static_cast<EHelp>(key)) {
        case EHelp::Seeds: {
            std::vector<InventoryGroupItem*> slots;
            if (inventory)
                for (auto& s : inventory->availableItems)
                    if (s) slots.push_back(s.get());
            if (slots.empty() || !potEarthExactArea) break;
            InventoryGroupItem* slot = slots[static_cast<size_t>(Random::Range(0, static_cast<int>(slots.size())))];
            Helper::DisplayIndicator({.type = drag,
                                      .at = slot->transform()->position() + Vector3{0, 1, 0},
                                      .to = potEarthExactArea->transform()->position(),
                                      .onExpire = ExpireHelpCallback()});
            break;
        }
        case EHelp::WaterCan: {
            if (!waterCan || !potEarthExactArea) break;
            const Vector3 from = waterCan->transform()->position() + Vector3{0, 1.5f, 0};
            // Reuses the start height, so the drag is level: a can at (-3, 1) with earth at x =
            // 0.5 gives (-3, 2.5) to (2.5, 2.5).
            const Vector3 to{potEarthExactArea->transform()->position().x + 2, from.y, 0};
            Helper::DisplayIndicator({.type = drag, .at = from, .to = to, .onExpire = ExpireHelpCallback()});
            break;
        }
        case EHelp::Scissors:
            if (!scissor || !finishedFlower) break;
            Helper::DisplayIndicator({.type = drag,
                                      .at = scissor->transform()->position(),
                                      .to = finishedFlower->transform()->position() + Vector3{0, 2, 0},
                                      .onExpire = ExpireHelpCallback()});
            break;
        case EHelp::DragFlower: {
            if (!finishedFlower) break;
            // Only characters with a collider are offered, since the drop test in
            // MoveFlowerRoutine needs one to receive the flower.
            std::vector<FlowerCharacter*> alive;
            for (auto& c : characters)
                if (c && c->collider2D()) alive.push_back(c.get());
            if (alive.empty()) break;
            FlowerCharacter* c = alive[static_cast<size_t>(Random::Range(0, static_cast<int>(alive.size())))];
            Helper::DisplayIndicator({.type = drag,
                                      .at = finishedFlower->cutPointWorld(),
                                      .to = c->collider2D()->bounds().center,
                                      .onExpire = ExpireHelpCallback(),
                                      .iterations = 1});
            break;
        }
    }
    return true;
}

void FlowerController::DumpState(nlohmann::json& out) const {
    GameController::DumpState(out);
    out["numWaterDrops"] = pot_.numWaterDrops();
    out["seeds"] = pot_.seeds().size();
    out["isFlowerGrowing"] = isFlowerGrowing_;
    out["isFlowerCut"] = cutting_.isFlowerCut();
    out["isScissorSelected"] = cutting_.isScissorSelected();
    out["hasFinishedFlower"] = cutting_.finishedFlower() != nullptr;
    out["flowerTimeScale"] = FlowerAnimation::timeScale();
}
