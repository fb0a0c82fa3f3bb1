#pragma once
// The game flow's calls into services that other parts of the game provide: the music and the
// stored sound volume. Each call does nothing until its service has plugged a handler in (the
// game's description does at start-up); tests plug in recorders.
#include <functional>

class GameFlowServices {
public:
    GameFlowServices() = delete;

    struct Handlers {
        std::function<void()> applyStoredSoundVolume;
        // Music volume scale of the running mini-game; applyToCurrent changes the playing music.
        std::function<void(float scale, bool applyToCurrent)> setMusicVolumeScale;
        std::function<void()> fadeOutCurrentMusic;
        // The main theme, not paused, faded in.
        std::function<void()> playMainTheme;
    };
    static Handlers& handlers();

    static void ApplyStoredSoundVolume();
    static void SetMusicVolumeScale(float scale, bool applyToCurrent);
    static void FadeOutCurrentMusic();
    static void PlayMainTheme();
};
