#include "services/audio/AudioHelpers.h"

#include "platform/tween/Tweens.h"

using engine::AudioSource;
using engine::Ref;
using engine::Wait;

engine::Routine AudioHelpers::FadeRoutine(AudioSource* audioSource, float aliveTime, std::function<bool()> onRunCheck,
                                          bool pauseWhenDone) {
    // The source is held by reference from here on: it may die while the routine waits.
    return Run(Ref<AudioSource>(audioSource), aliveTime, std::move(onRunCheck), pauseWhenDone);
}

engine::Routine AudioHelpers::Run(Ref<AudioSource> audioSource, float aliveTime, std::function<bool()> onRunCheck,
                                  bool pauseWhenDone) {
    if (!audioSource) co_return;
    // Silent before it starts, so its first samples do not sound at the old level.
    audioSource->volume = 0;
    audioSource->Play();
    engine::tween::Float(audioSource.get(), "volume", 1, kFadeSeconds);
    co_await Wait::Seconds(kFadeSeconds);
    while (audioSource && onRunCheck && onRunCheck()) co_await Wait::Seconds(aliveTime);
    if (!audioSource) co_return;
    engine::tween::Float(audioSource.get(), "volume", 0, kFadeSeconds);
    co_await Wait::Seconds(kFadeSeconds);
    if (!audioSource) co_return;
    if (pauseWhenDone) audioSource->Pause();
    else audioSource->Stop();
}
