/*
 * Mixes a fixed pool of voices into interleaved stereo floats, block by block. Access methods set
 * a voice's state and targets; Render, under the mutex, carries them out, running clip voices
 * through MixVoice and sequenced ones through MixSequence, then applying the master gain. NextSpan
 * is the state machine both share: it consumes delays, picks the gain to ramp towards and frees a
 * stopped voice once it has faded. Sequenced voices draw their notes from one shared pool, tied to
 * them by slot number. A finished voice keeps its clip until ReleaseFinished or the next Play in
 * that slot lets it go.
 */
#include "platform/audio/Mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {
// The listener's volume and pause ramp over 5 ms: long enough not to click, short enough to
// feel instant.
constexpr float kMasterStep = 1.0f / (0.005f * Mixer::kSampleRate);

// Voices stop and pause at least this fast, whatever their own fade time.
constexpr float kQuickStep = kMasterStep;

// A sequenced voice mixes its notes in spans of at most this many frames.
constexpr int kChunk = 256;

// NaN fails both comparisons and comes back unchanged, so the setters test isfinite before calling
// this.
float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Frames a ramp of step per frame needs to cover distance; a float sum of steps lands a hair
// short of the end, which must not cost a frame.
int RampFrames(float distance, float step) {
    // A quotient of 4.0005 gives 4 frames, not 5, while 4.5 still rounds up to 5. Zero distance
    // gives 0.
    return std::max(0, static_cast<int>(std::ceil(std::abs(distance) / step - 1e-3f)));
}

float Approach(float value, float target, float step) {
    // Snapping to the target within one step prevents overshoot and makes the ramp end on the
    // exact value.
    if (std::abs(target - value) <= step * 1.001f) return target;
    return value < target ? value + step : value - step;
}

// Sets targets and rates without touching the gain, which moves during mixing. fadeSeconds is the
// time for a full 0 to 1 change, so at 0.5 s a move from 1 to 0.5 takes 0.25 s. A rampStep of 0
// means the gain jumps.
void Apply(float& volume, float& pitch, bool& loop, float& rampStep, const VoiceSettings& s) {
    volume = std::isfinite(s.volume) ? Clamp(s.volume, 0, 1) : 0;
    pitch = std::isfinite(s.pitch) ? Clamp(s.pitch, 0, 16) : 1;
    loop = s.loop;
    rampStep = s.fadeSeconds > 0 ? 1.0f / (s.fadeSeconds * Mixer::kSampleRate) : 0;
}
}  // namespace

Mixer::Mixer(int maxVoices)
    : voices_(static_cast<size_t>(std::max(1, maxVoices))), notes_(kMaxNotes), scratch_(2 * kChunk) {}

// The generation rejects a handle whose slot has since been given to another sound. A finished
// voice keeps its generation until then, so a found voice may still be Free and callers must check
// its state.
Mixer::Voice* Mixer::Find(VoiceHandle h) {
    if (!h || h.slot >= voices_.size()) return nullptr;
    Voice& v = voices_[h.slot];
    return v.generation == h.generation ? &v : nullptr;
}

const Mixer::Voice* Mixer::Find(VoiceHandle h) const { return const_cast<Mixer*>(this)->Find(h); }

