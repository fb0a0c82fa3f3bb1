#pragma once
// Mixer: renders playing voices into interleaved float stereo at 48 kHz. Knows nothing of SDL;
// a device backend (AudioDevice.h) pulls frames from Render. Voices resample their clip by pitch
// (linear interpolation), loop, wait out a delay, pause and stop; every gain change ramps, so
// nothing clicks. A sequenced clip (NoteSequence.h) plays live: its voice runs a beat clock and
// starts the notes' samples on a pool of note voices, mixed under the voice's own gain.
//
// Threads: Render runs on the audio thread; everything else on the game thread through Lock().
// Both hold the one mixer lock, which is the only state shared between the two threads.
// Render never allocates and never releases a clip: clip references are dropped on the game
// thread (ReleaseFinished).
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/NoteSequence.h"

namespace engine {

// Names one voice; stale once the voice ended and its slot was reused.
struct VoiceHandle {
    uint32_t slot = 0;
    uint32_t generation = 0;  // 0: no voice
    explicit operator bool() const { return generation != 0; }
    bool operator==(const VoiceHandle&) const = default;
};

struct VoiceSettings {
    float volume = 1;          // 0..1
    float pitch = 1;           // playback rate, 0..16; 0 holds the voice silent. For a sequenced
                               // clip the tempo's rate: the notes keep their pitch
    bool loop = false;
    float fadeSeconds = 0.005f;  // time a full 0 to 1 volume change takes (ramped, per sample)
};

enum class VoiceState { Stopped, Waiting, Playing, Paused };

struct VoiceStatus {
    VoiceState state = VoiceState::Stopped;
    double time = 0;  // seconds into the clip
};

class Mixer {
public:
    static constexpr int kSampleRate = 48000;
    static constexpr int kChannels = 2;
    static constexpr int kMaxVoices = 128;
    // Notes of sequenced clips sounding at once, all clips together; beyond, the oldest stops.
    static constexpr int kMaxNotes = 160;

    explicit Mixer(int maxVoices = kMaxVoices);
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // Audio thread (or the silent device): overwrites frames stereo frames of out, samples clamped
    // to -1..1. Advances every voice and the mixer's clock.
    void Render(float* out, int frames);

    // Game-thread access under the mixer lock; hold it for one batch of changes, briefly.
    // Changes made within one Access take effect at the same sample.
    class Access {
    public:
        // Starts clip after delaySeconds of mixer time. Empty handle when the clip is null or
        // empty, or every voice is busy.
        VoiceHandle Play(AudioClipPtr clip, const VoiceSettings& settings, double delaySeconds = 0);
        void Configure(VoiceHandle voice, const VoiceSettings& settings);
        // Pause fades out (within 5 ms) and holds the position, or what is left of the delay;
        // Resume fades back in from there.
        void Pause(VoiceHandle voice);
        void Resume(VoiceHandle voice);
        // Fades out within 5 ms, then frees the voice; Status says Stopped at once.
        void Stop(VoiceHandle voice);
        VoiceStatus Status(VoiceHandle voice) const;

        // The listener: master volume (ramped) and pause (fades out, then the clock stops for
        // every voice, delays included, until resumed).
        void SetMasterVolume(float volume);
        void SetPaused(bool paused);

        int64_t framesRendered() const { return m_.framesRendered_; }
        int activeVoices() const;
        int activeNotes() const;

    private:
        friend class Mixer;
        explicit Access(Mixer& m) : m_(m), lock_(m.mutex_) {}
        Mixer& m_;
        std::unique_lock<std::mutex> lock_;
    };
    Access Lock() { return Access(*this); }

    // Game thread: drops the clips of voices that ended, outside the audio thread.
    void ReleaseFinished();

private:
    enum class State : uint8_t { Free, Waiting, Playing, Paused, Stopping };
    struct Voice {
        AudioClipPtr clip;  // written on the game thread only
        const float* data = nullptr;
        int64_t frames = 0;
        int channels = 1;
        double rateRatio = 1;  // clip rate / mixer rate
        uint32_t generation = 0;
        State state = State::Free;
        bool loop = false;
        int64_t delay = 0;  // frames still to wait
        double pos = 0;     // in clip frames
        float pitch = 1;
        float volume = 1;
        float gain = 0;       // current, ramping towards the target
        float rampStep = 0;   // per frame; 0 jumps
        const NoteSequence* sequence = nullptr;  // set: a sequenced clip
        size_t nextNote = 0;                 // the sequence's next note to start
    };
    // A note of a sequenced voice: its sample, played once at a fixed rate, released after its
    // hold. Owned by the voice in slot owner.
    struct NoteVoice {
        const float* data = nullptr;
        int64_t frames = 0;
        int channels = 1;
        double pos = 0, step = 1;
        float left = 1, right = 1;
        int64_t delay = 0;      // frames before it starts
        int64_t hold = 0;       // frames still held, then the release
        float level = 1;        // 1 while held, falling to 0 over the release
        float releaseStep = 0;  // per frame
        uint32_t owner = 0;
        uint64_t started = 0;   // order of starting, to stop the oldest when the pool is full
        bool active = false;
    };
    Voice* Find(VoiceHandle h);
    const Voice* Find(VoiceHandle h) const;
    // What a voice's state asks of the span from frame i: a wait that used frames (Waited, i moved
    // on), nothing more this call (Silent), the fade-out just ended (Stopped), or Sound towards target.
    enum class Span { Waited, Silent, Stopped, Sound };
    static Span NextSpan(Voice& v, int frames, int& i, float& target);
    void MixVoice(Voice& v, float* out, int frames);
    // A sequenced voice: its beat clock starts notes, which are mixed under its ramped gain.
    void MixSequence(Voice& v, uint32_t slot, float* out, int frames);
    void StartNotes(Voice& v, uint32_t slot, double from, double to, double beatsPerFrame, int offset);
    void StopNotes(uint32_t slot);
    bool HasNotes(uint32_t slot) const;
    template <int Channels>
    static void MixSpan(const Voice& v, float* out, int n, double step, float gain, float gainStep);

    std::mutex mutex_;
    std::vector<Voice> voices_;
    std::vector<NoteVoice> notes_;
    uint64_t notesStarted_ = 0;
    std::vector<float> scratch_;  // a sequenced voice's notes, before its gain
    uint32_t nextSlot_ = 0;
    int64_t framesRendered_ = 0;
    float masterTarget_ = 1;
    float master_ = 1;
    float masterVolume_ = 1;
    bool paused_ = false;
};

}  // namespace engine
