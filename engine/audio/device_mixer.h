// The real-time mixer on a sound device that may come and go: it opens the default device,
// notices when the device is lost, and reopens one with a back-off while none can be opened
// (also when there was none at start). Each change is reported once.
//
// Through a gap the timeline runs on with engine time: the mixer renders into nothing at the
// pace the clock map gives, so voices, their ends and sounds placed on due times move on as if
// heard (sounds due in the gap are simply not heard); the next device continues the timeline and
// the clock map settles on it as on a device just opened.
//
// The back-off counts engine time (the times update() is given): in the program that is the real
// clock, in tests the virtual one, and it is sampled once per frame like everything else.
//
// Idle. Once nothing has sounded for kIdleBeforeHold (no voice left, no sequence under way, the
// clock map synced), the device is held: its thread no longer calls back, so an idle game costs
// no sound work. The next play() lets it go at once, before the voice is placed; its first
// callback continues the timeline where the clock mapping stands (see ClockMap), so the sound
// lands where it was asked for, as on a device that kept running. The first hold of each device
// is let go again after kProbeHold without a sound, so the clock map learns how the device
// comes back from a hold before a sound has to.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/audio/audio_device.h"
#include "engine/audio/mixer.h"

namespace eng {

class DeviceMixer : public Mixer {
  public:
    // Opens the default device with its callback pulling from the mixer (through pull());
    // null and a reason when there is none.
    using Opener = std::function<std::unique_ptr<AudioDevice>(DeviceMixer&, std::string* error)>;
    // Takes one line per change: "sound: device lost", "sound: no device, retrying (...)",
    // "sound: device reopened (N-frame buffer)", and one for each sequence in which the output
    // was found to have stalled (see kStallLine).
    using Reporter = std::function<void(const std::string& line)>;

    static constexpr double kFirstRetry = 0.5;    // seconds from a failed open to the next try
    static constexpr double kLongestRetry = 8.0;  // the back-off doubles up to this
    // Seconds of play after which a lost device is tried again at once and the back-off starts
    // over; one lost sooner waits for the next step of the back-off.
    static constexpr double kPlayedLong = 8.0;
    // How a stall is reported: sounds of a sequence started late, the device fell behind while
    // one played, or its server ran the stream dry then (what fell in the gap went unheard), so
    // what was heard was not the sequence as it should be.
    static constexpr const char* kStallLine = "sound: a stall put sounds off their time";
    // With TINGLI_AUDIO_PLACEMENTS=log, each sequenced sound's place is reported as this line
    // and the device sample, so that a recording of the device can be held against what the
    // game rendered (the sound-server tests use it).
    static constexpr const char* kPlacedLine = "sound: sequenced at device sample";

    // Tries to open a device at once; without one the first retry comes kFirstRetry after
    // engine time 0.
    DeviceMixer(Opener open, Reporter report);
    ~DeviceMixer() override;

    void update(double engineTime) override;
    // Lets a held device go before the voice is placed (see the top of this file).
    VoiceId play(std::shared_ptr<const AudioClip> clip, float volume, bool loop, double time,
                 AudioPlacement placement) override;

    // Seconds of silence (no voice, no sequence under way) before the device is held.
    static constexpr double kIdleBeforeHold = 1.0;
    // Seconds the first hold of a device lasts (see the top of this file).
    static constexpr double kProbeHold = 0.25;
    // Whether the device is held now, and how often it was held so far.
    bool held() const { return held_; }
    int holds() const { return holds_; }

    bool hasDevice() const { return device_ != nullptr; }
    // The open device's frames per callback (0 without one).
    int bufferFrames() const { return device_ ? device_->bufferFrames() : 0; }
    // What plays the open device's sound (empty without one).
    std::string output() const { return device_ ? device_->output() : std::string(); }
    // How often a device was opened after the first try.
    int reopens() const { return reopens_; }
    // Why the latest try to open a device failed.
    const std::string& openError() const { return openError_; }

    // Whether the device plays steadily and the clock map follows it, and how often it re-synced.
    bool clockSynced() const { return clockMap().synced(); }
    // Seconds a device that ran dry in a hold comes back ahead of its line (see ClockMap).
    double holdLead() const { return clockMap().lead(); }
    int clockResyncs() const { return clockMap().resyncs(); }

  private:
    bool tryOpen();
    void holdWhenIdle(double engineTime);
    void letGo();  // a held device calls back again, continuing the timeline

    Opener open_;
    Reporter report_;
    std::unique_ptr<AudioDevice> device_;
    double retryDelay_ = kFirstRetry;
    double nextTry_ = kFirstRetry;
    double openedAt_ = 0;    // engine time the device was opened
    bool saidNone_ = false;  // "no device" was reported since the last change
    int reopens_ = 0;
    int stallsReported_ = 0;
    int underrunsSeen_ = 0;   // of the open device
    bool stallSaid_ = false;  // for the sequence under way
    bool logPlacements_ = false;
    bool held_ = false;
    bool holdRefused_ = false;  // the open device cannot be held
    bool probed_ = false;       // the open device was held and let go once
    double heldAt_ = 0;         // engine time of the latest hold
    int holds_ = 0;
    double quietSince_ = -1;  // engine time from which nothing sounded (-1: something does)
    std::string openError_;
};

}  // namespace eng