VoiceHandle Mixer::Access::Play(AudioClipPtr clip, const VoiceSettings& settings, double delaySeconds) {
    // An empty handle is the answer both for a clip with nothing to play and for a full pool.
    if (!clip || clip->frames() <= 0) return {};
    auto& voices = m_.voices_;
    const uint32_t count = static_cast<uint32_t>(voices.size());
    // Round robin, so a stale handle's slot is not the first one reused.
    for (uint32_t k = 0; k < count; ++k) {
        const uint32_t slot = (m_.nextSlot_ + k) % count;
        Voice& v = voices[slot];
        if (v.state != State::Free) continue;
        m_.nextSlot_ = (slot + 1) % count;
        v.clip = std::move(clip);
        v.sequence = v.clip->sequence().get();
        v.nextNote = 0;
        // Notes know their owner by slot, not generation, so leftovers would sound as part of the
        // new voice.
        m_.StopNotes(slot);
        // Points into the clip's own samples, so it is valid only while v.clip holds that clip.
        v.data = v.sequence ? nullptr : v.clip->samples().data();
        v.frames = v.clip->frames();
        v.channels = v.clip->channels();
        // Source frames per output frame at pitch 1: a clip at half the mixer's rate gives 0.5.
        v.rateRatio = static_cast<double>(v.clip->frequency()) / kSampleRate;
        // Zero is skipped when the counter wraps, so a live voice never has generation 0.
        v.generation = v.generation + 1 == 0 ? 1 : v.generation + 1;
        Apply(v.volume, v.pitch, v.loop, v.rampStep, settings);
        const double delay = std::isfinite(delaySeconds) ? std::max(0.0, delaySeconds) : 0.0;
        v.delay = static_cast<int64_t>(std::llround(delay * kSampleRate));
        v.state = v.delay > 0 ? State::Waiting : State::Playing;
        v.pos = 0;
        // A clip starts at its own level; only changes while it sounds are ramped.
        v.gain = v.volume;
        return {slot, v.generation};
    }
    return {};
}

void Mixer::Access::Configure(VoiceHandle h, const VoiceSettings& settings) {
    if (Voice* v = m_.Find(h); v && v->state != State::Free) Apply(v->volume, v->pitch, v->loop, v->rampStep, settings);
}

void Mixer::Access::Pause(VoiceHandle h) {
    // The remaining delay is left in place; Resume reads it to decide between waiting and playing.
    if (Voice* v = m_.Find(h); v && (v->state == State::Playing || v->state == State::Waiting)) v->state = State::Paused;
}

void Mixer::Access::Resume(VoiceHandle h) {
    Voice* v = m_.Find(h);
    if (!v || v->state != State::Paused) return;
    if (v->delay > 0) {
        v->state = State::Waiting;
        // NextSpan zeroes the gain of a voice paused during its delay. Restoring it lets the sound
        // start at its own level instead of fading in.
        v->gain = v->volume;
    } else {
        v->state = State::Playing;
    }
}

void Mixer::Access::Stop(VoiceHandle h) {
    Voice* v = m_.Find(h);
    if (!v || v->state == State::Free) return;
    // Nothing audible to fade: free at once.
    const bool silent = v->state == State::Waiting || v->gain <= 0 || (v->state == State::Paused && v->delay > 0);
    // A Stopping voice is still mixed until its gain reaches zero, and its slot stays taken until
    // then.
    v->state = silent ? State::Free : State::Stopping;
    // Render skips Free voices, so nothing later would switch these notes off.
    if (silent) m_.StopNotes(h.slot);
}

// A voice that is fading out after Stop already reports as ended, though it still sounds for a
// moment.
VoiceStatus Mixer::Access::Status(VoiceHandle h) const {
    const Voice* v = m_.Find(h);
    if (!v) return {};
    VoiceStatus s;
    switch (v->state) {
        case State::Free:
        case State::Stopping: return {};
        case State::Waiting: s.state = VoiceState::Waiting; return s;
        case State::Playing: s.state = VoiceState::Playing; break;
        case State::Paused: s.state = VoiceState::Paused; break;
    }
    s.time = v->pos / v->clip->frequency();
    return s;
}

void Mixer::Access::SetMasterVolume(float volume) {
    // An unusable listener volume falls back to full, whereas an unusable voice volume falls back
    // to silence.
    m_.masterVolume_ = std::isfinite(volume) ? Clamp(volume, 0, 1) : 1;
    // While paused, the new volume is only remembered; SetPaused(false) makes it the target.
    m_.masterTarget_ = m_.paused_ ? 0 : m_.masterVolume_;
}

