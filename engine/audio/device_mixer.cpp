// Keeping a sound device open through losses (see device_mixer.h).
#include "engine/audio/device_mixer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace eng {

// Keeps a mixer's timeline moving whether or not a sound device is open. Each update() runs the
// base mixer first, so its clock has this frame's time, then tallies stalls, drops a lost device
// and tries a due reopen. It ends by either considering a hold for an idle device or rendering
// into nothing. Opening a device clears the state kept about the one before, and play() ends a
// hold before it places a voice.
DeviceMixer::DeviceMixer(Opener open, Reporter report)
    : Mixer(Mode::Realtime), open_(std::move(open)), report_(std::move(report)) {
    const char* placements = std::getenv("TINGLI_AUDIO_PLACEMENTS");
    logPlacements_ = placements && std::string(placements) == "log";
    if (tryOpen()) return;
    restartClock();
    saidNone_ = true;
    // With nextTry_ still at 0.5, steady failures put the tries at about 0.5, 1.5, 3.5, 7.5, 15.5
    // and 23.5 s.
    retryDelay_ = std::min(2 * kFirstRetry, kLongestRetry);  // the try at 0 failed
    if (report_) report_("sound: no device, retrying (" + openError_ + ")");
}

DeviceMixer::~DeviceMixer() {
    // Stop the callback thread before the mixer's voices go away.
    device_.reset();
}

bool DeviceMixer::tryOpen() {
    openError_.clear();
    held_ = holdRefused_ = probed_ = false;
    quietSince_ = -1;
    // The count belongs to one device. A larger value left from the last one would hide the new
    // device's underruns until it passed that value.
    underrunsSeen_ = 0;
    device_ = open_ ? open_(*this, &openError_) : nullptr;
    if (!device_) {
        if (openError_.empty()) openError_ = "no reason given";
        return false;
    }
    setDeviceBuffer(device_->bufferFrames());
    return true;
}

void DeviceMixer::update(double engineTime) {
    Mixer::update(engineTime);
    if (device_) {
        if (const int u = device_->underruns(); u > underrunsSeen_) {
            // Underruns outside a sequence are not counted, but underrunsSeen_ still moves past
            // them, so a later sequence is not charged with them.
            if (inSequence(engineTime)) countUnderruns(u - underrunsSeen_);
            underrunsSeen_ = u;
        }
    }
    // Said once per sequence: a busy machine may stall one in frame after frame.
    if (!inSequence(engineTime)) stallSaid_ = false;
    if (const Timing t = timing(); t.lateSounds + t.slips + t.underruns > stallsReported_) {
        // Moves on even when this sequence has had its line, so the next sequence does not report
        // old stalls. The figures printed are totals since the start.
        stallsReported_ = t.lateSounds + t.slips + t.underruns;
        if (report_ && !stallSaid_) {
            stallSaid_ = true;
            char line[200];
            std::snprintf(
                line, sizeof line,
                "%s (%d late, the device %.1f ms off at worst, %d late callbacks, %d underruns)",
                kStallLine, t.lateSounds, t.worstSlip * 1e3, t.lateCallbacks, t.underruns);
            report_(line);
        }
    }
    if (device_ && device_->lost()) {
        device_.reset();
        held_ = false;
        restartClock();
        if (report_) report_("sound: device lost");
        if (engineTime - openedAt_ >= kPlayedLong) {
            retryDelay_ = kFirstRetry;
            // The check below then passes in this same update(). A device opened at 10 s and lost
            // at 19 s takes this path; one lost at 12 s waits.
            nextTry_ = engineTime;  // another device may be there already (a new default)
        } else {
            // One that dies soon after it opened goes on with the back-off, so a device that
            // keeps failing is not reopened every frame.
            nextTry_ = engineTime + retryDelay_;
            retryDelay_ = std::min(retryDelay_ * 2, kLongestRetry);
        }
    }
    if (!device_ && engineTime >= nextTry_) {
        if (tryOpen()) {
            openedAt_ = engineTime;
            ++reopens_;
            saidNone_ = false;
            if (report_)
                report_("sound: device reopened (" + std::to_string(device_->bufferFrames()) +
                        "-frame buffer)");
            return;
        }
        if (!saidNone_ && report_) report_("sound: no device, retrying (" + openError_ + ")");
        saidNone_ = true;
        nextTry_ = engineTime + retryDelay_;
        retryDelay_ = std::min(retryDelay_ * 2, kLongestRetry);
    }
    if (device_) {
        holdWhenIdle(engineTime);
    } else {
        renderUnheard();
    }
}

// Steps an open device through quiet, held, probed and held again. If it falls quiet at 5.0 s it
// is held at 6.0, let go at 6.25 and held again at about 7.25, then until the next play(). A
// play() that ends the first hold early leaves probed_ false, so the next hold is the probe.
void DeviceMixer::holdWhenIdle(double engineTime) {
    if (held_ && !probed_ && engineTime - heldAt_ >= kProbeHold) {
        probed_ = true;
        letGo();
        return;
    }
    if (held_ || holdRefused_) return;
    if (voiceCount() > 0 || inSequence(engineTime) || !clockSynced()) {
        quietSince_ = -1;
        return;
    }
    if (quietSince_ < 0) quietSince_ = engineTime;
    if (engineTime - quietSince_ < kIdleBeforeHold) return;
    if (device_->hold(true)) {
        held_ = true;
        heldAt_ = engineTime;
        ++holds_;
    } else {
        // Remembered until the next tryOpen(), so the device is not asked again every frame.
        holdRefused_ = true;
    }
}

void DeviceMixer::letGo() {
    held_ = false;
    quietSince_ = -1;
    // Must come before the release: a callback may run at once, and without the flag it would go
    // on from the old sample and count the hold as lateness.
    continueTimeline();
    device_->hold(false);
}

VoiceId DeviceMixer::play(std::shared_ptr<const AudioClip> clip, float volume, bool loop,
                          double time, AudioPlacement placement) {
    if (held_) letGo();
    const VoiceId id = Mixer::play(std::move(clip), volume, loop, time, placement);
    if (logPlacements_ && report_ && placement == AudioPlacement::Sequenced)
        if (const int64_t at = startSample(id); at >= 0)
            report_(std::string(kPlacedLine) + " " + std::to_string(at));
    return id;
}

}  // namespace eng
