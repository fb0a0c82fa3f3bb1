/*
 * Runs one endless routine that sinks the object out of view, swaps the held item and raises it
 * again. Enabling chooses the item to hold and starts the routine; disabling stops it and leaves
 * the object at its shown height, which is where the next run begins. The wing is hidden and the
 * feedback is off while the bird moves or is hidden.
 */
#include "shell/ambience/BirdFront.h"

#include "services/effects/InteractionFeedback.h"
#include "platform/core/Random.h"
#include "platform/tween/Tweens.h"

using engine::Wait;

void BirdFront::OnEnable() {
    for (const auto& item : handItems.Data())
        if (item) item->SetActive(false);
    // The very first time, the first item of the list. It is taken out of the queue so that the
    // next showing brings another item.
    if (firstShow && !handItems.Data().empty()) {
        const engine::Ref<engine::GameObject> first = handItems.Data().front();
        activeItem = handItems.FetchSpecific([&](const engine::Ref<engine::GameObject>& item) { return item == first; });
    } else {
        activeItem = handItems.Fetch();
    }
    if (activeItem) activeItem->SetActive(true);
    if (wing) wing->SetActive(true);
    cycle_ = StartRoutine(Cycle());
}

void BirdFront::OnDisable() {
    // The slide is a tween that runs apart from the routine, so both are stopped before the
    // position is set.
    StopRoutine(cycle_);
    engine::tween::KillTweensOf(transform());
    transform()->SetLocalPosition({x_, showOffset, 0});
}

void BirdFront::SetFeedback(bool on) {
    if (auto* feedback = GetComponent<InteractionFeedback>()) feedback->SetEnabled(on);
}

void BirdFront::MoveTo(float fromY, float toY) {
    transform()->SetLocalPosition({x_, fromY, 0});
    engine::tween::MoveLocal(transform(), {x_, toY, 0}, showHideDuration)->SetEase(engine::Ease::Linear);
}

engine::Routine BirdFront::Cycle() {
    // MoveTo writes a whole position, so the x set from outside is kept and reused.
    x_ = transform()->localPosition().x;
    co_await Wait::Seconds(2);
    while (true) {
        if (wing) wing->SetActive(false);
        SetFeedback(false);
        MoveTo(showOffset, hideOffset);
        // MoveTo only starts the slide; the routine waits out the same duration itself.
        co_await Wait::Seconds(showHideDuration);
        co_await Wait::Seconds(engine::Random::Range(minHideTime, maxHideTime));

        if (activeItem) {
            handItems.Recycle(activeItem);
            activeItem->SetActive(false);
        }
        firstShow = false;
        activeItem = handItems.Fetch();
        if (activeItem) activeItem->SetActive(true);
        SetFeedback(false);
        MoveTo(hideOffset, showOffset);
        co_await Wait::Seconds(showHideDuration);
        if (wing) wing->SetActive(true);
        SetFeedback(true);
        co_await Wait::Seconds(engine::Random::Range(minShowTime, maxShowTime));
    }
}
