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
    // "sound: device reopened (N-frame buffer)", and one for each frame in which the output was
    // found to have stalled (see kStallLine).
    using Reporter = std::function<void(const std::string& line)>;

    static constexpr double kFirstRetry = 0.5;    // seconds from a failed open to the next try
    static constexpr double kLongestRetry = 8.0;  // the back-off doubles up to this
    // Seconds of play after which a lost device is tried again at once and the back-off starts
    // over; one lost sooner waits for the next step of the back-off.
    static constexpr double kPlayedLong = 8.0;
    // How a stall is reported: sounds of a sequence started late, or the device fell behind
    // while one played, so what was heard then was not on its grid.
    static constexpr const char* kStallLine = "sound: a stall put sounds off their time";

    // Tries to open a device at once; without one the first retry comes kFirstRetry after
    // engine time 0.
    DeviceMixer(Opener open, Reporter report);
    ~DeviceMixer() override;

    void update(double engineTime) override;

    bool hasDevice() const { return device_ != nullptr; }
    // The open device's frames per callback (0 without one).
    int bufferFrames() const { return device_ ? device_->bufferFrames() : 0; }
    // How often a device was opened after the first try.
    int reopens() const { return reopens_; }
    // Why the latest try to open a device failed.
    const std::string& openError() const { return openError_; }

    // Whether the device plays steadily and the clock map follows it, and how often it re-synced.
    bool clockSynced() const { return clockMap().synced(); }
    int clockResyncs() const { return clockMap().resyncs(); }

  private:
    bool tryOpen();

    Opener open_;
    Reporter report_;
    std::unique_ptr<AudioDevice> device_;
    double retryDelay_ = kFirstRetry;
    double nextTry_ = kFirstRetry;
    double openedAt_ = 0;    // engine time the device was opened
    bool saidNone_ = false;  // "no device" was reported since the last change
    int reopens_ = 0;
    int stallsReported_ = 0;
    std::string openError_;
};

}  // namespace eng