void Mixer::Access::SetPaused(bool paused) {
    m_.paused_ = paused;
    m_.masterTarget_ = paused ? 0 : m_.masterVolume_;
}

int Mixer::Access::activeVoices() const {
    int n = 0;
    for (const Voice& v : m_.voices_) n += v.state != State::Free ? 1 : 0;
    return n;
}

int Mixer::Access::activeNotes() const {
    int n = 0;
    for (const NoteVoice& note : m_.notes_) n += note.active ? 1 : 0;
    return n;
}

// Under the lock the clips are only moved out. Destroying them may free large sample buffers, and
// Render would have to wait for that if it happened inside.
void Mixer::ReleaseFinished() {
    std::vector<AudioClipPtr> dead;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (Voice& v : voices_)
            if (v.state == State::Free && v.clip) {
                v.data = nullptr;
                dead.push_back(std::move(v.clip));
            }
    }
    // dead goes out of scope here, unlocked.
}

// Adds n interpolated frames to out. The caller must ensure that the last position read is below
// the clip's final frame, because idx + 1 is read without a check. Position 10.25 between samples
// 0.4 and 0.8 gives 0.5 before gain.
template <int Channels>
void Mixer::MixSpan(const Voice& v, float* out, int n, double step, float gain, float gainStep) {
    const float* d = v.data;
    const double p0 = v.pos;
    for (int j = 0; j < n; ++j) {
        // Position and gain from the span's start rather than accumulated: the bound computed for
        // the span holds, and the next span continues exactly where this one ends.
        const double p = p0 + j * step;
        const float g = gain + gainStep * static_cast<float>(j);
        const int64_t idx = static_cast<int64_t>(p);
        const float f = static_cast<float>(p - static_cast<double>(idx));
        if constexpr (Channels == 1) {
            const float a = d[idx], b = d[idx + 1];
            const float s = (a + (b - a) * f) * g;
            out[2 * j] += s;
            out[2 * j + 1] += s;
        } else {
            const float* q = d + 2 * idx;
            out[2 * j] += (q[0] + (q[2] - q[0]) * f) * g;
            out[2 * j + 1] += (q[1] + (q[3] - q[1]) * f) * g;
        }
    }
}

// Decides what the voice does from frame i on. Waited means i has moved past some delay and the
// caller should ask again; Sound means mix towards target; the others end this block for the
// voice.
Mixer::Span Mixer::NextSpan(Voice& v, int frames, int& i, float& target) {
    switch (v.state) {
        case State::Free: return Span::Silent;
        case State::Waiting: {
            // A delay can outlast the block: 300 frames against blocks of 256 leaves 44, so the
            // sound begins at frame 44 of the next block.
            const int64_t n = std::min<int64_t>(v.delay, frames - i);
            v.delay -= n;
            i += static_cast<int>(n);
            if (v.delay <= 0) v.state = State::Playing;
            return Span::Waited;
        }
        case State::Paused:
            // A pause first fades: while gain remains, the voice goes on sounding and moving, and
            // only at zero does it hold its position.
            if (v.delay > 0 || v.gain <= 0) {
                v.gain = 0;
                return Span::Silent;
            }
            target = 0;
            return Span::Sound;
        case State::Stopping:
            if (v.gain <= 0) {
                v.state = State::Free;
                return Span::Stopped;
            }
            target = 0;
            return Span::Sound;
        case State::Playing: target = v.volume; return Span::Sound;
    }
    return Span::Silent;
}

