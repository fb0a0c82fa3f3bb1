#pragma once
// AudioManager: the one music service of the run. It lives on a root object of the main scene
// that survives scene loads, maps music kinds to the audio sources that play them, switches and
// cross-fades the music, scales its volume per mini-game and brings the audio output back after
// the app returns from the background. Everything is reached through static operations that do
// nothing (or return null) while no manager exists, unless a comment says otherwise.
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/SingleInstance.h"
#include "services/audio/DataMapping.h"
#include "utilities/EnumEx.h"

class AudioManager : public engine::Component {
public:
    enum class EMusic { None = 0, MainTheme = 1, DiscoTheme = 2 };
    friend constexpr auto EnumNames(EMusic) {
        return std::array{EnumName<EMusic>{"None", EMusic::None}, EnumName<EMusic>{"MainTheme", EMusic::MainTheme},
                          EnumName<EMusic>{"DiscoTheme", EMusic::DiscoTheme}};
    }

    // key: the kind of music; data: the source that plays it (its clip, loop and authored volume
    // are tuned on the source).
    using MusicMapping = DataMapping<EMusic, engine::Ref<engine::AudioSource>>;

    // The authored volume of a mapped source, captured when the manager is created.
    struct SourceVolume {
        engine::Ref<engine::AudioSource> source;
        float volume = 1;
    };

    // The single live manager; null before the first one is created and after it died.
    static inline engine::SingleInstance<AudioManager> instance;

    // --- tuned ---------------------------------------------------------------------------------
    EMusic playOnAwake = EMusic::None;  // started (faded in) when the manager is created
    float musicFadeTime = 1;            // seconds of a music cross-fade
    std::vector<MusicMapping> mappings;

    // --- state -----------------------------------------------------------------------------------
    std::vector<SourceVolume> soundVolumeMapping;
    engine::Ref<engine::AudioSource> currentMusicAudio;
    float musicVolumeScale = 1;  // times the authored volume of the current music
    bool restartIsQueued = false;
    std::vector<engine::Ref<engine::AudioSource>> restartQueue;
    std::vector<std::function<void()>> onReinit;
    bool hasExited = false;  // in the background and not restored yet

    // Switches to the music of type. With fade, the old music fades out (paused at the end if
    // pause, else stopped) while the new one fades in over musicFadeTime; without, the old one is
    // paused or stopped at once and the new one plays at its level. Asking for the music that is
    // already current keeps it playing and moves it to the new level. None does nothing; an
    // unmapped kind logs an error and leaves the music as it is.
    static void PlayMusic(EMusic type, bool pause, bool fade);
    // The source mapped to type; null (logged error) when no mapping has that kind.
    static engine::AudioSource* GetMusicSource(EMusic type);
    // Only while some music is current: stores scale and, with applyToCurrent, sets the current
    // music to its authored volume times scale at once.
    static void SetMusicVolumeScale(float scale, bool applyToCurrent);
    // Fades the current music out over musicFadeTime and stops it; from now on no music is current.
    static void FadeOutCurrentMusic();
    // Fades the source in from silence to its present volume over fadeTime seconds (playing it
    // first when it is not playing).
    static void FadeIn(engine::AudioSource* audioSource, float fadeTime);
    // Fades the source out from its present volume over fadeTime seconds, then pauses or stops it
    // and puts its volume back.
    static void FadeOut(engine::AudioSource* audioSource, float fadeTime, bool pause);
    // Ends every fade of the manager at once (a pending re-initialisation is kept), then sets the
    // source's volume to 1, also without a manager.
    static void StopFade(engine::AudioSource* audioSource);
    // Resets the audio output two frames from now and starts these sources again afterwards.
    // Requests in the same frame share one reset. Throws std::runtime_error without a manager.
    static void ReinitializeAudio(const std::vector<engine::AudioSource*>& restartAudios);
    // The same, running onReinit (once) after the reset instead.
    static void ReinitializeAudio(std::function<void()> onReinit);

    // The authored volume recorded for source; a source the manager never saw counts with its
    // present volume.
    float AuthoredVolume(const engine::AudioSource* source) const;

    void Awake() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    void DumpState(nlohmann::json& out) const override;

private:
    // A fade drives a source only while it holds that source's claim: a newer fade, a switch
    // without fade or a direct volume change takes the claim, and the older fade lets go of it
    // (it neither sets its volume nor stops it any more).
    struct FadeClaim {
        engine::Ref<engine::AudioSource> source;
        uint64_t fade = 0;
    };

    void SwitchMusic(EMusic type, bool pause, bool fade);
    void StartFade(engine::AudioSource* fadeOut, engine::AudioSource* fadeIn, float volume, float fadeTime, bool pause,
                   float fadeInFrom = 0);
    engine::Routine FadeRoutine(engine::Ref<engine::AudioSource> fadeOut, engine::Ref<engine::AudioSource> fadeIn,
                                float volume, float fadeTime, bool pause, float fadeInFrom, uint64_t fade);
    void QueueReinit();
    engine::Routine ReinitRoutine();
    // Gives source's claim to fade (a fresh owner, held by no running fade, when fade is 0).
    void Claim(engine::AudioSource* source, uint64_t fade = 0);
    bool Holds(const engine::Ref<engine::AudioSource>& source, uint64_t fade) const;
    void Unclaim(const engine::Ref<engine::AudioSource>& source, uint64_t fade);

    std::vector<FadeClaim> claims_;
    uint64_t lastFade_ = 0;
};
