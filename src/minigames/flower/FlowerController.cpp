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

bool NameMarksBloom(const std::string& name) {
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower.find("petal") != std::string::npos || lower.find("stamen") != std::string::npos ||
           lower.find("flower") != std::string::npos;
}

void CollectBloom(Transform* t, std::vector<SpriteRenderer*>& out) {
    for (int i = 0; i < t->childCount(); ++i) {
        Transform* child = t->GetChild(i);
        if (NameMarksBloom(child->gameObject()->name()))
            if (auto* r = child->gameObject()->GetComponent<SpriteRenderer>()) out.push_back(r);
        CollectBloom(child, out);
    }
}

float ClipLength(const Ref<AudioSource>& source) {
    return source && source->clip ? source->clip->length() : 0.0f;
}

void PlayIfSet(const Ref<AudioSource>& source) {
    if (source) source->Play();
}

}  // namespace

void FlowerController::Awake() {
    GameController::Awake();
    if (!Binder::IsBound(typeid(FlowerAnimationModel)) && animationModel) Binder::Bind<FlowerAnimationModel>(animationModel);
    if (!spriteAppearMaterial) {
        spriteAppearMaterial = Material::Create("SpriteAppear");
        spriteAppearMaterial->SetFloat("_CutoffHeight", 0);
    }
    spriteAppear_ = std::make_shared<SpriteAppear>(spriteAppearMaterial);
    if (!Binder::IsBound(typeid(SpriteAppear))) Binder::Bind<SpriteAppear>(spriteAppear_);

    InventoryItem::OnItemCanUse.Add(this, [this](InventoryItem* item) { return OnSeedCanUse(item); });
    FlowerSeed::OnSeedEnter.Add(this, [this](FlowerSeed* seed, Collider2D* collider) { OnSeedEnter(seed, collider); });
    FlowerAnimationScale::OnSubDone.Add(this, [this](FlowerAnimationScale* part) { OnFlowerSubDone(part); });
    Ref<FlowerController> self = this;
    if (scissor) {
        scissor->OnSelect = [self](FlowerScissor* s) { return self ? self->OnScissorSelect(s) : true; };
        scissor->OnDrop = [self](FlowerScissor* s) { return self ? self->OnScissorDrop(s) : true; };
    }
    if (particleTrigger)
        particleTrigger->OnTrigger = [self](GameObject* source, int drops) {
            if (self) self->OnWatering(source, drops);
        };
    if (flowerGrowEffectTemplate) flowerGrowEffectTemplate->gameObject()->SetActive(false);
    RemoveAllSeeds();
    ShowInventory(true);
    numWaterDrops = 0;
    numLeafPetalGrown = 0;
}

void FlowerController::OnDestroy() {
    GameController::OnDestroy();
    Binder::Unbind<FlowerAnimationModel>();
    Binder::Unbind<SpriteAppear>();
    InventoryItem::OnItemCanUse.Remove(this);
    FlowerSeed::OnSeedEnter.Remove(this);
    FlowerAnimationScale::OnSubDone.Remove(this);
    rattleTween_.Kill();
}

bool FlowerController::RunGame() {
    // The pot's own box, also where the planting area lies over it.
    const auto* potBody = potTransform ? potTransform->gameObject()->GetComponent<Collider2D>() : nullptr;
    if (potBody && InputManager::TouchDown() && potBody->OverlapPoint(InputManager::GetWorldPosition().xy())) {
        PlayIfSet(audioPotTap);
        // A little squash, as for a knock; water's wobble has the pot while it runs.
        if (!rattleTween_.handle.IsActive())
            rattleTween_ = tween::PunchScale(potTransform.get(), {0.06f, -0.05f, 0}, 0.35f, 5, 0.5f);
    }
    return GameController::RunGame();
}

