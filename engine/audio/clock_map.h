// Maps the main thread's engine time onto an audio device's sample clock. The device thread
// reports each callback (first frame, frame count, steady time); the main thread reports each
// frame (engine time, steady time).
//
// A device has no position to ask for: SDL only calls back when it wants samples. Once playing,
// a device calls back when it has consumed a block, so (frame - steady time * rate) is nearly
// constant across callbacks, lowered only by callbacks that ran late: the largest recent value
// is the render position. Callbacks that are not paced by consumption are not: when a stream
// connects, a server may take a second of sound in a burst or sit on the first block for a
// second before it plays it, and after an underrun it takes a refill at once. So only callbacks
// that rendered no faster than real time over the last few blocks count ("paced"), and not one
// that came less than half a block after the one before (a refill after a stall, whose reading
// lies between the old line and the new); the estimate is the best paced reading of the last
// kWindow seconds.
//
// A device that falls behind (an underrun: the server played silence and every later sample
// plays later) shows as paced readings below the estimate; once kSlipCallbacks in a row are, the
// older readings are dropped, so the estimate follows within about a tenth of a second instead
// of waiting for the window to pass.
//
// The mapping used for placement takes the estimate as it is while the caller says no sequence
// would be disturbed. During a sequence it holds, so the sequence's sounds keep their sample
// distance on the device whatever its clock does against the steady clock; it moves (a counted
// jump) only when the device itself moved: kBehindBand behind (a slip) or kAheadBand ahead (a
// device clock running fast has eaten into the look-ahead's margin).
//
// A device held while nothing plays renders no frames for a while; when it calls back again it
// continues from the frame the estimate gives for that moment, so the mapping needs no change
// and sounds placed as it resumes land where the mapping says.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

namespace eng {

class ClockMap {
  public:
    explicit ClockMap(int rate) : rate_(rate) {}

    // Device thread: the callback at steady time `seconds` renders `frames` frames from
    // `frame` on.
    void deviceCallback(int64_t frame, int64_t frames, double seconds) noexcept;
    // Device thread, before the first callback after the device was held (its thread kept
    // from calling back while nothing played): the frame to render at steady time `seconds`
    // so that the line the mapping follows runs on unbroken (never before `frame`, the next
    // one not yet rendered). A server refills its emptied buffer at first, calling back sooner
    // than its pace for a few blocks: only callbacks a whole span after the first count again,
    // and the estimate stands as a reading taken now until the device shows otherwise.
    //
    // A device that ran dry plays its first block after the hold at once, not after what it
    // holds buffered when it runs steadily; so its line comes out that much ahead (the lead)
    // unless the frame is taken back by as much. The lead is learnt: after each hold long
    // enough to run the device dry, the highest of the first kLearnReadings paced readings
    // against the line tells how far off the lead used was. It varies from one hold to the next
    // (a server's refill follows its own cycle), so kLeadMargin of it is left: the device comes
    // back ahead rather than behind, and a sequence's mapping holds through up to
    // kAheadAfterHold ahead (see resumed()).
    int64_t deviceResumed(int64_t frame, double seconds) noexcept;

    // Main thread, once per frame: the frame's engine time, the steady time now, and whether
    // the mapping may jump (no sequence is under way whose steps a jump would move).
    void engineFrame(double engineTime, double seconds, bool mayJump);

    // The device sample that is being rendered when engine time is `engineTime` (fractional).
    double sampleAt(double engineTime) const { return engineTime * rate_ + applied_; }

    // Main thread, when a held device is let go: until the mapping may jump again, a sequence's
    // mapping moves on only when the device is kAheadAfterHold ahead.
    void resumed() { afterHoldAhead_ = true; }

    // Main thread, while no device thread runs: the device went and a new one (or none) comes.
    // The mapping runs on with engine time from where it stands until the next device's first
    // callback, and then settles on that device as on one just opened.
    void restart();

    // True once the mapping follows paced callbacks (not before the device plays).
    bool synced() const { return synced_; }
    // How often the mapping jumped by more than kBehindBand after being synced, and the latest
    // such jump (seconds, negative when the device fell behind).
    int resyncs() const { return resyncs_; }
    double lastJump() const { return lastJump_; }
    // Main thread: how often the mapping moved back because the device fell behind (by more than
    // kBehindBand, the sounds already placed then playing late by as much) while a sequence was
    // under way, the largest such slip (seconds) and how far the mapping moved in all while a
    // sequence was under way (seconds, both directions).
    int slips() const { return slips_; }
    double worstSlip() const { return worstSlip_; }
    double movedInSequences() const { return moved_; }

    static constexpr int kSpan = 8;           // callbacks over which pacing is checked
    static constexpr double kWindow = 0.5;    // seconds of paced callbacks in the estimate
    static constexpr int kPacedToSync = 48;   // paced callbacks before the map is synced (a window)
    static constexpr int kSlipCallbacks = 8;  // paced readings in a row below: fell behind
    static constexpr double kSlipBand = 0.002;    // seconds below the estimate that count
    static constexpr double kBehindBand = 0.001;  // seconds: a sequence's mapping moves back
    static constexpr double kAheadBand = 0.003;   // seconds: a sequence's mapping moves on
    static constexpr int kLearnReadings = 16;     // paced readings after a hold to learn from
    static constexpr double kRunDry = 0.1;        // seconds held that surely run a device dry
    static constexpr double kMostLead = 0.05;     // seconds: a larger lead is not believed
    static constexpr double kLeadMargin = 0.003;  // seconds of the lead not taken back
    // Seconds ahead a sequence's mapping holds through after a hold: twice the margin; what the
    // look-ahead keeps beyond a late frame (its margin and a buffer) covers it.
    static constexpr double kAheadAfterHold = 0.008;
    // The lead learnt so far (seconds).
    double lead() const { return lead_.load(std::memory_order_relaxed) / rate_; }

  private:
    struct Callback {
        int64_t frame = 0;
        double seconds = 0;
    };
    struct Reading {
        double offset = 0;  // frame - seconds * rate
        double seconds = 0;
    };

    int rate_;

    // Device thread only.
    std::array<Callback, kSpan + 1> history_{};
    int64_t callbacks_ = 0;
    std::array<Reading, 128> paced_{};
    int pacedNext_ = 0, pacedCount_ = 0;
    int below_ = 0;                // paced readings in a row below the estimate by kSlipBand
    bool afterHold_ = false;       // the callbacks since the latest hold do not span kSpan yet
    std::atomic<double> lead_{0};  // frames a device that ran dry comes out ahead of the line
    double leadUsed_ = 0;          // frames taken back at the latest resume
    double resumeLine_ = 0;        // the estimate then
    int learning_ = 0;             // paced readings still to learn from
    double learnedTop_ = 0;        // the highest of them so far
    double best_ = 0;

    // Handed from the device thread to the main thread.
    std::atomic<double> estimate_{0};  // frame - seconds * rate, the best paced reading
    std::atomic<int> published_{0};    // 0: no callback; 1: first callback only; 2 + paced

    // Main thread only.
    double engineToSteady_ = 0;  // steady seconds minus engine seconds, smallest seen
    bool haveEngine_ = false;
    double applied_ = 0;  // device frames minus engine seconds * rate, as used for placement
    bool held_ = false;   // restarted: keep applied_ until a callback comes
    bool synced_ = false;
    int resyncs_ = 0, slips_ = 0;
    double lastJump_ = 0, worstSlip_ = 0, moved_ = 0;
    double settleUntil_ = -1;      // engine time: following the estimate up after a slip
    bool afterHoldAhead_ = false;  // let go from a hold, no jump since
};

}  // namespace eng
