#pragma once
// ContentLoader: loads one mini-game scene at a time next to "Main", hands its root Content to
// the caller, and unloads it again. Its routines run on the shared RoutineRunner, so they
// survive the scene objects that asked for them.
#include <functional>
#include <string>

#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

class Content;

class ContentLoader {
public:
    ContentLoader() = delete;

    // The Content that registered itself, or null; the name of the loaded scene, or empty.
    static engine::Ref<Content> waitingForContent;
    static std::string lastLoadedLevel;

    // True from the moment a Content registers until it is unloaded.
    static bool HasContentLoaded();
    // Loads levelName additively and calls onDone with its Content (inactive) once it registered.
    // With a Content registered: logs "Can't load new content without unloading old!" and does
    // nothing. A scene that cannot be loaded, or that holds no Content, logs an error and calls
    // onFailed instead (nothing stays loaded).
    static void Load(const std::string& levelName, std::function<void(Content*)> onDone,
                     std::function<void()> onFailed = {});
    // Destroys the registered Content, releases unused assets, unloads its scene, then calls
    // onDone. With nothing registered: logs "No content to unload!"; onDone is not called.
    static void Unload(std::function<void()> onDone);
    // Called by a Content when it is created.
    static void ContentIsReady(Content* content);

private:
    static engine::Routine LoadRoutine(std::string levelName, std::function<void(Content*)> onDone,
                                       std::function<void()> onFailed);
    static engine::Routine UnloadRoutine(std::function<void()> onDone);
};
