#pragma once
// The scare shows: a ScareSet is a row of ScareEventGroups played one after the other, each
// after the child's next tap; a group fires its events (animations, sounds) with pauses between.
#include <functional>
#include <string>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/core/Routine.h"
#include "services/queues/QueueAudio.h"
#include "services/queues/QueueString.h"
#include "services/queues/UniqueQueueComponent.h"

// One step of a show.
class ScareEvent : public engine::Component {
public:
    virtual void Trigger() {}
};

// Plays the next state name of its no-repeat queue on the animator.
class ScareEventAnimation : public ScareEvent {
public:
    engine::Ref<engine::Animator> animator;
    QueueString animations;

    void Trigger() override;
};

// Plays the next sound of its no-repeat queue.
class ScareEventAudio : public ScareEvent {
public:
    QueueAudio audios;

    void Trigger() override;
};

// Starts a particle system: feathers when the birds take off, a puff when the scarecrow booes.
class ScareEventParticles : public ScareEvent {
public:
    engine::Ref<engine::ParticleSystem> particles;

    void Trigger() override {
        if (particles) particles->Play();
    }
};

class ScareEventGroup : public engine::Component {
public:
    struct EventMapping {
        engine::Ref<ScareEvent> scareEvent;  // may be none: then only the delay counts
        float delay = 0;                     // seconds after the event; 0 or less: none
    };
    std::vector<EventMapping> events;

    // Fires the events in order, waiting each mapping's delay after its event.
    engine::Routine PlayRoutine();
};

class ScareSet : public engine::Component {
public:
    std::vector<engine::Ref<ScareEventGroup>> groups;

    // For each group in order: waits until onNext answers true (asked every frame, from the next
    // frame on), then plays the group to its end.
    engine::Routine PlayRoutine(std::function<bool()> onNext);
};

class QueueScareSet : public UniqueQueueComponent<ScareSet> {};