// Cuts the block into spans with a straight gain line and no crossing of the clip's end. A span
// stops at the block's end, the ramp's end or the clip's last frame, whichever is first, and the
// loop then looks at the state again.
void Mixer::MixVoice(Voice& v, float* out, int frames) {
    int i = 0;
    while (i < frames) {
        float target = 0;
        const Span span = NextSpan(v, frames, i, target);
        if (span == Span::Waited) continue;
        if (span != Span::Sound) return;
        const double step = v.pitch * v.rateRatio;
        if (step <= 0) return;  // pitch 0: held in place, silent

        int n = frames - i;
        // Gain ramp: r frames to reach the target.
        float gainStep = 0;
        int r = 0;
        if (v.gain != target) {
            // A voice with no fade time may jump while playing, but pausing or stopping it still
            // takes the quick ramp, as a sudden cut would click.
            const float rate = v.state == State::Playing ? v.rampStep : std::max(v.rampStep, kQuickStep);
            if (rate <= 0) {
                v.gain = target;
            } else {
                const float diff = target - v.gain;
                // From gain 1 to 0 at 0.01 per frame, r is 100. With 256 frames left the span is
                // cut to 100; with 40 left it covers those and ends at 0.6, to be continued in the
                // next block.
                r = std::max(1, RampFrames(diff, rate));
                if (r <= n) {
                    n = r;
                    gainStep = diff / static_cast<float>(r);
                } else {
                    gainStep = diff > 0 ? rate : -rate;
                }
            }
        }
        // Span bound: interpolation reads the frame after pos, so pos must stay below the last.
        const double last = static_cast<double>(v.frames - 1);
        float* o = out + 2 * i;
        if (v.pos >= last) {
            // The final interval interpolates towards the loop's start, or towards silence.
            n = 1;
            // With 10 frames and position 9.5, the result lies halfway between frame 9 and frame 0
            // when looping, or is half of frame 9 when not.
            const int64_t idx = static_cast<int64_t>(v.pos);
            const float f = static_cast<float>(v.pos - static_cast<double>(idx));
            for (int c = 0; c < v.channels; ++c) {
                const float a = v.data[idx * v.channels + c];
                const float b = v.loop ? v.data[c] : 0.0f;
                const float s = (a + (b - a) * f) * v.gain;
                if (v.channels == 1) {
                    o[0] += s;
                    o[1] += s;
                } else {
                    o[c] += s;
                }
            }
        } else {
            // Counts the positions below last: from 7 with step 0.8 and last 9 it gives 3 (7, 7.8,
            // 8.6). The comparison is made in double because a tiny step can give a count too
            // large for int. The loop after it trims a frame that rounding let through.
            const double k = std::ceil((last - v.pos) / step);
            if (k < n) n = static_cast<int>(k);
            while (n > 1 && v.pos + (n - 1) * step >= last) --n;
            if (v.channels == 1) MixSpan<1>(v, o, n, step, v.gain, gainStep);
            else MixSpan<2>(v, o, n, step, v.gain, gainStep);
        }
        // A completed ramp is set to the exact target; a rounding remainder would start another
        // ramp on the next pass.
        v.gain = (r > 0 && n == r) ? target : v.gain + gainStep * static_cast<float>(n);
        v.pos += n * step;
        if (v.pos >= static_cast<double>(v.frames)) {
            if (!v.loop) {
                v.state = State::Free;
                return;
            }
            // Keeping the fraction makes the loop seamless, and fmod also copes with a step longer
            // than the clip: 23.5 in a clip of 10 frames becomes 3.5.
            v.pos = std::fmod(v.pos, static_cast<double>(v.frames));
        }
        i += n;
    }
}

// Cuts the notes without a fade, so it suits a voice that is already silent or a slot being taken
// over.
void Mixer::StopNotes(uint32_t slot) {
    for (NoteVoice& n : notes_)
        if (n.owner == slot) n.active = false;
}

bool Mixer::HasNotes(uint32_t slot) const {
    for (const NoteVoice& n : notes_)
        if (n.active && n.owner == slot) return true;
    return false;
}

