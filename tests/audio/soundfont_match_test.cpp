// The clips are the SoundFont's: a piano key and a drum rendered here straight from the SoundFont,
// the way the renderer plays them, match the built assets sample for sample (up to their gain),
// so a build that fell back to anything else, or shipped silence, cannot pass.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "drums.h"
#include "engine/audio/wav.h"
#include "soundfont.h"
#include "timbres.h"

namespace {

// Normalised correlation at lag 0 over the shorter of the two: 1 for the same sound at any gain.
double correlation(const std::vector<double>& a, const std::vector<float>& b) {
    double ab = 0, aa = 0, bb = 0;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        ab += a[i] * b[i], aa += a[i] * a[i], bb += double(b[i]) * b[i];
    return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0;
}

std::vector<float> asset(const std::string& path) {
    std::string error;
    auto clip = eng::readWav(std::filesystem::path(TINGLI_TEST_ASSETS) / path, &error);
    EXPECT_TRUE(clip) << path << ": " << error;
    return clip ? clip->samples : std::vector<float>{};
}

class SoundFontMatch : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { font = new sounds::SoundFont(TINGLI_SOUNDFONT); }
    static void TearDownTestSuite() {
        delete font;
        font = nullptr;
    }
    static inline sounds::SoundFont* font = nullptr;
};

TEST_F(SoundFontMatch, APianoKeyIsTheSoundFontsPiano) {
    ASSERT_TRUE(font->ok()) << font->error();
    const auto clip = asset("音感/17.wav");  // A4
    ASSERT_FALSE(clip.empty());
    // The renderer may have retuned the key by whole cents: the best of those is the match.
    double best = 0;
    for (double detune : {0.0, 0.5, -0.5, 1.5, -1.5, 2.5, -2.5})
        best = std::max(best, correlation(sounds::renderKey(*font, sounds::kTimbres[0],
                                                            sounds::midiKey(17), detune),
                                          clip));
    EXPECT_GT(best, 0.999);
    // Another program of the same font is not a match: the measure tells instruments apart.
    EXPECT_LT(
        correlation(sounds::renderKey(*font, sounds::kTimbres[1], sounds::midiKey(17), 0), clip),
        0.9);
}

TEST_F(SoundFontMatch, TheClapIsTheStandardKitsHandClap) {
    ASSERT_TRUE(font->ok()) << font->error();
    const auto clip = asset("节奏感/clap.wav");
    ASSERT_FALSE(clip.empty());
    EXPECT_GT(correlation(sounds::renderHit(*font, 39, 0.2), clip), 0.999);
}

}  // namespace
