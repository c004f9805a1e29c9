// WAV files: every supported encoding reads back to the same samples, other rates arrive at
// 48 kHz with their pitch intact, and malformed files are refused with a reason.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>

#include "engine/audio/wav.h"
#include "support/signal_analysis.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Appends the low n bytes of v, lowest first, as RIFF stores its numbers: put(b, 0xFFFE, 2) adds
// FE then FF. n may be at most 4, since a shift by 32 bits or more is undefined.
void put(Bytes& b, uint32_t v, int n) {
    for (int i = 0; i < n; ++i)
        b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
// Copies exactly four characters and no terminator, so t must hold at least four: "fmt " needs its
// trailing space.
void tag(Bytes& b, const char* t) {
    b.insert(b.end(), t, t + 4);
}

// A WAV file with a fmt chunk as given and `data` as the sample bytes.
Bytes wav(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits, const Bytes& data,
          bool extensible = false) {
    // Built apart from the file so that its size is known when the chunk header is written: 16
    // bytes for a plain format, 40 for an extensible one.
    Bytes fmt;
    put(fmt, extensible ? 0xFFFE : format, 2);
    put(fmt, channels, 2);
    put(fmt, rate, 4);
    // Bytes per second, then bytes per frame: 48 kHz 16-bit stereo gives 192000 and 4.
    put(fmt, rate * channels * bits / 8, 4);
    put(fmt, channels * bits / 8, 2);
    put(fmt, bits, 2);
    if (extensible) {
        // The length of the extension after this field: 2 for the valid bits, 4 for the channel
        // mask and 16 for the GUID.
        put(fmt, 22, 2);
        put(fmt, bits, 2);
        put(fmt, 0, 4);
        put(fmt, format, 2);  // the sub-format GUID begins with the plain tag
        for (int i = 0; i < 14; ++i)
            fmt.push_back(0);
    }
    Bytes b;
    tag(b, "RIFF");
    // A placeholder: the RIFF size is patched in at offset 4 once the whole file is laid out.
    put(b, 0, 4);
    tag(b, "WAVE");
    tag(b, "LIST");  // an unrelated chunk of odd size, padded, before the ones that matter
    put(b, 3, 4);
    b.insert(b.end(), {'a', 'b', 'c', 0});
    tag(b, "fmt ");
    put(b, static_cast<uint32_t>(fmt.size()), 4);
    b.insert(b.end(), fmt.begin(), fmt.end());
    tag(b, "data");
    // An odd-sized sample block gets no pad byte here, so the sample bytes are always the last
    // ones in the file.
    put(b, static_cast<uint32_t>(data.size()), 4);
    b.insert(b.end(), data.begin(), data.end());
    // The RIFF size leaves out the tag and the size field themselves, 8 bytes.
    uint32_t riff = static_cast<uint32_t>(b.size() - 8);
    std::memcpy(b.data() + 4, &riff, 4);
    return b;
}

struct Encoding {
    const char* name;
    uint16_t format, bits;
    bool extensible;
    Bytes data;  // the frames -1/2, 0, +1/2, stereo left = right
};

TEST(WavRead, EverySampleEncodingDecodesToTheSameValues) {
    // 8-bit samples are unsigned around 128, so 64 reads as (64 - 128) / 128 = -0.5. The wider
    // integers are signed: the bytes 00 C0 are -16384, and -16384 / 32768 = -0.5.
    const Encoding cases[] = {
        {"pcm8", 1, 8, false, {64, 64, 128, 128, 192, 192}},
        {"pcm16", 1, 16, false, {0x00, 0xC0, 0x00, 0xC0, 0, 0, 0, 0, 0x00, 0x40, 0x00, 0x40}},
        {"pcm24", 1, 24, false, {0, 0, 0xC0, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0, 0, 0x40, 0, 0, 0x40}},
        {"pcm32", 1, 32, false, {0, 0, 0, 0xC0, 0, 0, 0, 0xC0, 0, 0, 0, 0,
                                 0, 0, 0, 0,    0, 0, 0, 0x40, 0, 0, 0, 0x40}},
        {"float32", 3, 32, false, {0, 0, 0, 0xBF, 0, 0, 0, 0xBF, 0, 0, 0, 0,
                                   0, 0, 0, 0,    0, 0, 0, 0x3F, 0, 0, 0, 0x3F}},
        {"pcm16 extensible",
         1,
         16,
         true,
         {0x00, 0xC0, 0x00, 0xC0, 0, 0, 0, 0, 0x00, 0x40, 0x00, 0x40}},
    };
    for (const auto& c : cases) {
        std::string error;
        auto clip =
            eng::readWavBytes(wav(c.format, 2, 48000, c.bits, c.data, c.extensible), &error);
        ASSERT_TRUE(clip) << c.name << ": " << error;
        EXPECT_EQ(clip->channels, 2) << c.name;
        ASSERT_EQ(clip->samples.size(), 6u) << c.name;
        const float expected[] = {-0.5f, -0.5f, 0, 0, 0.5f, 0.5f};
        for (int i = 0; i < 6; ++i)
            EXPECT_FLOAT_EQ(clip->samples[i], expected[i]) << c.name << " " << i;
    }
}

TEST(WavRead, AnotherRateIsConvertedTo48kHzKeepingPitchAndLength) {
    for (int rate : {22050, 44100, 96000}) {
        // Half a second at any of these rates has to become 24000 frames at 48 kHz: 11025 frames
        // at 22050 Hz, 48000 at 96000 Hz.
        std::vector<float> sine(static_cast<size_t>(rate / 2));  // 0.5 s of 441 Hz
        for (size_t i = 0; i < sine.size(); ++i)
            sine[i] = static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * 441.0 * i / rate));
        std::string error;
        auto clip =
            eng::readWavBytes(eng::encodeWav(sine, 1, rate, eng::WavFormat::Float32), &error);
        ASSERT_TRUE(clip) << error;
        EXPECT_EQ(clip->sampleRate, 48000);
        EXPECT_EQ(clip->frames(), 24000u) << rate;
        double f = audio_test::peakFrequency(clip->samples, 48000, 441, 4800, 12000);
        // A hundredth of a cent at 441 Hz is about 0.0025 Hz.
        EXPECT_NEAR(audio_test::cents(f, 441), 0, 0.01) << rate;
        // Interpolation error stays small in the middle, away from the cut ends.
        double worst = 0;
        // The reference is the same sine computed directly at 48 kHz, so a time shift shows as
        // well as a wrong shape: one frame of delay alone would give an error of up to about
        // 0.029, far over the limit.
        for (size_t i = 1000; i < 23000; ++i)
            worst =
                std::max(worst, std::abs(clip->samples[i] -
                                         0.5 * std::sin(2 * std::numbers::pi * 441.0 * i / 48000)));
        EXPECT_LT(worst, 2e-3) << rate;
    }
}

