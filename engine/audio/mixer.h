// The sound mixer: sums any number of voices into 48 kHz float stereo. It runs offline (the
// caller renders, and engine time maps 1:1 onto the sample clock) or under an audio device whose
// callback thread pulls samples (engine time mapped onto the device clock by a ClockMap).
//
// Placement. play(clip, volume, loop, T, placement) starts a voice in one of two ways:
// - Immediate (a sound the user triggered, e.g. in a click handler): at once. Offline at the
//   sample of T, the frame's time; in real time in the next block the device renders.
// - Sequenced (a sound of a routine: a countdown, notes, beats): at T, the routine's due time,
//   plus lookAhead(), so that the steps of a sequence keep their grid however late the frames
//   that resume the routine come. A start time long past starts at the latest update()'s time.
// Volume, loop, pause, resume and stop are stamped with the latest update()'s time plus the
// look-ahead.
//
// The look-ahead covers what may stand between a sequenced sound's due time and the moment its
// request reaches the audio thread: the routine resuming in a frame up to kLateFrame late (the
// engine tolerates frames of up to 40 ms; a routine due just after a frame started resumes in
// the next one), and in real time kRealtimeMargin for the work of that frame before routines
// run and the noise of the device clock estimate, plus one device buffer (a callback renders a
// whole buffer ahead of its time). Offline nothing has to reach a device in time, but a
// rendered run keeps the late-frame part so that sequences sit where they sit in real time,
// less the device.
//
// Is-playing. Decided by engine time alone: a voice plays from play() until stop() or pause(),
// or, not looping, until the latest update()'s time has reached the sample after its last one
// (T + look-ahead + length for a sequenced voice that was never paused). How far the audio
// thread has rendered does not matter, so offline runs and tests are deterministic.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/audio/clock_map.h"
#include "engine/audio/limiter.h"
#include "engine/audio/message_stack.h"
#include "engine/audio/mixer_voice.h"

namespace eng {

class Mixer : public AudioSystem {
  public:
    static constexpr int kRate = 48000;
    static constexpr int kChannels = 2;
    // Seconds a routine may resume after its due time: one frame of the longest the engine
    // tolerates.
    static constexpr double kLateFrame = 0.040;
    // Seconds, in real time, for the resuming frame's work before routines run and the error
    // of the device clock estimate.
    static constexpr double kRealtimeMargin = 0.005;
    // Seconds after the last sequenced start before the device clock may re-sync with a jump:
    // longer than any step of a sequence.
    static constexpr double kSequenceGap = 2.0;

    // Frames per device buffer assumed until the device says (what SDL is asked for).
    static constexpr int kDefaultDeviceBuffer = 512;

    enum class Mode { Offline, Realtime };
    explicit Mixer(Mode mode = Mode::Offline);
    ~Mixer() override;
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    VoiceId play(std::shared_ptr<const AudioClip> clip, float volume, bool loop, double time,
                 AudioPlacement placement) override;
    void setVolume(VoiceId v, float volume) override;
    void setLoop(VoiceId v, bool loop) override;
    void pause(VoiceId v) override;
    void resume(VoiceId v) override;
    void stop(VoiceId v) override;
    bool isPlaying(VoiceId v) const override;
    void update(double engineTime) override;

    // Seconds from a sequenced sound's due time to its start (see the top of this file).
    double lookAhead() const { return lookAhead_; }
    // The sample a sequenced sound or a command for engine time `t` is placed at.
    int64_t sampleFor(double engineTime) const;
    // The device sample voice `v` was placed to start at (-1 for none): where a measurement of
    // the played sound expects it.
    int64_t startSample(VoiceId v) const;
    // Voices that still hold memory (ended voices are released by update()).
    size_t voiceCount() const { return controls_.size(); }

    // How the output kept its time so far: the evidence for a sound heard off its place.
    struct Timing {
        // Sequenced sounds that started more than kOnTime after their place: asked for too late
        // (main thread) or taken by the device thread after their first sample was due.
        int lateSounds = 0;
        int slips = 0;         // the device fell behind while a sequence was under way
        double worstSlip = 0;  // seconds
        int resyncs = 0;       // the clock mapping moved by more than a millisecond
        int64_t callbacks = 0;
        int lateCallbacks = 0;        // the device thread called back two buffers or more late
        double worstCallbackGap = 0;  // seconds, the longest between two callbacks
        // The server found the stream empty while a sequence was under way and played silence
        // (what fell in the gap is not heard; later sounds stay on their samples).
        int underruns = 0;
    };
    Timing timing() const;
    // Seconds a sequenced sound may start after its place and still count as on time.
    static constexpr double kOnTime = 0.001;