void FlowerController::ShowInventory(bool show) {
    if (!inventory || inventory->enabled() == show) return;
    inventory->SetEnabled(show);
    if (!show)
        if (auto* bounce = inventory->GetComponent<BounceShowChildren>()) bounce->Show(false);
}

void FlowerController::RemoveAllSeeds() {
    for (auto& seed : seeds) {
        if (!seed) continue;
        Ref<GameObject> go = seed->gameObject();
        tween::Scale(seed->transform(), 0.0f, 1)->SetEase(Ease::InElastic)->OnComplete([go] {
            if (go) Destroy(go.get());
        });
    }
    seeds.clear();
    numSeedGroupsDropped.clear();
}

bool FlowerController::OnSeedCanUse(InventoryItem* item) {
    auto* bag = dynamic_cast<FlowerSeedGroup*>(item);
    if (!bag) throw std::runtime_error("Failed to cast item to seed!");
    ++numSeedGroupsDropped[bag->type];
    PlayIfSet(audioThrowSeeds);
    const Vector3 at = bag->transform()->position();
    if (potEarthCollider && potEarthCollider->OverlapPoint(at.xy())) {
        bag->ConfineSeeds(potEarthExactArea.get());
        for (auto& seed : bag->seeds)
            if (seed) AddSeed(seed.get());
        PostAddedSeed();
        return false;
    }
    Vector3 move = InputManager::GetInputDelta();
    if (potEarthCollider) {
        // Seeds let go just beside or above the pot fall straight in.
        const Bounds b = potEarthCollider->bounds();
        const float margin = b.size().x * 0.1f;
        if (at.x >= b.min().x - margin && at.x <= b.max().x + margin) move = Vector3{};
    }
    if (std::abs(move.x) <= 1) move.x = 0;
    if (std::abs(move.y) <= 1) move.y = 0;
    const Vector2 force{std::clamp(move.x * seedThrowForceScale, -seedMaxThrowForce.x, seedMaxThrowForce.x),
                        std::clamp(move.y * seedThrowForceScale, -seedMaxThrowForce.y, seedMaxThrowForce.y)};
    bag->ReleaseSeeds(force);
    return false;
}

void FlowerController::OnSeedEnter(FlowerSeed* seed, Collider2D* collider) {
    if (!seed || !collider || collider != potEarthExactArea.get()) return;
    seed->Stop();
    AddSeed(seed);
    PostAddedSeed();
}

void FlowerController::AddSeed(FlowerSeed* seed) {
    if (!seed) return;
    if (potTransform) {
        seed->transform()->SetParent(potTransform.get(), true);
        // A seed comes off the finger's layer and lies on the earth, under the can and the hints.
        const auto* pot = potTransform->gameObject()->GetComponent<SpriteRenderer>();
        if (auto* r = seed->gameObject()->GetComponent<SpriteRenderer>(); r && pot) {
            r->SetSortingLayerID(pot->sortingLayerID());
            r->SetSortingOrder(pot->sortingOrder() + 1);
        }
    }
    seeds.emplace_back(seed);
    Complete(EHelp::Seeds);
}

void FlowerController::PostAddedSeed() {
    if (waterCan && waterCan->Show()) PlayIfSet(audioShowWaterCan);
    if (static_cast<int>(seeds.size()) >= kMaxSeeds) ShowInventory(false);
    numWaterDrops = 0;
}

void FlowerController::OnWatering(GameObject*, int numDrops) {
    Complete(EHelp::WaterCan);
    // Seeds that land while a flower is on its way wait in the pot for the next cycle; the water
    // goes to the growing flower.
    const bool flowerOnItsWay = isFlowerGrowing || finishedFlower;
    if (!seeds.empty() && !flowerOnItsWay) {
        DoRattleEffect();
        numWaterDrops += numDrops;
        if (numWaterDrops >= numWaterDropsNeeded) GrowFlower();
        return;
    }
    if (onWatering) onWatering(numDrops);
}

