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

// The entries are chosen only while the panel stands in its place: a card tapped while it
// slides would light up for a body that never comes.
void GarageBodySelection::OnEnable() { Listen(isShown_); }
void GarageBodySelection::OnDisable() { Listen(false); }
void GarageBodySelection::OnDestroy() { Listen(false); }

void GarageBodySelection::Listen(bool listen) {
    GarageBodyItem::OnSelected.Remove(this);
    if (listen) GarageBodyItem::OnSelected.Add(this, [this](GarageBodyItem* item) { OnItemSelected(item); });
}

void GarageBodySelection::OnItemSelected(GarageBodyItem* item) {
    // The card's own click may already sound from the touch-down: one click per tap.
    if (audioSelect && !audioSelect->isPlaying()) audioSelect->Play();
    Listen(false);
    StartRoutine(SelectRoutine(item));
}

Routine GarageBodySelection::SelectRoutine(Ref<GarageBodyItem> item) {
    co_await Wait::Seconds(0.25f);
    if (enabled()) Listen(isShown_);
    if (item) OnTapped.Raise(item->Body.get());
}

void GarageBodySelection::Show(std::function<void()> onDone) {
    for (auto& item : items)
        if (item) item->ShowSelected(false);
    tween::KillTweensOf(transform());
    isShown_ = false;
    Listen(false);
    Ref<GarageBodySelection> self = this;
    tween::MoveLocal(transform(), Vector3{}, showDuration)->SetEase(showType)->OnComplete([self, done = std::move(onDone)] {
        if (self) {
            self->isShown_ = true;
            if (self->enabled()) self->Listen(true);
        }
        if (done) done();
    });
}

void GarageBodySelection::Hide(std::function<void()> onDone) {
    tween::KillTweensOf(transform());
    isShown_ = false;
    Listen(false);
    tween::MoveLocal(transform(), hiddenOffset, hideDuration)->SetEase(hideType)->OnComplete([done = std::move(onDone)] {
        if (done) done();
    });
}