    // Offline: renders the next `frames` frames (interleaved stereo) into `out`, overwriting it.
    void render(float* out, size_t frames);
    std::vector<float> render(size_t frames);
    int64_t renderedFrames() const { return rendered_; }

    // Offline: from now on update(t) renders up to the sample of t itself, keeping the output
    // when `keep` (for --audio-out) and dropping it otherwise (headless runs without a file).
    void followEngineTime(bool keep);
    const std::vector<float>& captured() const { return captured_; }
    // Renders on until no voice sounds (at most `maxTail` seconds more) and writes what was
    // captured, through the master limiter, as a float WAV file.
    bool writeCapture(const std::filesystem::path& file, double maxTail, std::string* error);

    // Realtime, on the device's callback thread: fills `frames` frames (interleaved stereo) of
    // the mix; `now` is the steady clock at the callback's entry.
    void pull(float* out, size_t frames, std::chrono::steady_clock::time_point now) noexcept;

  protected:
    const ClockMap& clockMap() const { return clockMap_; }
    // Realtime: the steady clock in seconds, as update() reports it to the clock map (pull()
    // is given its time by the device thread).
    virtual double steadyNow() const;
    // Realtime: the device renders `frames` frames per callback.
    void setDeviceBuffer(int frames);
    // Realtime, while no device thread runs: the device went (or none came). The timeline runs
    // on with engine time from where it stands, and the next device continues it.
    void restartClock() { clockMap_.restart(); }
    // Realtime, while no device thread runs: renders into nothing up to the sample the latest
    // update()'s time maps to, so voices and their changes move on as if heard.
    void renderUnheard();
    // Realtime, main thread, before a held device calls back again: its next callback continues
    // the timeline from where the clock mapping stands at that moment (see ClockMap).
    void continueTimeline() { continueTimeline_.store(true, std::memory_order_release); }
    // Whether a sequence may still be under way at engine time `t`: a sequenced start less than
    // kSequenceGap before it.
    bool inSequence(double t) const { return sequenced_ && t - lastSequenced_ < kSequenceGap; }
    // Main thread: the device's server ran the stream dry `n` more times during a sequence.
    void countUnderruns(int n) { underruns_ += n; }

  private:
    struct Control {
        std::shared_ptr<const AudioClip> clip;  // keeps the samples alive for the audio thread
        std::unique_ptr<mix::Voice> voice;      // null once the audio thread let go of it
        VoiceClock model;                       // the audio thread's clock, replayed here
        bool stopped = false, paused = false;
        bool retired = false;  // the audio thread dropped the voice
        int outstanding = 0;   // messages about the voice not yet handed back
    };

    int64_t nowSample() const;
    void send(Control& c, mix::Message::Kind kind, int64_t stamp, float value = 0,
              bool flag = false);
    mix::Message* newMessage();
    void collect();
    void renderBlock(float* out, size_t frames) noexcept;  // the audio thread's part
    Control* find(VoiceId v);
    const Control* find(VoiceId v) const;

    int64_t sampleOf(double engineTime) const;  // without the look-ahead

    Mode mode_;
    double lookAhead_;
    double lastSequenced_ = 0;  // engine time of the latest sequenced start
    bool sequenced_ = false;
    double now_ = 0;
    bool updated_ = false;
    VoiceId nextId_ = 1;
    std::unordered_map<VoiceId, Control> controls_;
    std::vector<std::unique_ptr<mix::Message>> messagePool_;
    std::vector<mix::Message*> freeMessages_;
    ClockMap clockMap_{kRate};

    MessageStack<mix::Message> toAudio_, fromAudio_;

    int lateSounds_ = 0;
    int underruns_ = 0;

    // Audio thread only.
    mix::Voice* active_ = nullptr;
    PeakLimiter limiter_;  // on what the device plays (a written capture is limited as a whole)
    int64_t rendered_ = 0;
    double lastCallback_ = -1;
    std::atomic<bool> continueTimeline_{false};  // set by the main thread, taken by pull()
    // Written by the audio thread, read by timing().
    std::atomic<int> lateOnDevice_{0}, lateCallbacks_{0};
    std::atomic<int64_t> callbacks_{0};
    std::atomic<double> worstCallbackGap_{0};

    bool follow_ = false, keep_ = false;
    std::vector<float> captured_;
    std::vector<float> unheard_;
};

}  // namespace eng
