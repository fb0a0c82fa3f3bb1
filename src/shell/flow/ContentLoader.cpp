#include "shell/flow/ContentLoader.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "shell/flow/Content.h"
#include "utilities/RoutineRunner.h"

using engine::Log;
using engine::Routine;
using engine::SceneManager;
using engine::Wait;
using Pelkin::Utilities::RoutineRunner;

engine::Ref<Content> ContentLoader::waitingForContent;
std::string ContentLoader::lastLoadedLevel;

bool ContentLoader::HasContentLoaded() { return static_cast<bool>(waitingForContent); }

void ContentLoader::ContentIsReady(Content* content) { waitingForContent = content; }

void ContentLoader::Load(const std::string& levelName, std::function<void(Content*)> onDone,
                         std::function<void()> onFailed) {
    if (HasContentLoaded()) {
        Log::Error("Can't load new content without unloading old!");
        return;
    }
    RoutineRunner::StartRoutine(LoadRoutine(levelName, std::move(onDone), std::move(onFailed)));
}

void ContentLoader::Unload(std::function<void()> onDone) {
    if (!HasContentLoaded()) {
        Log::Error("No content to unload!");
        return;
    }
    RoutineRunner::StartRoutine(UnloadRoutine(std::move(onDone)));
}

Routine ContentLoader::LoadRoutine(std::string levelName, std::function<void(Content*)> onDone,
                                   std::function<void()> onFailed) {
    engine::AsyncOperation load = SceneManager::LoadSceneAsync(levelName, engine::LoadSceneMode::Additive);
    while (!load.isDone()) co_await Wait::EndOfFrame();

    // Waiting on would hang the caller with the world hidden: no scene will ever arrive.
    if (load.failed()) {
        Log::Error("Failed to load scene: " + levelName);
        if (onFailed) onFailed();
        co_return;
    }
    // The Content registers while the scene is built, so once the load is done it is either
    // there or never comes.
    if (!waitingForContent) {
        Log::Error("No content in scene: " + levelName);
        if (SceneManager::GetSceneByName(levelName)) {
            engine::AsyncOperation unload = SceneManager::UnloadSceneAsync(levelName);
            while (!unload.isDone()) co_await Wait::EndOfFrame();
        }
        if (onFailed) onFailed();
        co_return;
    }

    Content* content = waitingForContent.get();
    content->gameObject()->SetActive(false);
    lastLoadedLevel = levelName;
    if (onDone) onDone(content);
}

Routine ContentLoader::UnloadRoutine(std::function<void()> onDone) {
    engine::Ref<Content> content = waitingForContent;
    co_await Wait::Seconds(content ? content->Hide() : 0.0f);

    if (content) engine::DestroyImmediate(content->gameObject());
    waitingForContent = nullptr;

    // Textures and sprites that only the mini-game used are dropped from the caches now.
    SceneManager::OnReleaseUnusedAssets().Raise();

    if (!lastLoadedLevel.empty() && SceneManager::GetSceneByName(lastLoadedLevel)) {
        engine::AsyncOperation unload = SceneManager::UnloadSceneAsync(lastLoadedLevel);
        while (!unload.isDone()) co_await Wait::EndOfFrame();
    }
    // No collector to run: destroying the scene's objects has already freed their memory, and
    // the engine releases the assets they held once more after the unload.

    lastLoadedLevel.clear();
    if (onDone) onDone();
}
