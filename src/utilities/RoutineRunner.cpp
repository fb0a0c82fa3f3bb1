/*
 * Starts and stops routines on behalf of one shared component, which is made on demand and passed
 * to the scheduler as the owner of each routine. Named starts look up a factory in a process-wide
 * registry, build the routine from it and note the handle under the name in the runner. Stopping
 * by name works from those notes, while stopping everything goes by owner and so also reaches
 * routines started without a name.
 */
#include "utilities/RoutineRunner.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/RoutineScheduler.h"

namespace Pelkin::Utilities {

RoutineRunner* RoutineRunner::Instance() {
    if (!s_instance) {
        // Set here rather than in Awake: a runner asked for while a scene is being built wakes
        // only once the scene is complete, and its first routine cannot wait for that.
        engine::GameObject* host = engine::GameObject::Create("RoutineRunner");
        s_instance.Set(host->AddComponent<RoutineRunner>());
    }
    engine::DontDestroyOnLoad(s_instance->gameObject());
    return s_instance.get();
}

void RoutineRunner::OnDestroy() { s_instance.Release(this); }

std::map<std::string, RoutineRunner::NamedRoutine>& RoutineRunner::Registry() {
    // Built on first call, so static initialisers elsewhere can register names in any order;
    // entries outlast any one runner.
    static std::map<std::string, NamedRoutine> registry;
    return registry;
}

engine::RoutineHandle RoutineRunner::StartRoutine(engine::Routine routine) {
    RoutineRunner* runner = Instance();
    return engine::Engine::Get().routines().Start(std::move(routine), runner);
}

engine::RoutineHandle RoutineRunner::StartRoutine(const std::string& methodName) { return StartNamed(methodName, {}); }

engine::RoutineHandle RoutineRunner::StartRoutine(const std::string& methodName, const engine::MessageArg& value) {
    return StartNamed(methodName, value);
}

engine::RoutineHandle RoutineRunner::StartNamed(const std::string& methodName, const engine::MessageArg& value) {
    RoutineRunner* runner = Instance();
    auto it = Registry().find(methodName);
    // An empty function stored under a name counts as unknown, since calling it would throw.
    if (it == Registry().end() || !it->second) {
        engine::Log::Error("(Pelkin) Routine '" + methodName + "' couldn't be started: no routine of that name!");
        return {};
    }
    engine::RoutineHandle handle = engine::Engine::Get().routines().Start(it->second(value), runner);
    if (handle) {
        auto& handles = runner->named_[methodName];
        auto& scheduler = engine::Engine::Get().routines();
        // Drops ended routines so the list stays short: with three noted and two ended, one
        // remains and the push makes two.
        std::erase_if(handles, [&](engine::RoutineHandle h) { return !scheduler.IsRunning(h); });
        handles.push_back(handle);
    }
    return handle;
}

void RoutineRunner::StopRoutine(const std::string& methodName) {
    RoutineRunner* runner = Instance();
    auto it = runner->named_.find(methodName);
    if (it == runner->named_.end()) return;
    // The list is taken out before any Stop, so the loop doesn't depend on named_ staying
    // unchanged.
    std::vector<engine::RoutineHandle> handles = std::move(it->second);
    runner->named_.erase(it);
    for (engine::RoutineHandle h : handles) engine::Engine::Get().routines().Stop(h);
}

void RoutineRunner::StopRoutine(engine::RoutineHandle handle) {
    Instance();
    engine::Engine::Get().routines().Stop(handle);
}

void RoutineRunner::StopAllRoutines() {
    RoutineRunner* runner = Instance();
    runner->named_.clear();
    engine::Engine::Get().routines().StopOwnedBy(runner);
}

void RoutineRunner::RegisterRoutine(const std::string& methodName, NamedRoutine routine) {
    Registry()[methodName] = std::move(routine);
}

// Only later starts fail; handles already noted stay, so StopRoutine still finds them.
void RoutineRunner::UnregisterRoutine(const std::string& methodName) { Registry().erase(methodName); }

}  // namespace Pelkin::Utilities