void FlowerController::DoRattleEffect() {
    lastRattlePlayTime = Time::timeSinceLevelLoad();
    if (rattleTween_.handle.IsActive() || !potTransform) return;
    if (audioPotRattle && !audioPotRattle->isPlaying()) audioPotRattle->Play();
    StartRattleTween();
}

void FlowerController::StartRattleTween() {
    const float share = numWaterDropsNeeded > 0 ? static_cast<float>(numWaterDrops) / static_cast<float>(numWaterDropsNeeded) : 1;
    Ref<FlowerController> self = this;
    rattleTween_ = tween::Scale(potTransform.get(), 1 + share * rattleInfo.scale, rattleInfo.duration)
                       ->SetEase(Ease::InOutSine)
                       ->SetLoops(rattleInfo.numIterations, LoopType::Yoyo)
                       ->SetUpdate(UpdateType::Fixed)
                       ->OnComplete([self] {
                           if (self) self->OnRattleDone();
                       });
}

void FlowerController::OnRattleDone() {
    // Water that kept arriving while the pot wobbled asked for more: wobble on, so the pot and
    // its rattle stop together within one wobble of the last drop, never later.
    if (potTransform && Time::timeSinceLevelLoad() - lastRattlePlayTime < rattleInfo.duration) {
        StartRattleTween();
        return;
    }
    if (audioPotRattle) audioPotRattle->Pause();
}

void FlowerController::GrowFlower() {
    // Marked at once, so no second drop batch in this frame starts another growth.
    isFlowerGrowing = true;
    StartRoutine(GrowFlowerRoutine());
}