TEST(WavWrite, Float32AndPcm16RoundTrip) {
    // Read as stereo, these are three frames.
    std::vector<float> s = {0, 0.25f, -0.25f, 0.999f, -1.f, 0.5f};
    auto file = std::filesystem::path(testing::TempDir()) / "round.wav";
    for (auto format : {eng::WavFormat::Float32, eng::WavFormat::Pcm16}) {
        std::string error;
        ASSERT_TRUE(eng::writeWav(file, s, 2, 48000, format, &error)) << error;
        auto clip = eng::readWav(file, &error);
        ASSERT_TRUE(clip) << error;
        EXPECT_EQ(clip->channels, 2);
        ASSERT_EQ(clip->samples.size(), s.size());
        // Floats must come back exactly; 16-bit samples may be off by one quantisation step.
        double tolerance = format == eng::WavFormat::Pcm16 ? 1.0 / 32768 : 0;
        for (size_t i = 0; i < s.size(); ++i)
            EXPECT_NEAR(clip->samples[i], s[i], tolerance) << i;
    }
    auto loud = eng::encodeWav(std::vector<float>{2.f, -2.f}, 1, 48000, eng::WavFormat::Pcm16);
    auto clip = eng::readWavBytes(loud, nullptr);
    ASSERT_TRUE(clip);
    // The largest 16-bit value reads back as 32767 / 32768, about 0.00003 below 1, hence a
    // tolerance here, while -1 is reached exactly.
    EXPECT_NEAR(clip->samples[0], 1.f, 1e-4) << "clamped, not wrapped";
    EXPECT_FLOAT_EQ(clip->samples[1], -1.f);
}

