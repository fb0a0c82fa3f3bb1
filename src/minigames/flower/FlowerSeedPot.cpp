/*
 * Takes seeds and water in and decides which flower the pot will grow. Seeds arrive from a bag let
 * go over the earth or singly when a thrown one touches the exact earth area; both ways go through
 * AddSeed and then PostAddedSeed. Drops reported by the particle trigger are counted in OnWatering
 * until the garden is told to grow, or are passed on to the growth callback. Setup has to run
 * first, because most methods follow garden_ without a check, and Teardown has to run before the
 * pot is gone.
 */
#include "minigames/flower/FlowerSeedPot.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "input/InputManager.h"
#include "minigames/flower/FlowerController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/tween/Tweens.h"
#include "services/audio/AudioHelpers.h"
#include "services/effects/BounceShowChildren.h"

using namespace engine;
using EHelp = FlowerController::EHelp;

// garden_ is set before anything else here because ShowInventory and the handlers reach the tray
// and the colliders through it.
void FlowerSeedPot::Setup(FlowerController& garden) {
    garden_ = &garden;
    InventoryItem::OnItemCanUse.Add(this, [this](InventoryItem* item) { return OnSeedCanUse(item); });
    FlowerSeed::OnSeedEnter.Add(this, [this](FlowerSeed* seed, Collider2D* collider) { OnSeedEnter(seed, collider); });
    // The trigger's report is a single slot: a handle on the garden keeps a trigger that
    // outlives it quiet.
    if (garden.particleTrigger) {
        Ref<FlowerController> self = &garden;
        garden.particleTrigger->OnTrigger = [self](GameObject* source, int drops) {
            if (self) self->pot().OnWatering(source, drops);
        };
    }
    RemoveAllSeeds();
    ShowInventory(true);
    numWaterDrops_ = 0;
}

// The two handlers hold a bare pointer to this pot, so they must be removed while it still exists.
// The particle trigger's callback can stay, since it tests its handle on the garden.
void FlowerSeedPot::Teardown() {
    InventoryItem::OnItemCanUse.Remove(this);
    FlowerSeed::OnSeedEnter.Remove(this);
    rattleTween_.Kill();
}

void FlowerSeedPot::Update() {
    Transform* pot = garden_->potTransform.get();
    // The pot's own box, also where the planting area lies over it.
    const auto* potBody = pot ? pot->gameObject()->GetComponent<Collider2D>() : nullptr;
    if (potBody && InputManager::TouchDown() && potBody->OverlapPoint(InputManager::GetWorldPosition().xy())) {
        AudioHelpers::PlayIfSet(garden_->audioPotTap);
        // A little squash, as for a knock; water's wobble has the pot while it runs.
        if (!rattleTween_.handle.IsActive()) rattleTween_ = tween::PunchScale(pot, {0.06f, -0.05f, 0}, 0.35f, 5, 0.5f);
    }
}

void FlowerSeedPot::ShowInventory(bool show) {
    // A tray already in the wanted state is left alone, so seeds planted beyond the limit don't
    // start the bounce again.
    InventoryGroup* tray = garden_->inventory.get();
    if (!tray || tray->enabled() == show) return;
    tray->SetEnabled(show);
    if (!show)
        if (auto* bounce = tray->GetComponent<BounceShowChildren>()) bounce->Show(false);
}

// The list is emptied at once, while the seed objects live on for the second they take to shrink.
// Seeds planted in that second therefore count from zero. The callback keeps a handle on the
// object and tests it, in case something else destroys the seed first.
void FlowerSeedPot::RemoveAllSeeds() {
    for (auto& seed : seeds_) {
        if (!seed) continue;
        Ref<GameObject> go = seed->gameObject();
        tween::Scale(seed->transform(), 0.0f, 1)->SetEase(Ease::InElastic)->OnComplete([go] {
            if (go) Destroy(go.get());
        });
    }
    seeds_.clear();
    numSeedGroupsDropped_.clear();
}

