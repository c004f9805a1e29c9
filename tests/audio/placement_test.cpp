// Where the engine's sounds land, rendered offline: a sound the user triggers (played outside any
// routine) at its frame's sample, a routine's at its due time plus the look-ahead, however late
// the frames come.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/mixer.h"
#include "engine/backend/headless/headless_platform.h"
#include "engine/loop/engine.h"
#include "engine/loop/routine.h"
#include "engine/scene/audio_source.h"
#include "support/signal_analysis.h"

namespace {

constexpr double kRate = eng::Mixer::kRate;

std::shared_ptr<const eng::AudioClip> blip() {
    auto c = std::make_shared<eng::AudioClip>();
    c->samples.assign(480, 0.5f);  // 10 ms at a level, so the first loud sample is the onset
    return c;
}

// Plays its source from update() on the frame `playOnFrame`, outside any routine.
struct FramePlayer : eng::Component {
    eng::AudioSource* source = nullptr;
    uint64_t playOnFrame = 0;
    double playedAt = -1;
    FramePlayer() { wantUpdates(); }
    void update() override {
        if (engine().frameCount() != playOnFrame) return;
        playedAt = engine().time();
        source->play();
    }
};

// Plays its source `beats` times, `step` seconds apart, from a routine started in start().
struct Sequencer : eng::Component {
    eng::AudioSource* source = nullptr;
    int beats = 1;
    double step = 0, startTime = -1;
    bool done = false;
    void start() override {
        startTime = engine().time();
        startRoutine(run());
    }
    eng::Routine run() {
        for (int i = 0; i < beats; ++i) {
            if (step > 0) co_await eng::waitSeconds(step);
            source->play();
        }
        done = true;
    }
};

class PlacementTest : public testing::Test {
  protected:
    void make(std::unique_ptr<eng::VirtualClock> clock) {
        eng::EngineConfig c;
        c.platform = std::make_unique<eng::HeadlessPlatform>();
        c.quietLog = true;
        c.clock = std::move(clock);
        auto m = std::make_unique<eng::Mixer>(eng::Mixer::Mode::Offline);
        m->followEngineTime(true);
        mixer = m.get();
        c.audio = std::move(m);
        engine = std::make_unique<eng::Engine>(std::move(c));
        object = engine->world().create("声源");
        source = object->addComponent<eng::AudioSource>();
        source->clip = blip();
    }
    // Onsets in what the mixer rendered: loud samples after at least 50 ms of silence.
    std::vector<int64_t> onsets() const {
        auto left = audio_test::leftChannel(mixer->captured());
        std::vector<int64_t> found;
        int64_t lastLoud = -1000000;
        for (size_t i = 0; i < left.size(); ++i) {
            if (left[i] < 0.1f) continue;
            auto at = static_cast<int64_t>(i);
            if (at - lastLoud > static_cast<int64_t>(kRate / 20)) found.push_back(at);
            lastLoud = at;
        }
        return found;
    }

    std::unique_ptr<eng::Engine> engine;
    eng::Mixer* mixer = nullptr;
    eng::GameObject* object = nullptr;
    eng::AudioSource* source = nullptr;
};

TEST_F(PlacementTest, ASoundPlayedOutsideARoutineStartsAtItsFramesSample) {
    for (uint64_t frame : {2u, 3u, 7u, 30u}) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        make(std::make_unique<eng::VirtualClock>(0.010, 0.040, frame));
        auto* player = object->addComponent<FramePlayer>();
        player->source = source;
        player->playOnFrame = frame;
        engine->runFrames(static_cast<int>(frame) + 20);
        ASSERT_GE(player->playedAt, 0);
        auto found = onsets();
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0], std::llround(player->playedAt * kRate));
    }
}

TEST_F(PlacementTest, ASoundOfARoutineResumedLateStartsAtItsDueTimePlusTheLookAhead) {
    // Frames every 30 ms: the routine starts at 0.03 s, is due at 0.13 s and resumes at 0.15 s.
    make(std::make_unique<eng::VirtualClock>(0.030));
    engine->frame();
    auto* seq = object->addComponent<Sequencer>();
    seq->source = source;
    seq->step = 0.1;
    engine->runFor(0.5);
    ASSERT_TRUE(seq->done);
    ASSERT_NEAR(seq->startTime, 0.03, 1e-9);
    auto found = onsets();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], std::llround((0.13 + mixer->lookAhead()) * kRate));
    EXPECT_GT(mixer->lookAhead(), 0.02) << "covers the 20 ms the routine was late";
}

TEST_F(PlacementTest, ASequenceUnderRandomFramesLandsOnItsGrid) {
    for (uint64_t seed : {3u, 11u, 2024u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        make(std::make_unique<eng::VirtualClock>(0.010, 0.040, seed));
        engine->runFor(0.3);
        auto* seq = object->addComponent<Sequencer>();
        seq->source = source;
        seq->beats = 16;
        seq->step = 0.23;
        while (!seq->done)
            engine->frame();
        engine->runFor(0.3);
        auto found = onsets();
        ASSERT_EQ(found.size(), 16u);
        for (size_t i = 0; i < found.size(); ++i) {
            double ideal = (seq->startTime + 0.23 * double(i + 1) + mixer->lookAhead()) * kRate;
            EXPECT_LE(std::abs(double(found[i]) - ideal), 1.0) << "beat " << i;
        }
    }
}

}  // namespace
