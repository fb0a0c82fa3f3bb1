#pragma once
// The run's music as the main scene builds it: a root object "AudioManager" (kept across scene
// loads) with one child audio source per music, the main theme mapped to MainTheme and playing
// from the start, the disco theme mapped to DiscoTheme.
#include "services/audio/AudioManager.h"

namespace MusicSetup {
inline constexpr const char* kMainThemeClip = "main_theme";
inline constexpr const char* kDiscoThemeClip = "disco_theme";
// Authored levels: soft, under the taps and voices of the mini-games.
inline constexpr float kMainThemeVolume = 0.6f;
inline constexpr float kDiscoThemeVolume = 0.6f;
}  // namespace MusicSetup

// Creates the manager as a root of the scene being built (else of the active scene); it wakes,
// and the main theme starts fading in, when that scene's build completes. When a manager already
// exists, null is returned and the new one reports "ONLY ONE AUDIOMANAGER!" and removes itself.
AudioManager* BuildAudioManager();