Routine FlowerController::GrowFlowerRoutine() {
    ShowInventory(false);
    isFlowerGrowing = true;
    isFlowerCut = false;
    Flower* source = GetFlowerTemplateFromSeeds();
    if (!source || !flowerGrowNode) {
        Log::Error("No flower to grow!");
        isFlowerGrowing = false;
        RemoveAllSeeds();
        ShowInventory(true);
        co_return;
    }
    GameObject* copy = Instantiate(source->gameObject(), flowerGrowNode->gameObject());
    copy->SetName(source->gameObject()->name());
    copy->SetActive(true);
    copy->transform()->SetLocalPosition({0, 0, 0});
    Ref<Flower> flower = copy->GetComponent<Flower>();
    RemoveAllSeeds();

    auto state = std::make_shared<GrowState>();
    state->admireTime = Random::Range(1.5f, 2.0f);
    const bool wolfFirst = Random::Range(0.0f, 1.0f) < 0.5f;
    Ref<AudioGroupPlayer> firstVoice = wolfFirst ? audioAdmireWolf : audioAdmireBird;
    Ref<AudioGroupPlayer> secondVoice = wolfFirst ? audioAdmireBird : audioAdmireWolf;
    bool voicePending = true;
    state->hasWateredSinceLastRattle = false;
    state->timeSinceLastWater = -1;
    state->isWaiting = true;
    state->doRattleEffect = true;

    onWatering = [state](int drops) {
        state->timeSinceLastWater = Time::timeSinceLevelLoad();
        state->admireTime -= Time::deltaTime();
        state->hasWateredSinceLastRattle = true;
        FlowerAnimation::SetTimeScale(
            std::clamp(FlowerAnimation::timeScale() + static_cast<float>(drops) * 0.5f * Time::deltaTime(), 0.0f, 1.0f));
    };
    FlowerAnimation::SetTimeScale(0);
    PlayIfSet(audioFlowerGrow);

    Ref<FlowerController> self = this;
    if (flower)
        flower->StartRoutine(flower->ShowRoutine(
            delayBeforeFlowerGrow, {},
            [self, state] {
                state->doRattleEffect = false;
                if (self && self->audioPotRattle) self->audioPotRattle->Stop();
            },
            [state] { state->isWaiting = false; }));

    while (state->isWaiting && flower) {
        co_await Wait::Seconds(4 * Time::deltaTime());
        if (!flower) break;
        FlowerAnimation::SetTimeScale(std::clamp(FlowerAnimation::timeScale() - Time::deltaTime(), 0.0f, 1.0f));
        const float speed = FlowerAnimation::timeScale();
        if (audioFlowerGrow) {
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
        if (state->doRattleEffect && state->hasWateredSinceLastRattle) {
            DoRattleEffect();
            state->hasWateredSinceLastRattle = false;
        }
        if (voicePending && state->admireTime <= 0) {
            if (firstVoice) firstVoice->Play();
            if (secondVoice) secondVoice->PlayDelayed(1);
            voicePending = false;
        }
        const float now = Time::timeSinceLevelLoad();
        if (now >= state->timeSinceLastWater + kWaterHintAfter) {
            helpController.Uncomplete(static_cast<int>(EHelp::WaterCan), true);
            state->timeSinceLastWater = now;
        }
    }

    if (potTransform) potTransform->SetLocalScale({1, 1, 1});
    onWatering = nullptr;
    isFlowerGrowing = false;
    if (!flower) {
        // The flower vanished mid-growth: the cycle starts again.
        if (waterCan) waterCan->Hide();
        ShowInventory(true);
        co_return;
    }
    const float doneLength = ClipLength(audioFlowerDone);
    StartRoutine(FlowerPetalEffectRoutine(flower, doneLength));
    if (audioFlowerGrow) audioFlowerGrow->Stop();
    PlayIfSet(audioFlowerDone);
    if (scissor) scissor->SetEnabled(true);
    if (waterCan) waterCan->Hide();

    co_await Wait::Seconds(doneLength + 0.5f);
    if (!flower) co_return;
    const bool wolfAgain = Random::Range(0.0f, 1.0f) < 0.5f;
    Ref<AudioGroupPlayer> first = wolfAgain ? audioAdmireWolf : audioAdmireBird;
    Ref<AudioGroupPlayer> second = wolfAgain ? audioAdmireBird : audioAdmireWolf;
    if (first) first->Play();
    if (second) second->PlayDelayed(0.05f);
    finishedFlower = flower;
    cutArea_ = flower->collider2D() ? flower->collider2D()->bounds() : Bounds{flower->transform()->position(), {1, 1, 0}};

    while (true) {
        co_await Wait::EndOfFrame();
        if (!flower) co_return;
        if (!InputManager::TouchHold() || !isScissorSelected || !scissor || !scissor->cutNode) continue;
        const Vector3 c = scissor->cutNode->position();
        if (c.x >= cutArea_.min().x && c.x <= cutArea_.max().x && c.y >= cutArea_.min().y && c.y <= cutArea_.max().y) break;
    }

    PlayIfSet(audioFlowerCut);
    isFlowerCut = true;
    Complete(EHelp::Scissors);
    if (GameObject* stump = flower->Cut(scissor->cutNode->position())) {
        stump->AddComponent<AnimateAlpha>()->Play(1, {1, 0});
        Destroy(stump, 1);
    }
    isScissorSelected = false;
    StartRoutine(MoveFlowerRoutine(flower));
    co_await Wait::Seconds(0.25f);
    if (!scissor) co_return;
    HandleScissorDrop();
    scissor->OnReturned = [self](FlowerScissor* s) {
        if (self) self->OnScissorReturned(s);
    };
    scissor->Return(true);
}

Routine FlowerController::MoveFlowerRoutine(Ref<Flower> flower) {
    if (flower) flower->MoveToLayer("UI Overlay");
    Ref<FlowerCharacter> receiver;
    float floatTimer = kFloatTime;
    while (flower) {
        co_await Wait::EndOfFrame();
        if (!flower) break;
        if (InputManager::TouchHold()) {
            floatTimer = kFloatTime;
            flower->SetPosition(InputManager::GetWorldPosition());
        } else if (InputManager::TouchUp()) {
            const Vector2 at = InputManager::GetWorldPosition().xy();
            for (auto& c : characters)
                if (c && c->collider2D() && c->collider2D()->OverlapPoint(at)) {
                    receiver = c;
                    break;
                }
        } else {
            floatTimer -= Time::deltaTime();
        }
        if (receiver || floatTimer < 0) break;
    }
    if (receiver && flower) {
        PlayIfSet(audioFlowerPlaced);
        receiver->Attach(flower.get());
        // The receiver is glad about the present.
        if (CharacterAnimator* a = receiver->Animator()) a->PlayAnimation(CharacterAnimator::EAnimation::Special, 1);
        Complete(EHelp::DragFlower);
    } else if (flower) {
        flower->gameObject()->AddComponent<AnimateAlpha>()->Play(0.5f, {1, 0});
        Destroy(flower->gameObject(), 0.5f);
    }
    finishedFlower = nullptr;
    co_await Wait::Seconds(0.5f);
    if (inventory)
        if (auto* bounce = inventory->GetComponent<BounceShowChildren>()) bounce->Show(true);
    RemoveAllSeeds();
    ShowInventory(true);
    numWaterDrops = 0;
    numLeafPetalGrown = 0;
}

Routine FlowerController::FlowerPetalEffectRoutine(Ref<Flower> flower, float longestDelay) {
    if (!flower) co_return;
    std::vector<SpriteRenderer*> parts;
    CollectBloom(flower->transform(), parts);
    std::vector<Ref<ParticleSystem>> bursts;
    for (SpriteRenderer* part : parts) {
        ParticleSystem* burst = FetchPetalVFX();
        if (!burst) break;
        burst->shape.shapeType = ParticleSystem::ShapeType::SpriteRenderer;
        burst->shape.spriteRenderer = part;
        Color c = part->color();
        c.a = 1;
        burst->main.startColor = MinMaxColor(c, Color{(c.r + 1) / 2, (c.g + 1) / 2, (c.b + 1) / 2, 1});
        bursts.emplace_back(burst);
    }
    const float n = static_cast<float>(bursts.size());
    for (size_t i = 0; i < bursts.size(); ++i) {
        bursts[i]->main.startDelay = longestDelay / n * static_cast<float>(i);
        bursts[i]->gameObject()->SetActive(true);
    }
    co_await Wait::Seconds(longestDelay + 1);
    for (auto& b : bursts)
        if (b) RecyclePetalVFX(b.get());
}

ParticleSystem* FlowerController::FetchPetalVFX() {
    while (!petalEffects.empty()) {
        Ref<ParticleSystem> next = petalEffects.front();
        petalEffects.pop_front();
        if (next) return next.get();
    }
    if (!flowerGrowEffectTemplate) return nullptr;
    GameObject* copy = Instantiate(flowerGrowEffectTemplate->gameObject(), gameObject());
    return copy->GetComponent<ParticleSystem>();
}

void FlowerController::RecyclePetalVFX(ParticleSystem* system) {
    if (!system) return;
    system->gameObject()->SetActive(false);
    petalEffects.emplace_back(system);
}

Routine FlowerController::SwitchParentRoutine() {
    co_await Wait::EndOfFrame();
    if (!scissor) co_return;
    scissorParent = scissor->transform()->parent();
    scissor->transform()->SetParent(transform(), true);
}

void FlowerController::OnFlowerSubDone(FlowerAnimationScale* part) {
    if (!part || (part->type != FlowerAnimationScale::EType::Petal && part->type != FlowerAnimationScale::EType::Leaf)) return;
    if (++numLeafPetalGrown < 2) return;
    numLeafPetalGrown = 0;
    if (audioPopGroup) audioPopGroup->Play();
}

bool FlowerController::OnScissorSelect(FlowerScissor* scissors) {
    isScissorSelected = true;
    PlayIfSet(audioScissorsSelect);
    if (scissors) tween::RotateLocal(scissors->transform(), {0, 0, -90}, 0.25f);
    PlayCharacter(CharacterAnimator::EAnimation::Special);
    StartRoutine(SwitchParentRoutine());
    return true;
}

bool FlowerController::OnScissorDrop(FlowerScissor*) {
    HandleScissorDrop();
    return true;
}

void FlowerController::HandleScissorDrop() {
    PlayIfSet(audioScissorsDrop);
    if (scissor) {
        tween::KillTweensOf(scissor->transform());
        if (scissorParent) scissor->transform()->SetParent(scissorParent.get(), true);
    }
    PlayCharacter(CharacterAnimator::EAnimation::Idle);
    isScissorSelected = false;
}

void FlowerController::OnScissorReturned(FlowerScissor* scissors) {
    PlayCharacter(CharacterAnimator::EAnimation::Idle);
    if (scissors) scissors->OnReturned = nullptr;
}

void FlowerController::PlayCharacter(CharacterAnimator::EAnimation animation) {
    if (!characterScissor) return;
    if (CharacterAnimator* a = characterScissor->Animator()) a->PlayAnimation(animation, 1);
}

Flower* FlowerController::GetFlowerTemplateFromSeeds() {
    std::vector<std::pair<EFlowerSeed, int>> groups;
    for (auto& seed : seeds) {
        if (!seed) continue;
        auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == seed->type; });
        if (it == groups.end())
            groups.emplace_back(seed->type, 1);
        else
            ++it->second;
    }
    std::stable_sort(groups.begin(), groups.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    std::vector<EFlowerSeed> chosen;
    for (size_t i = 0; i < groups.size() && i < 2; ++i) chosen.push_back(groups[i].first);
    if (chosen.size() == 1) {
        auto it = numSeedGroupsDropped.find(chosen[0]);
        if (it != numSeedGroupsDropped.end() && it->second > 1) chosen.push_back(chosen[0]);
    }
    for (const FlowerCombination& c : flowerCombinations) {
        if (c.seedTypes.size() != chosen.size()) continue;
        const bool all = std::all_of(chosen.begin(), chosen.end(), [&](EFlowerSeed s) {
            return std::find(c.seedTypes.begin(), c.seedTypes.end(), s) != c.seedTypes.end();
        });
        if (all) return c.flowerTemplate.get();
    }
    return flowerFallbackTemplate.get();
}

