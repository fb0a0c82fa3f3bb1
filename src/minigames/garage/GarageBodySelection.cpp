#include "minigames/garage/GarageBodySelection.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/tween/Tweens.h"

using namespace engine;

GarageBodySelection::GarageBodySelection(const GarageBodySelection& other)
    : Component(other),
      showDuration(other.showDuration),
      showType(other.showType),
      hideDuration(other.hideDuration),
      hideType(other.hideType),
      items(other.items),
      bodies(other.bodies),
      audioSelect(other.audioSelect),
      hiddenOffset(other.hiddenOffset) {}

void GarageBodySelection::Awake() {
    // Entry i stands for template i, for as many entries as the panel's first child holds.
    const int count = gameObject()->childCount() > 0 ? gameObject()->GetChild(0)->childCount() : 0;
    for (int i = 0; i < count && i < static_cast<int>(items.size()) && i < static_cast<int>(bodies.size()); ++i)
        if (items[static_cast<size_t>(i)]) items[static_cast<size_t>(i)]->Body = bodies[static_cast<size_t>(i)];
}

void GarageBodySelection::OnEnable() { Listen(true); }
void GarageBodySelection::OnDisable() { Listen(false); }
void GarageBodySelection::OnDestroy() { Listen(false); }

void GarageBodySelection::Listen(bool listen) {
    GarageBodyItem::OnSelected.Remove(this);
    if (listen) GarageBodyItem::OnSelected.Add(this, [this](GarageBodyItem* item) { OnItemSelected(item); });
}

void GarageBodySelection::OnItemSelected(GarageBodyItem* item) {
    if (audioSelect) audioSelect->Play();
    Listen(false);
    StartRoutine(SelectRoutine(item));
}

Routine GarageBodySelection::SelectRoutine(Ref<GarageBodyItem> item) {
    co_await Wait::Seconds(0.25f);
    if (enabled()) Listen(true);
    if (item) OnTapped.Raise(item->Body.get());
}

void GarageBodySelection::Show(std::function<void()> onDone) {
    for (auto& item : items)
        if (item) item->ShowSelected(false);
    tween::KillTweensOf(transform());
    tween::MoveLocal(transform(), Vector3{}, showDuration)->SetEase(showType)->OnComplete([done = std::move(onDone)] {
        if (done) done();
    });
}

void GarageBodySelection::Hide(std::function<void()> onDone) {
    tween::KillTweensOf(transform());
    tween::MoveLocal(transform(), hiddenOffset, hideDuration)->SetEase(hideType)->OnComplete([done = std::move(onDone)] {
        if (done) done();
    });
}
