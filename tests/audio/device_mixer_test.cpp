// The device mixer with a fake device on virtual time: when the device is lost it is reopened,
// with a back-off while none opens (also when there was none at start), each change reported
// once; through the gap the timeline runs on with engine time, and sounds placed after the
// reopen land on their grid on the new device while those due in the gap are not heard.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/clock_map.h"
#include "engine/audio/device_mixer.h"
#include "engine/audio/limiter.h"

namespace {

constexpr double kFrame = 1.0 / 64;    // exact in binary, so the due times below are frame times
constexpr double kSteadyOffset = 100;  // steady time minus engine time

// Where the fake devices come from: open fails during an outage; a device open when an outage
// starts is lost.
struct FakeWorld {
    std::vector<std::pair<double, double>> outages;  // [from, to) engine seconds
    double now = 0;
    std::vector<double> tries;  // engine times of the opens asked for
    size_t outagesStarted = 0;
    class Device* open = nullptr;

    bool available() const {
        for (auto [from, to] : outages)
            if (now >= from && now < to) return false;
        return true;
    }
};

// Calls back at exactly the real-time pace from its opening and plays each block `queued`
// blocks after its callback (what it holds buffered). Held, its thread waits at its next
// callback; let go before that was due, nothing changes; let go after, it calls back at once for
// what it missed, and once it has played out what it held (it ran dry) it plays the first block
// it gets at once, then calls back for `queued` more at once and goes on at its pace.
class Device final : public eng::AudioDevice {
  public:
    static constexpr double kBlock = 256.0 / 48000;
    Device(FakeWorld& w, double steady) : world(w), openedAt(steady) { w.open = this; }
    ~Device() override { world.open = nullptr; }
    int bufferFrames() const override { return 256; }
    std::string output() const override { return "a fake device"; }
    int underruns() const override { return dry; }
    bool lost() override { return gone; }
    bool hold(bool h) override {
        const double now = world.now + kSteadyOffset;
        if (held && !h) {
            releasedAt = now;
            if (now > due() + queued * kBlock) {
                openedAt = now - queued * kBlock;
                callbacks = 0;
            }
        }
        held = h;
        return true;
    }
    double due() const { return openedAt + static_cast<double>(callbacks) * kBlock; }

    FakeWorld& world;
    int queued = 0;
    double openedAt;        // steady seconds the schedule of callbacks counts from
    int64_t callbacks = 0;  // blocks pulled since then
    double releasedAt = 0;  // the latest let-go: no callback comes before it
    bool gone = false, held = false;
    int dry = 0;                     // underruns the device tells of
    std::vector<double> blockPlays;  // steady seconds every block pulled starts playing, in order
};

class TestMixer final : public eng::DeviceMixer {
  public:
    TestMixer(FakeWorld& w, std::vector<std::string>& lines)
        : DeviceMixer(
              [&w](eng::DeviceMixer&, std::string* error) -> std::unique_ptr<eng::AudioDevice> {
                  w.tries.push_back(w.now);
                  if (!w.available()) {
                      *error = "none there";
                      return nullptr;
                  }
                  return std::make_unique<Device>(w, w.now + kSteadyOffset);
              },
              [&lines](const std::string& line) { lines.push_back(line); }) {}
    double steadyNow() const override { return steady; }
    double steady = kSteadyOffset;
};

// Steps the world and the mixer frame by frame up to engine time `until`; the open device pulls
// 256-frame blocks at exactly the real-time pace, appended to `heard`. `each` runs after every
// update with the frame's time.
template <class Each>
void runUntil(FakeWorld& w, TestMixer& m, double until, std::vector<float>& heard, Each each) {
    std::vector<float> block(size_t{2} * 256);
    for (; w.now <= until + 1e-9; w.now += kFrame) {
        while (w.outagesStarted < w.outages.size() && w.now >= w.outages[w.outagesStarted].first) {
            if (w.open) w.open->gone = true;
            ++w.outagesStarted;
        }
        const double steady = w.now + kSteadyOffset;
        if (Device* d = w.open; d && !d->gone && !d->held) {
            while (d->due() <= steady) {
                const double at = std::max(d->due(), d->releasedAt);
                d->blockPlays.push_back(d->due() + d->queued * Device::kBlock);
                m.pull(block.data(), 256,
                       std::chrono::steady_clock::time_point(
                           std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                               std::chrono::duration<double>(at))));
                heard.insert(heard.end(), block.begin(), block.end());
                ++d->callbacks;
            }
        }
        m.steady = steady;
        m.update(w.now);
        each(w.now);
    }
}