bool FlowerController::IsHelpImportant(int key) { return key == static_cast<int>(EHelp::Scissors); }

bool FlowerController::CanRunHelp(int key) {
    if (!GameController::CanRunHelp(key)) return false;
    switch (static_cast<EHelp>(key)) {
        case EHelp::Seeds:
            return true;
        case EHelp::WaterCan:
            return waterCan && waterCan->isShown() && !waterCan->isSelected() && !waterCan->isReturning();
        case EHelp::Scissors:
            return scissor && scissor->enabled() && finishedFlower;
        case EHelp::DragFlower:
            return isFlowerCut && finishedFlower;
    }
    return false;
}

float FlowerController::PreStartHelp(int key, int count) {
    if (key == static_cast<int>(EHelp::DragFlower)) return 0;
    if (key == static_cast<int>(EHelp::WaterCan) && isFlowerGrowing) return 0;
    return GameController::PreStartHelp(key, count);
}

bool FlowerController::StartHelp(int key) {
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
    out["numWaterDrops"] = numWaterDrops;
    out["seeds"] = seeds.size();
    out["isFlowerGrowing"] = isFlowerGrowing;
    out["isFlowerCut"] = isFlowerCut;
    out["isScissorSelected"] = isScissorSelected;
    out["hasFinishedFlower"] = static_cast<bool>(finishedFlower);
    out["flowerTimeScale"] = FlowerAnimation::timeScale();
}