// Handles a bag let go anywhere. The bag is counted before its place is looked at, so one thrown
// beside the pot also counts as dropped when ChooseFlower asks whether a colour came from more
// than one bag.
bool FlowerSeedPot::OnSeedCanUse(InventoryItem* item) {
    auto* bag = dynamic_cast<FlowerSeedGroup*>(item);
    if (!bag) throw std::runtime_error("Failed to cast item to seed!");
    ++numSeedGroupsDropped_[bag->type];
    AudioHelpers::PlayIfSet(garden_->audioThrowSeeds);
    const Vector3 at = bag->transform()->position();
    Collider2D* area = garden_->potEarthCollider.get();
    // One collider decides whether the bag hit the earth, the other where its seeds may lie. The
    // seeds are all added before the single PostAddedSeed call, so the can, the tray and the drop
    // count react once per bag.
    if (area && area->OverlapPoint(at.xy())) {
        bag->ConfineSeeds(garden_->potEarthExactArea.get());
        for (auto& seed : bag->seeds)
            if (seed) AddSeed(seed.get());
        PostAddedSeed();
        return false;
    }
    Vector3 move = InputManager::GetInputDelta();
    if (area) {
        // Seeds let go just beside or above the pot fall straight in.
        const Bounds b = area->bounds();
        // The margin is a tenth of the area's width, and only x is compared. An area from x = 2 to
        // 6 gives 0.4, so a bag let go between 1.6 and 6.4 loses its sideways and upward push.
        const float margin = b.size().x * 0.1f;
        if (at.x >= b.min().x - margin && at.x <= b.max().x + margin) move = Vector3{};
    }
    // Movement of one unit or less on an axis counts as holding still. The rest is scaled and then
    // limited: with a scale of 0.5 and a limit of 3, a move of (10, -0.8) becomes a force of (3,
    // 0). The limits must not be negative, since std::clamp needs its lower bound not to exceed
    // the upper one.
    if (std::abs(move.x) <= 1) move.x = 0;
    if (std::abs(move.y) <= 1) move.y = 0;
    const float scale = garden_->seedThrowForceScale;
    const Vector2 most = garden_->seedMaxThrowForce;
    const Vector2 force{std::clamp(move.x * scale, -most.x, most.x), std::clamp(move.y * scale, -most.y, most.y)};
    bag->ReleaseSeeds(force);
    // The bag itself goes back to the tray, whose supply never ends.
    return false;
}

// The event comes for any trigger a seed touches, so everything but the exact earth area is turned
// away here. The body is stopped before planting so the seed doesn't go on falling as a child of
// the pot.
void FlowerSeedPot::OnSeedEnter(FlowerSeed* seed, Collider2D* collider) {
    if (!seed || !collider || collider != garden_->potEarthExactArea.get()) return;
    seed->Stop();
    AddSeed(seed);
    PostAddedSeed();
}

void FlowerSeedPot::AddSeed(FlowerSeed* seed) {
    if (!seed || !garden_) return;
    if (Transform* pot = garden_->potTransform.get()) {
        // As a child of the pot the seed follows its wobble.
        seed->transform()->SetParent(pot, true);
        // A seed comes off the finger's layer and lies on the earth, under the can and the hints.
        const auto* potSprite = pot->gameObject()->GetComponent<SpriteRenderer>();
        if (auto* r = seed->gameObject()->GetComponent<SpriteRenderer>(); r && potSprite) {
            r->SetSortingLayerID(potSprite->sortingLayerID());
            r->SetSortingOrder(potSprite->sortingOrder() + 1);
        }
    }
    seeds_.emplace_back(seed);
    garden_->GetHelpController().Complete(static_cast<int>(EHelp::Seeds), true);
}

// Show answers true just for the call that brings the can in, which keeps its sound to that one
// time. The limit is tested with >= because a bag adds several seeds at once and can step over it,
// say from 23 to 25. Planting into a half-watered pot starts the watering over.
void FlowerSeedPot::PostAddedSeed() {
    if (garden_->waterCan && garden_->waterCan->Show()) AudioHelpers::PlayIfSet(garden_->audioShowWaterCan);
    if (static_cast<int>(seeds_.size()) >= kMaxSeeds) ShowInventory(false);
    numWaterDrops_ = 0;
}

void FlowerSeedPot::OnWatering(GameObject*, int numDrops) {
    garden_->GetHelpController().Complete(static_cast<int>(EHelp::WaterCan), true);
    // Seeds that land while a flower is on its way wait in the pot for the next cycle; the water
    // goes to the growing flower.
    const bool flowerOnItsWay = garden_->isFlowerGrowing() || garden_->cutting().finishedFlower();
    if (!seeds_.empty() && !flowerOnItsWay) {
        DoRattleEffect();
        numWaterDrops_ += numDrops;
        if (numWaterDrops_ >= garden_->numWaterDropsNeeded) garden_->GrowFlower();
        return;
    }
    // Drops also come this way when the pot is empty and no flower is growing, so the receiver has
    // to cope with that.
    if (onWatering_) onWatering_(numDrops);
}