// Starts the notes in the half-open range from..to, so one on a boundary belongs to the next span
// and is not played twice. The notes must be in order of beat, because the walk stops at the first
// one past the range and nextNote resumes there.
void Mixer::StartNotes(Voice& v, uint32_t slot, double from, double to, double step, int offset) {
    // from and to are positions in frames at the sequence's own tempo; step is the tempo's rate.
    const NoteSequence& q = *v.sequence;
    const double framesPerBeat = q.secondsPerBeat() * kSampleRate;
    while (v.nextNote < q.notes.size()) {
        const NoteSequence::Note& note = q.notes[v.nextNote];
        const double at = note.beat * framesPerBeat;
        if (at >= to) break;
        ++v.nextNote;
        if (at < from || !note.sample) continue;
        NoteVoice* free = nullptr;
        for (NoteVoice& n : notes_)
            if (!n.active) {
                free = &n;
                break;
            }
        if (!free) {
            // Every note voice sounds: the oldest makes way (long-ringing tails go first).
            free = &notes_[0];
            for (NoteVoice& n : notes_)
                if (n.started < free->started) free = &n;
        }
        NoteVoice& n = *free;
        const AudioClip& sample = *note.sample;
        n.data = sample.samples().data();
        n.frames = sample.frames();
        n.channels = sample.channels();
        n.pos = 0;
        // The voice's pitch is left out: for a sequence it changes the tempo, not the pitch of its
        // notes.
        n.step = note.rate * sample.frequency() / kSampleRate;
        n.left = note.left;
        n.right = note.right;
        // Sequence frames become output frames: a note 100 frames ahead at step 2 starts 50 frames
        // into the span. offset moves notes of a new loop pass behind the end of the old one.
        n.delay = offset + static_cast<int64_t>(std::ceil((at - from) / step));
        // The length is fixed at the tempo of the note's start; a later tempo change does not
        // stretch it.
        n.hold = static_cast<int64_t>(std::llround(note.beats * framesPerBeat / step));
        n.level = 1;
        n.releaseStep = 1.0f / (note.release * kSampleRate);
        n.owner = slot;
        n.started = ++notesStarted_;
        // Interpolation needs two frames, so a shorter sample leaves this note voice unused.
        n.active = n.frames > 1;
    }
}