TEST(DeviceMixer, ReopensWithABackOffAndReportsEachChangeOnce) {
    const std::string lost = "sound: device lost", none = "sound: no device, retrying (none there)",
                      back = "sound: device reopened (256-frame buffer)";
    struct Case {
        const char* what;
        std::vector<std::pair<double, double>> outages;
        std::vector<double> tries;  // after the one at construction
        std::vector<std::string> lines;
    };
    // The first losses come after kPlayedLong of play: such a device is tried again at once.
    const Case cases[] = {
        {"lost at 10 s while another device is there", {{10, 10}}, {10}, {lost, back}},
        {"lost at 10 s, a device again from 20 s",
         {{10, 20}},
         {10, 10.5, 11.5, 13.5, 17.5, 25.5},
         {lost, none, back}},
        {"lost at 10 s for good",
         {{10, 1e9}},
         {10, 10.5, 11.5, 13.5, 17.5, 25.5, 33.5, 41.5},
         {lost, none}},
        {"none at start, one from 5 s", {{0, 5}}, {0.5, 1.5, 3.5, 7.5}, {none, back}},
        {"lost again after 9.5 s of play: tried at once, the back-off starts over",
         {{10, 11}, {21, 30}},
         {10, 10.5, 11.5, 21, 21.5, 22.5, 24.5, 28.5, 36.5},
         {lost, none, back, lost, none, back}},
        {"lost again 0.5 s after the reopen: the back-off goes on",
         {{10, 11}, {12, 20}},
         {10, 10.5, 11.5, 14, 18, 26},
         {lost, none, back, lost, none, back}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeWorld w;
        w.outages = c.outages;
        std::vector<std::string> lines;
        TestMixer m(w, lines);
        ASSERT_EQ(w.tries.size(), 1u);
        w.tries.clear();
        std::vector<float> heard;
        runUntil(w, m, 45, heard, [](double) {});
        EXPECT_EQ(w.tries, c.tries);
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(m.hasDevice(), w.available());
    }
}

// Onsets of clicks in interleaved stereo: samples above 0.5 after at least 100 quiet frames.
std::vector<int64_t> clicks(const std::vector<float>& stereo) {
    std::vector<int64_t> found;
    int64_t quiet = 100;
    for (size_t i = 0; i < stereo.size() / 2; ++i) {
        if (stereo[2 * i] > 0.5f && quiet >= 100) found.push_back(static_cast<int64_t>(i));
        quiet = stereo[2 * i] > 0.01f ? 0 : quiet + 1;
    }
    return found;
}

TEST(DeviceMixer, TheTimelineRunsOnThroughTheGapAndSoundsLandOnTheNextDevice) {
    FakeWorld w;
    w.outages = {{2, 4}};  // lost at 2 s; tries at 2.5 and 3.5 fail, the one at 5.5 opens
    std::vector<std::string> lines;
    TestMixer m(w, lines);
    auto click = std::make_shared<eng::AudioClip>();
    click->samples.assign(240, 1.0f);  // 5 ms, mono

    const std::vector<double> due = {1.0, 3.0, 7.0, 7.5, 8.0};
    std::vector<eng::VoiceId> voices;
    eng::VoiceId inGap = 0;
    std::vector<float> heard;
    int64_t lastSample = INT64_MIN;
    double worstBackwards = 0, worstGapRate = 0;
    bool gapVoiceEnded = false;
    runUntil(w, m, 9.0, heard, [&](double t) {
        const int64_t s = m.sampleFor(t);
        if (lastSample != INT64_MIN) {
            worstBackwards = std::max(worstBackwards, static_cast<double>(lastSample - s));
            // No device from 2 s to 5.5 s: one engine frame is one frame's worth of samples.
            if (t > 2.0 + kFrame && t < 5.5)
                worstGapRate = std::max(worstGapRate, std::abs(static_cast<double>(s - lastSample) -
                                                               kFrame * eng::Mixer::kRate));
        }
        lastSample = s;
        for (double d : due)
            if (std::abs(t - d) < 1e-9) {
                voices.push_back(m.play(click, 1.0f, false, t, eng::AudioPlacement::Sequenced));
                if (d == 3.0) inGap = voices.back();
            }
        if (inGap && t > 3.0 + m.lookAhead() + 0.005 + kFrame && !m.isPlaying(inGap))
            gapVoiceEnded = true;
    });
    ASSERT_EQ(m.reopens(), 1);
    EXPECT_EQ(worstBackwards, 0) << "samples the mapping went back by";
    EXPECT_LE(worstGapRate, 1.0) << "samples per frame off the engine's pace in the gap";
    EXPECT_TRUE(gapVoiceEnded) << "the sound due in the gap never ended";
    // The sound due in the gap is not heard; the three after the reopen keep their 0.5 s grid.
    auto found = clicks(heard);
    ASSERT_EQ(found.size(), 4u);
    EXPECT_EQ(found[2] - found[1], 24000);
    EXPECT_EQ(found[3] - found[2], 24000);
    // Every voice, the unheard one too, has run its course and been handed back.
    EXPECT_EQ(m.voiceCount(), 0u);
}

// A server that ran the stream dry while a sequence played made it unfair to hear, however
// well the device kept its clock: said once for the sequence (a busy machine may stall it in
// frame after frame), again for the next one, and not for underruns when nothing was sequenced.
TEST(DeviceMixer, UnderrunsDuringASequenceAreReportedOnceAsAStallAndThoseOutsideOneAreNot) {
    FakeWorld w;
    std::vector<std::string> lines;
    TestMixer m(w, lines);
    ASSERT_NE(w.open, nullptr);
    auto click = std::make_shared<eng::AudioClip>();
    click->samples.assign(240, 1.0f);
    // A frame's time past the first sequence's last step, its look-ahead and the gap.
    const double afterFirst = 3.75;
    ASSERT_GT(afterFirst, 1.5 + m.lookAhead() + eng::Mixer::kSequenceGap);
    const std::vector<double> steps = {1.0, 1.5, afterFirst + 0.5};  // all frame times
    // Underruns the device has told of by then: before the first sequence, two in one frame
    // during it, one after its last step, one between the sequences, one in the second.
    const std::vector<std::pair<double, int>> dry = {
        {0.5, 1}, {1.25, 3}, {2.0, 4}, {afterFirst, 5}, {afterFirst + 0.75, 6}};
    std::vector<float> heard;
    runUntil(w, m, afterFirst + 1.5, heard, [&](double t) {
        for (double s : steps)
            if (std::abs(t - s) < 1e-9)
                m.play(click, 1.0f, false, t, eng::AudioPlacement::Sequenced);
        for (auto [at, n] : dry)
            if (std::abs(t - at) < 1e-9) w.open->dry = n;
    });
    std::vector<std::string> stalls;
    for (const auto& line : lines)
        if (line.rfind(eng::DeviceMixer::kStallLine, 0) == 0) stalls.push_back(line);
    ASSERT_EQ(stalls.size(), 2u) << ::testing::PrintToString(lines);
    EXPECT_NE(stalls[0].find(", 2 underruns)"), std::string::npos) << stalls[0];
    EXPECT_NE(stalls[1].find(", 4 underruns)"), std::string::npos) << stalls[1];
    EXPECT_EQ(m.timing().underruns, 4);
}

}  // namespace

