#pragma once
// The shared runner for routines that must outlive the scene object that wants them. It is a
// component on an object of its own that survives scene loads, made at first use for the live
// engine (a new engine gets a new runner). Ending a mini-game stops everything on it at once.
// A routine here may outlive the object that started it: pass what it needs by value and reach
// scene objects through Ref<T>, checking them after every wait.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/SingleInstance.h"

namespace Pelkin::Utilities {

class RoutineRunner : public engine::Component {
public:
    // A routine made on demand from its name and an optional value (C++ cannot call a method by
    // its name, so named routines are registered here first).
    using NamedRoutine = std::function<engine::Routine(const engine::MessageArg& value)>;

    // Starts a routine owned by the runner; runs it at once up to its first wait.
    static engine::RoutineHandle StartRoutine(engine::Routine routine);
    // Starts the routine registered under methodName; an unknown name logs an error.
    static engine::RoutineHandle StartRoutine(const std::string& methodName);
    static engine::RoutineHandle StartRoutine(const std::string& methodName, const engine::MessageArg& value);
    // Stops every running routine that was started under methodName.
    static void StopRoutine(const std::string& methodName);
    static void StopRoutine(engine::RoutineHandle handle);
    // Stops every routine started through the runner.
    static void StopAllRoutines();

    // Registers (or replaces) the routine started by StartRoutine(methodName[, value]).
    static void RegisterRoutine(const std::string& methodName, NamedRoutine routine);
    static void UnregisterRoutine(const std::string& methodName);

    // The runner of the live engine, made when missing; each call keeps it in the scene that
    // survives loads.
    static RoutineRunner* Instance();

    void OnDestroy() override;

private:
    static engine::RoutineHandle StartNamed(const std::string& methodName, const engine::MessageArg& value);
    static std::map<std::string, NamedRoutine>& Registry();

    static inline engine::SingleInstance<RoutineRunner> s_instance;  // set by Instance() when it makes one
    // Per runner, so handles of an earlier engine's scheduler are never mistaken for new ones.
    std::map<std::string, std::vector<engine::RoutineHandle>> named_;
};

}  // namespace Pelkin::Utilities