// The time is noted even when a tween is already running, because OnRattleDone reads it to decide
// whether to go on. A knock from a tap uses the same tween slot, so water arriving during a knock
// leaves the knock to finish.
void FlowerSeedPot::DoRattleEffect() {
    lastRattlePlayTime_ = Time::timeSinceLevelLoad();
    Transform* pot = garden_->potTransform.get();
    if (rattleTween_.handle.IsActive() || !pot) return;
    const Ref<AudioSource>& rattle = garden_->audioPotRattle;
    if (rattle && !rattle->isPlaying()) rattle->Play();
    StartRattleTween();
}

void FlowerSeedPot::StartRattleTween() {
    const int needed = garden_->numWaterDropsNeeded;
    const float share = needed > 0 ? static_cast<float>(numWaterDrops_) / static_cast<float>(needed) : 1;
    const FlowerController::Rattle& info = garden_->rattleInfo;
    Ref<FlowerController> self = garden_;
    rattleTween_ = tween::Scale(garden_->potTransform.get(), 1 + share * info.scale, info.duration)
                       ->SetEase(Ease::InOutSine)
                       ->SetLoops(info.numIterations, LoopType::Yoyo)
                       ->SetUpdate(UpdateType::Fixed)
                       ->OnComplete([self] {
                           if (self) self->pot().OnRattleDone();
                       });
}

void FlowerSeedPot::OnRattleDone() {
    // Water that kept arriving while the pot wobbled asked for more: wobble on, so the pot and
    // its rattle stop together within one wobble of the last drop, never later.
    if (garden_->potTransform && Time::timeSinceLevelLoad() - lastRattlePlayTime_ < garden_->rattleInfo.duration) {
        StartRattleTween();
        return;
    }
    if (garden_->audioPotRattle) garden_->audioPotRattle->Pause();
}

int FlowerSeedPot::bagsDropped(EFlowerSeed type) const {
    auto it = numSeedGroupsDropped_.find(type);
    return it == numSeedGroupsDropped_.end() ? 0 : it->second;
}

// seeds_ is in planting order, which ChooseFlower relies on to settle ties. Seeds destroyed in the
// meantime are skipped.
Flower* FlowerSeedPot::GetFlowerTemplateFromSeeds() const {
    std::vector<EFlowerSeed> planted;
    for (auto& seed : seeds_)
        if (seed) planted.push_back(seed->type);
    return ChooseFlower(planted, numSeedGroupsDropped_, garden_->flowerCombinations, garden_->flowerFallbackTemplate.get());
}

// Works from its arguments alone. Purple, Purple, Yellow, Blue, Blue, Blue gives the groups Purple
// 2, Yellow 1, Blue 3; sorted by count, Yellow and Purple are chosen and Blue is dropped.
Flower* FlowerSeedPot::ChooseFlower(const std::vector<EFlowerSeed>& seedsInPlantingOrder,
                                    const std::map<EFlowerSeed, int>& bagsDropped,
                                    const std::vector<FlowerCombination>& combinations, Flower* fallback) {
    std::vector<std::pair<EFlowerSeed, int>> groups;
    for (EFlowerSeed type : seedsInPlantingOrder) {
        auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == type; });
        if (it == groups.end())
            groups.emplace_back(type, 1);
        else
            ++it->second;
    }
    // The sort must be stable: groups stand in order of first planting, and equal counts have to
    // keep that order.
    std::stable_sort(groups.begin(), groups.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    std::vector<EFlowerSeed> chosen;
    for (size_t i = 0; i < groups.size() && i < 2; ++i) chosen.push_back(groups[i].first);
    // A single colour is doubled when two or more of its bags were dropped, so it looks for a
    // combination with two entries instead of one.
    if (chosen.size() == 1) {
        auto it = bagsDropped.find(chosen[0]);
        if (it != bagsDropped.end() && it->second > 1) chosen.push_back(chosen[0]);
    }
    // The order of colours inside a combination doesn't matter, but the order of the list does, as
    // the first match wins. With no seeds chosen, a combination that lists colours can't match.
    for (const FlowerCombination& c : combinations) {
        if (c.seedTypes.size() != chosen.size()) continue;
        const bool all = std::all_of(chosen.begin(), chosen.end(), [&](EFlowerSeed s) {
            return std::find(c.seedTypes.begin(), c.seedTypes.end(), s) != c.seedTypes.end();
        });
        if (all) return c.flowerTemplate.get();
    }
    return fallback;
}