TEST(WavRead, MalformedFilesAreRefusedWithAReason) {
    const Bytes good = wav(1, 1, 48000, 16, {1, 0, 2, 0});
    // Overwrites bytes in a copy of the good file and keeps its length, so offset plus the new
    // bytes must stay within its 60 bytes.
    auto mutate = [&](size_t offset, std::initializer_list<uint8_t> bytes) {
        Bytes b = good;
        std::copy(bytes.begin(), bytes.end(), b.begin() + static_cast<long>(offset));
        return b;
    };
    // Offset 24, where the fmt chunk's tag starts. From there the size is at +4, the format at +8,
    // channels at +10, rate at +12, block align at +20 and bits at +22; the chunk ends at +24.
    const size_t fmt = 12 + 8 + 4;  // after RIFF header and the padded LIST chunk
    struct Case {
        const char* name;
        Bytes bytes;
    };
    const Case cases[] = {
        {"empty", {}},
        {"not riff", mutate(0, {'R', 'I', 'F', 'X'})},
        {"not wave", mutate(8, {'A', 'V', 'I', ' '})},
        {"header only", Bytes(good.begin(), good.begin() + 12)},
        {"fmt cut short", Bytes(good.begin(), good.begin() + static_cast<long>(fmt + 12))},
        {"fmt too small", mutate(fmt + 4, {8, 0, 0, 0})},
        {"fmt larger than file", mutate(fmt + 4, {0xFF, 0xFF, 0xFF, 0x7F})},
        {"compressed", mutate(fmt + 8, {2, 0})},
        {"no channels", mutate(fmt + 10, {0, 0})},
        {"six channels", mutate(fmt + 10, {6, 0})},
        {"zero rate", mutate(fmt + 12, {0, 0, 0, 0})},
        {"bad block align", mutate(fmt + 20, {3, 0})},
        {"12-bit", mutate(fmt + 22, {12, 0})},
        {"no data", Bytes(good.begin(), good.begin() + static_cast<long>(fmt + 24))},
    };
    for (const auto& c : cases) {
        // Fresh for each case, so a reason left by an earlier one cannot satisfy the check.
        std::string error;
        EXPECT_FALSE(eng::readWavBytes(c.bytes, &error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
    std::string error;
    EXPECT_FALSE(eng::readWav("/nonexistent/x.wav", &error));
    EXPECT_NE(error.find("x.wav"), std::string::npos);
}

TEST(WavRead, ADataChunkClaimingMoreThanTheFileHoldsKeepsTheWholeFrames) {
    Bytes b = wav(1, 1, 48000, 16, {1, 0, 2, 0, 3});  // two frames and a stray byte
    // The lowest byte of the data chunk's size field, found from the end: 5 sample bytes, then the
    // 4 of the size. It turns 5 into 255.
    b[b.size() - 5 - 4] = 0xFF;                       // size claims 255 bytes
    auto clip = eng::readWavBytes(b, nullptr);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->frames(), 2u);
}

TEST(WavRead, NonFiniteFloatSamplesBecomeSilence) {
    // The finite sample at the end shows that only the bad values are replaced. A NaN let through
    // would fail the comparison with 0, since it equals nothing.
    std::vector<float> s = {std::nanf(""), INFINITY, 0.5f};
    auto clip = eng::readWavBytes(eng::encodeWav(s, 1, 48000, eng::WavFormat::Float32), nullptr);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->samples[0], 0.f);
    EXPECT_EQ(clip->samples[1], 0.f);
    EXPECT_EQ(clip->samples[2], 0.5f);
}

}  // namespace
