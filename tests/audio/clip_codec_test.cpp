// The browser's compressed keys (the build's NAME.ogg beside each rendered NAME.wav): decoded as
// the game loads them, every key of every timbre keeps its tuning within 0.1 cent, its loudness
// within 0.2 dB and its length within one Vorbis block. (The drums stay WAV everywhere.)
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/audio/vorbis.h"
#include "engine/audio/wav.h"
#include "services/音色选择.h"
#include "support/signal_analysis.h"

namespace {

const std::filesystem::path kAssets = TINGLI_TEST_ASSETS;
constexpr size_t kMs = 48;     // samples per millisecond
constexpr long kBlock = 2048;  // Vorbis's long block at the encoder's settings

struct Pair {
    std::shared_ptr<eng::AudioClip> wav, ogg;
};

Pair load(const std::string& name) {
    std::string error;
    Pair p;
    p.wav = eng::readWav(kAssets / (name + ".wav"), &error);
    EXPECT_TRUE(p.wav) << error;
    p.ogg = eng::readVorbis(kAssets / (name + ".ogg"), &error);
    EXPECT_TRUE(p.ogg) << error;
    if (p.ogg) {
        EXPECT_EQ(p.ogg->sampleRate, 48000) << name;
        EXPECT_EQ(p.ogg->channels, 1) << name;
    }
    return p;
}

double keyFrequency(int key) {
    return 440 * std::pow(2.0, (key - 17) / 12.0);
}

long lengthDifference(const Pair& p) {
    return std::labs(static_cast<long>(p.wav->frames()) - static_cast<long>(p.ogg->frames()));
}

// Tuning as the renderer measures it (a long window from 0.15 s for 0.8 s), on both decodings.
TEST(ClipCodec, EveryKeyKeepsItsTuningLoudnessAndLength) {
    for (int t = 0; t < 音色数; ++t) {
        double worstCents = 0, worstDb = 0;
        long worstFrames = 0;
        for (int key = 1; key <= 25; ++key) {
            const std::string name = 琴键声音(t, key);
            const Pair p = load(name);
            if (!p.wav || !p.ogg) continue;
            const double f = keyFrequency(key);
            const double fw =
                audio_test::peakFrequency(p.wav->samples, 48000, f, 150 * kMs, 800 * kMs);
            const double fo =
                audio_test::peakFrequency(p.ogg->samples, 48000, f, 150 * kMs, 800 * kMs);
            const double c = audio_test::cents(fo, fw);
            const double db = audio_test::kWeightedLevelDb(p.ogg->samples) -
                              audio_test::kWeightedLevelDb(p.wav->samples);
            EXPECT_NEAR(c, 0, 0.1) << name;
            EXPECT_NEAR(db, 0, 0.2) << name;
            EXPECT_LE(lengthDifference(p), kBlock) << name;
            worstCents = std::max(worstCents, std::abs(c));
            worstDb = std::max(worstDb, std::abs(db));
            worstFrames = std::max(worstFrames, lengthDifference(p));
        }
        std::printf("  %-8s worst: %.4f cents, %.4f dB, %ld frames\n", 音色列表[t].名称, worstCents,
                    worstDb, worstFrames);
    }
}

// A stream that is not Vorbis, or cut short, is refused with a reason, never read past its end.
TEST(ClipCodec, BadStreamsAreRefused) {
    std::vector<float> tone(4800);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = 0.5f * static_cast<float>(std::sin(2 * M_PI * 440 * double(i) / 48000));
    std::string error;
    const auto bytes = eng::encodeVorbis(tone, 1, 48000, 0.4f, &error);
    ASSERT_FALSE(bytes.empty()) << error;
    auto whole = eng::readVorbisBytes(bytes, &error);
    ASSERT_TRUE(whole) << error;
    EXPECT_EQ(whole->frames(), tone.size());
    const std::vector<uint8_t> junk(200, 0x5a);
    EXPECT_FALSE(eng::readVorbisBytes(junk, &error));
    EXPECT_FALSE(error.empty());
    const std::span<const uint8_t> head(bytes.data(), 60);  // inside the first header
    EXPECT_FALSE(eng::readVorbisBytes(head, &error));
}

}  // namespace