namespace {

// Idle: the device is held once nothing has sounded for a while, never while a sequence is
// under way; its first hold is let go again unasked, and what the clock map learns then puts
// the sound that lets it go later (in the very frame it was held, too) where it was asked for,
// as on a device that kept running (but for the lead's margin, by which it comes back ahead),
// and the sequence after it too, though the device, run dry, plays its first block at once and
// not after the two it holds buffered when it runs.
TEST(DeviceMixer, AnIdleDeviceIsHeldAndTheSoundThatLetsItGoLandsOnItsTime) {
    FakeWorld w;
    std::vector<std::string> lines;
    TestMixer m(w, lines);
    ASSERT_NE(w.open, nullptr);
    w.open->queued = 2;
    const double latency = 2 * Device::kBlock;  // from a callback to its block playing
    auto click = std::make_shared<eng::AudioClip>();
    click->samples.assign(240, 1.0f);
    const double la = m.lookAhead();

    struct Placed {
        const char* what;
        double at;  // engine time of play()
        eng::AudioPlacement placement;
        bool heldBefore;  // the device is held when it is played
    };
    // 1.0: held the sequence gap and 1 s of silence later, let go after the probe, held again
    // 1 s later. 6.0-9.0: a sequence of steps 1.5 s apart, more than the idle time between
    // them. A sound is placed in the frame of the next hold (found below), then one played at
    // once.
    std::vector<Placed> placed = {
        {"the first sound", 1.0, eng::AudioPlacement::Sequenced, false},
        {"a sequence after a hold", 6.0, eng::AudioPlacement::Sequenced, true},
        {"its second step", 7.5, eng::AudioPlacement::Sequenced, false},
        {"its third step", 9.0, eng::AudioPlacement::Sequenced, false},
    };
    std::vector<double> heldAt;
    bool wasHeld = false, boundaryPlayed = false, immediatePlayed = false;
    double immediateAt = -1;
    std::vector<float> heard;
    runUntil(w, m, 20.0, heard, [&](double t) {
        if (m.held() && !wasHeld) heldAt.push_back(t);
        wasHeld = m.held();
        for (Placed& p : placed)
            if (std::abs(t - p.at) < 1e-9) {
                EXPECT_EQ(m.held(), p.heldBefore) << p.what;
                m.play(click, 1.0f, false, t, p.placement);
                EXPECT_FALSE(m.held()) << p.what;
            }
        if (heldAt.size() == 3 && !boundaryPlayed) {
            boundaryPlayed = true;
            placed.push_back(
                {"a sound in the frame of the hold", t, eng::AudioPlacement::Sequenced, true});
            m.play(click, 1.0f, false, t, eng::AudioPlacement::Sequenced);
        }
        if (heldAt.size() == 4 && !immediatePlayed && t >= heldAt[3] + 0.5) {
            immediatePlayed = true;
            immediateAt = t;
            m.play(click, 1.0f, false, t, eng::AudioPlacement::Immediate);
        }
    });
    ASSERT_EQ(heldAt.size(), 5u);
    const double gap = eng::Mixer::kSequenceGap, idle = eng::DeviceMixer::kIdleBeforeHold;
    EXPECT_NEAR(heldAt[0], 1.0 + la + gap + idle, kFrame);
    EXPECT_NEAR(heldAt[1], heldAt[0] + eng::DeviceMixer::kProbeHold + idle, 2 * kFrame);
    EXPECT_NEAR(heldAt[2], 9.0 + la + gap + idle, kFrame);
    EXPECT_NEAR(heldAt[3], heldAt[2] + la + gap + idle, kFrame);
    EXPECT_NEAR(heldAt[4], immediateAt + idle, 2 * kFrame);
    EXPECT_EQ(m.holds(), 5);
    EXPECT_NEAR(m.holdLead(), latency, 1.0 / 48000) << "the lead the probe taught";

    ASSERT_NE(w.open, nullptr);
    const std::vector<double>& plays = w.open->blockPlays;
    // Where a sound heard at `sample` was placed: the master limiter delays what is heard.
    const auto delay = static_cast<int64_t>(eng::PeakLimiter::kLookAhead);
    auto playsAt = [&](int64_t sample) {
        const auto i = static_cast<size_t>(sample - delay);
        return plays[i / 256] + static_cast<double>(i % 256) / 48000;
    };
    auto found = clicks(heard);
    ASSERT_EQ(found.size(), placed.size() + 1) << "a sound was lost";
    for (size_t i = 0; i < placed.size(); ++i) {
        SCOPED_TRACE(placed[i].what);
        EXPECT_NEAR(playsAt(found[i]), placed[i].at + la + kSteadyOffset + latency,
                    eng::ClockMap::kLeadMargin + 1.0 / 48000);
    }
    // The sequence keeps its sample distance across the steps.
    EXPECT_EQ(found[2] - found[1], 72000);
    EXPECT_EQ(found[3] - found[2], 72000);
    // Played at once on a held device: in the first block it renders, played at once.
    EXPECT_EQ((found.back() - delay) % 256, 0);
    EXPECT_NEAR(playsAt(found.back()), immediateAt + kSteadyOffset, 1e-9);
    const eng::Mixer::Timing t = m.timing();
    EXPECT_EQ(t.lateSounds + t.slips + t.lateCallbacks, 0);
    EXPECT_TRUE(lines.empty());
}

}  // namespace