// For each span, advances the beat clock and starts the notes due, mixes this slot's notes into
// scratch_, then adds that to out under the voice's gain.
void Mixer::MixSequence(Voice& v, uint32_t slot, float* out, int frames) {
    int i = 0;
    while (i < frames) {
        float target = 0;
        const Span span = NextSpan(v, frames, i, target);
        if (span == Span::Waited) continue;
        if (span == Span::Stopped) StopNotes(slot);
        if (span != Span::Sound) return;  // paused: the clock and the notes hold where they are
        const int n = std::min(kChunk, frames - i);

        // The beat clock: notes whose start falls in this span begin at their own frame.
        const double step = v.pitch;
        const double end = static_cast<double>(v.frames);
        // At pitch 0, or past the end, no new notes start, but those already sounding are still
        // mixed below.
        if (step > 0 && v.pos < end) {
            double to = v.pos + n * step;
            // Stopping at end keeps notes placed at or after it from playing.
            StartNotes(v, slot, v.pos, std::min(to, end), step, 0);
            if (to >= end && v.loop) {
                // The loop starts again at its exact frame; notes still ringing go on.
                v.nextNote = 0;
                to -= end;
                // With end 1000, position 900 and 256 frames at step 1, the first call covers 900
                // to 1000, and the second covers 0 to 156 from output frame 100.
                const int offset = static_cast<int>(std::ceil((end - v.pos) / step));
                StartNotes(v, slot, 0, to, step, offset);
                v.pos = to;
            } else {
                v.pos = std::min(to, end);
            }
        }
        // The voice outlives its last beat until the ringing notes are done, since freeing it
        // would cut them off.
        if (!v.loop && v.pos >= end && !HasNotes(slot)) {
            v.state = State::Free;
            return;
        }

        // The notes, then the voice's gain over all of them.
        float* mix = scratch_.data();
        // scratch_ is shared by the sequenced voices and reused for each span, so old sound must
        // be cleared.
        std::memset(mix, 0, sizeof(float) * 2 * static_cast<size_t>(n));
        for (NoteVoice& note : notes_) {
            if (!note.active || note.owner != slot) continue;
            // A delay longer than the span uses up all of n, and the note stays silent until a
            // later span.
            int j = static_cast<int>(std::min<int64_t>(note.delay, n));
            note.delay -= j;
            for (; j < n; ++j) {
                const int64_t idx = static_cast<int64_t>(note.pos);
                // Tested before the read, as interpolation needs the frame after idx.
                if (idx + 1 >= note.frames || note.level <= 0) {
                    note.active = false;
                    break;
                }
                const float f = static_cast<float>(note.pos - static_cast<double>(idx));
                float sl, sr;
                if (note.channels == 1) {
                    const float a = note.data[idx], b = note.data[idx + 1];
                    sl = sr = a + (b - a) * f;
                } else {
                    const float* p = note.data + 2 * idx;
                    sl = p[0] + (p[2] - p[0]) * f;
                    sr = p[1] + (p[3] - p[1]) * f;
                }
                // Held at full level, then a rounded fall over the release.
                const float g = note.level * note.level;
                mix[2 * j] += sl * note.left * g;
                mix[2 * j + 1] += sr * note.right * g;
                note.pos += note.step;
                // The level starts to fall only when hold has run out. As the gain is its square,
                // a level of 0.5 halfway through the release sounds at 0.25.
                if (note.hold > 0) --note.hold;
                else note.level -= note.releaseStep;
            }
        }
        const float rate = v.state == State::Playing ? v.rampStep : std::max(v.rampStep, kQuickStep);
        float g = v.gain;
        float* o = out + 2 * i;
        for (int j = 0; j < n; ++j) {
            // The gain moves frame by frame towards the target, and v.gain keeps where it got to,
            // so the ramp runs on across spans and blocks.
            g = rate > 0 ? Approach(g, target, rate) : target;
            o[2 * j] += mix[2 * j] * g;
            o[2 * j + 1] += mix[2 * j + 1] * g;
        }
        v.gain = g;
        i += n;
    }
}

// Overwrites out with frames of stereo. The buffer is cleared before the pause test, so a paused
// mixer delivers silence, and framesRendered_ counts those frames too.
void Mixer::Render(float* out, int frames) {
    if (frames <= 0) return;
    std::lock_guard<std::mutex> lock(mutex_);
    std::memset(out, 0, sizeof(float) * kChannels * static_cast<size_t>(frames));
    framesRendered_ += frames;
    if (paused_ && master_ <= 0) return;  // paused: the clock stands still for every voice

    int mixFrames = frames;
    // Pausing: the voices run only until the fade-out has reached silence.
    if (paused_) mixFrames = std::min(frames, RampFrames(master_, kMasterStep));
    // Frames past mixFrames stay zero, and the voices do not advance through them, so after a
    // pause they continue from where the fade ended.
    for (uint32_t slot = 0; slot < voices_.size(); ++slot) {
        Voice& v = voices_[slot];
        if (v.state == State::Free) continue;
        if (v.sequence) MixSequence(v, slot, out, mixFrames);
        else MixVoice(v, out, mixFrames);
    }

    float m = master_;
    const float target = masterTarget_;
    for (int i = 0; i < mixFrames; ++i) {
        float& l = out[2 * i];
        float& r = out[2 * i + 1];
        // Clamped after the master gain, so voices adding up to 1.5 pass unclipped at master 0.5,
        // as 0.75.
        l = Clamp(l * m, -1, 1);
        r = Clamp(r * m, -1, 1);
        m = Approach(m, target, kMasterStep);
    }
    master_ = m;
}

}  // namespace engine
