/*
 * Shows run as nested routines: a set waits for its tap, then awaits the whole group, so onNext is
 * not asked while a group plays. A Trigger merely starts an animation or sound, which leaves the
 * pacing to the mappings' delays.
 */
#include "minigames/scarecrow/ScareEvents.h"

using namespace engine;

void ScareEventAnimation::Trigger() {
    const std::string state = animations.Fetch(true);
    if (animator && !state.empty()) animator->Play(state, 0, 0);
}

void ScareEventAudio::Trigger() {
    Ref<AudioSource> source = audios.Fetch(true);
    if (source) source->Play();
}

Routine ScareEventGroup::PlayRoutine() {
    // A copy: the list may be tuned again while the group plays.
    const std::vector<EventMapping> mappings = events;
    for (const EventMapping& mapping : mappings) {
        if (mapping.scareEvent) mapping.scareEvent->Trigger();
        if (mapping.delay > 0) co_await Wait::Seconds(mapping.delay);
    }
}

Routine ScareSet::PlayRoutine(std::function<bool()> onNext) {
    // Copied so that changes to groups during the long waits leave the running show alone.
    const std::vector<Ref<ScareEventGroup>> steps = groups;
    for (const Ref<ScareEventGroup>& group : steps) {
        co_await Wait::Until(onNext);
        if (group) co_await group->PlayRoutine();
    }
}
