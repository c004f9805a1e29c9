// The sound mixer: sums any number of voices into 48 kHz float stereo. It runs offline (the
// caller renders, and engine time maps 1:1 onto the sample clock) or under an audio device whose
// callback thread pulls samples (engine time mapped onto the device clock by a ClockMap).
//
// Placement. Every command takes effect kSchedulingDelay after the engine time it is issued for:
// play(clip, volume, loop, T) starts the clip at sample round((T + delay) * 48000) offline (on
// the device clock in realtime), but never before the sample of the latest update()'s time, so a
// start time long past starts at once. Volume, loop, pause, resume and stop are stamped with the
// latest update()'s time plus the delay. The delay covers a routine resuming one 40 ms frame
// late plus an asset load completing a frame after that, plus one device buffer, so a request
// always reaches the audio thread before its sample is rendered.
//
// Is-playing. Decided by engine time alone: a voice plays from play() until stop() or pause(),
// or, not looping, until the latest update()'s time has reached the sample after its last one
// (with the delay, T + delay + length for a voice that was never paused). How far the audio
// thread has rendered does not matter, so offline runs and tests are deterministic.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/audio/clock_map.h"
#include "engine/audio/message_stack.h"
#include "engine/audio/mixer_voice.h"

namespace eng {

class Mixer : public AudioSystem {
  public:
    static constexpr int kRate = 48000;
    static constexpr int kChannels = 2;
    static constexpr double kSchedulingDelay = 0.100;  // seconds

    enum class Mode { Offline, Realtime };
    explicit Mixer(Mode mode = Mode::Offline);
    ~Mixer() override;
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    VoiceId play(std::shared_ptr<const AudioClip> clip, float volume, bool loop,
                 double startTime) override;
    void setVolume(VoiceId v, float volume) override;
    void setLoop(VoiceId v, bool loop) override;
    void pause(VoiceId v) override;
    void resume(VoiceId v) override;
    void stop(VoiceId v) override;
    bool isPlaying(VoiceId v) const override;
    void update(double engineTime) override;

    // The sample a command for engine time `t` is placed at.
    int64_t sampleFor(double engineTime) const;
    // Voices that still hold memory (ended voices are released by update()).
    size_t voiceCount() const { return controls_.size(); }

    // Offline: renders the next `frames` frames (interleaved stereo) into `out`, overwriting it.
    void render(float* out, size_t frames);
    std::vector<float> render(size_t frames);
    int64_t renderedFrames() const { return rendered_; }

    // Offline: from now on update(t) renders up to the sample of t itself, keeping the output
    // when `keep` (for --audio-out) and dropping it otherwise (headless runs without a file).
    void followEngineTime(bool keep);
    const std::vector<float>& captured() const { return captured_; }
    // Renders on until no voice sounds (at most `maxTail` seconds more) and writes what was
    // captured as a float WAV file.
    bool writeCapture(const std::filesystem::path& file, double maxTail, std::string* error);

  protected:
    // Realtime: the device thread fills `frames` frames; `now` is the steady clock at entry.
    void pull(float* out, size_t frames, std::chrono::steady_clock::time_point now) noexcept;
    const ClockMap& clockMap() const { return clockMap_; }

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

    Mode mode_;
    double now_ = 0;
    bool updated_ = false;
    VoiceId nextId_ = 1;
    std::unordered_map<VoiceId, Control> controls_;
    std::vector<std::unique_ptr<mix::Message>> messagePool_;
    std::vector<mix::Message*> freeMessages_;
    ClockMap clockMap_{kRate};

    MessageStack<mix::Message> toAudio_, fromAudio_;

    // Audio thread only.
    mix::Voice* active_ = nullptr;
    int64_t rendered_ = 0;

    bool follow_ = false, keep_ = false;
    std::vector<float> captured_;
};

}  // namespace eng
