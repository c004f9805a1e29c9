// Renders the game's sounds from a General MIDI SoundFont into an asset folder: each timbre's 25
// keys (音感/1.wav .. 25.wav for the piano, 音感/<timbre>/N.wav for the others), every key tuned to
// within a cent of equal temperament (A4 = 440 Hz), and the drums 节奏感/clap.wav, hat.wav,
// kick.wav, equally loud on full-range and on phone-sized speakers. What each key measured
// before and after its correction goes to a report.
//   tingli-sounds SOUNDFONT ASSET_DIR [REPORT]
//   tingli-sounds --survey SOUNDFONT...   (compares SoundFonts by the measures below)
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "drums.h"
#include "engine/audio/wav.h"
#include "shape.h"
#include "soundfont.h"
#include "timbres.h"

namespace {

using sounds::Note;
using sounds::SoundFont;

bool write(const std::filesystem::path& file, const std::vector<double>& s) {
    std::vector<float> f(s.begin(), s.end());
    std::string error;
    if (eng::writeWav(file, f, 1, sounds::kRate, eng::WavFormat::Pcm16, &error)) return true;
    std::fprintf(stderr, "tingli-sounds: %s\n", error.c_str());
    return false;
}

struct TunedKey {
    std::vector<double> clip;
    double before = 0, after = 0;  // cents off equal temperament
};

// Renders the key as the SoundFont has it and measures its fundamental on the finished clip;
// then, as FluidSynth sets a voice's pitch on a grid of whole cents, steps the correction by
// whole cents (each half way between two grid points, so rounding cannot tip it) until the key
// lands within half a cent, trying the neighbours of the best.
TunedKey renderTuned(SoundFont& font, const sounds::Timbre& t, int key) {
    const double target = sounds::midiFrequency(key);
    auto attempt = [&](double detune, std::vector<double>& clip) {
        clip = sounds::renderKey(font, t, key, detune);
        return sounds::cents(
            sounds::peakFrequency(clip, target, sounds::kPitchStart, sounds::kPitchSeconds),
            target);
    };
    TunedKey k;
    k.before = k.after = attempt(0, k.clip);
    double grid = std::round(-k.before) + 0.5, best = 0;
    bool tried = false;
    for (int step = 0; step < 6 && std::abs(k.after) >= 0.5; ++step) {
        std::vector<double> clip;
        const double off = attempt(grid, clip);
        if (std::abs(off) < std::abs(k.after)) {
            k.after = off, k.clip = std::move(clip), best = grid, tried = true;
        }
        grid -= std::round(off) == 0 ? (off > 0 ? 1 : -1) : std::round(off);
    }
    for (double d : {best - 1, best + 1}) {
        if (!tried) break;
        std::vector<double> clip;
        const double off = attempt(d, clip);
        if (std::abs(off) < std::abs(k.after)) k.after = off, k.clip = std::move(clip);
    }
    return k;
}

bool renderTimbre(SoundFont& font, const sounds::Timbre& t, const std::filesystem::path& dir,
                  FILE* report) {
    std::vector<TunedKey> keys;
    for (int k = 1; k <= sounds::kKeys; ++k)
        keys.push_back(renderTuned(font, t, sounds::midiKey(k)));
    // The instrument's voicing kept, its sample zones' steps taken out: each key's loudness (the
    // first second, K-weighted) is moved onto the straight line that best fits them over the
    // keyboard, so the register's slope stays and no key stands out by the sample it came from;
    // then one gain brings the mean to kToneLoudness with no key peaking above kTonePeak.
    std::vector<double> level;
    for (const auto& k : keys)
        level.push_back(sounds::loudness1s(k.clip));
    double mk = 0, ml = 0, skk = 0, skl = 0;
    for (int k = 1; k <= sounds::kKeys; ++k) {
        mk += k / double(sounds::kKeys), ml += level[size_t(k - 1)] / sounds::kKeys;
    }
    for (int k = 1; k <= sounds::kKeys; ++k) {
        skk += (k - mk) * (k - mk), skl += (k - mk) * (level[size_t(k - 1)] - ml);
    }
    const double slope = skl / skk;
    std::vector<double> gains;
    double top = 0;
    for (int k = 1; k <= sounds::kKeys; ++k) {
        const double line = ml + slope * (k - mk);
        gains.push_back(
            std::pow(10, (line - level[size_t(k - 1)] + sounds::kToneLoudness - ml) / 20));
        top = std::max(top, sounds::peak(keys[size_t(k - 1)].clip) * gains.back());
    }
    const double cap = std::min(1.0, sounds::kTonePeak / top);
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    bool ok = !ec;
    std::fprintf(report,
                 "%s (GM program %d): register slope %+.2f dB a key, loudest key peak %.3f\n",
                 t.name, t.program, slope, top * cap);
    std::fprintf(report, "  key  midi  before(c)  after(c)  gain(dB)  rendered level(dB)\n");
    for (int k = 1; k <= sounds::kKeys; ++k) {
        auto& key = keys[static_cast<size_t>(k - 1)];
        const double gain = gains[size_t(k - 1)] * cap;
        sounds::scale(key.clip, gain);
        std::fprintf(report, "  %3d  %4d  %+8.3f  %+8.3f  %+8.2f  %6.1f\n", k, sounds::midiKey(k),
                     key.before, key.after, 20 * std::log10(gain), level[size_t(k - 1)]);
        ok = write(dir / (std::to_string(k) + ".wav"), key.clip) && ok;
    }
    return ok;
}

int survey(int argc, char** argv) {
    for (int i = 2; i < argc; ++i) {
        SoundFont font(argv[i]);
        if (!font.ok()) {
            std::fprintf(stderr, "%s\n", font.error().c_str());
            continue;
        }
        std::printf("%s\n", argv[i]);
        const auto& piano = sounds::kTimbres[0];
        double worst = 0, sum = 0, hf = 0, jump = 0, last = 0;
        for (int k = 1; k <= sounds::kKeys; ++k) {
            auto x = sounds::renderKey(font, piano, sounds::midiKey(k), 0);
            const double target = sounds::midiFrequency(sounds::midiKey(k));
            const double c = sounds::cents(
                sounds::peakFrequency(x, target, sounds::kPitchStart, sounds::kPitchSeconds),
                target);
            worst = std::max(worst, std::abs(c));
            sum += std::abs(c) / sounds::kKeys;
            // Brightness of the hammer's strike: energy above 4 kHz in the first 100 ms.
            hf += sounds::energyShareAbove(std::span(x).first(4800), 4000) / sounds::kKeys;
            // Evenness across the keyboard: the largest step in loudness from one key to the
            // next (a multisample boundary that is heard).
            const double level = sounds::loudness1s(x);
            if (k > 1) jump = std::max(jump, std::abs(level - last));
            if (std::getenv("TINGLI_SURVEY_KEYS"))
                std::printf("    key %2d  %+6.2f cents  %6.1f dB  rolloff %5.0f Hz\n", k, c, level,
                            sounds::rolloff(std::span(x).first(9600), 0.999));
            last = level;
        }
        std::printf("  piano untuned: mean |%.2f| cents, worst %.2f cents\n", sum, worst);
        std::printf("  piano attack energy above 4 kHz: %.2f%%; largest key-to-key step %.1f dB\n",
                    100 * hf, jump);
        auto kit = sounds::renderKit(font);
        std::printf("  drums as the SoundFont has them (kick %d):\n", kit.kickKey);
        for (const auto& d : kit.raw)
            std::printf("    %-4s full %6.1f dB  phone %6.1f dB  centroid %6.0f Hz  >12k %4.1f%%\n",
                        d.name, sounds::loudness100ms(d.samples),
                        sounds::phoneLoudness100ms(d.samples), sounds::spectralCentroid(d.samples),
                        100 * sounds::energyShareAbove(d.samples, 12000));
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::string(argv[1]) == "--survey") return survey(argc, argv);
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: tingli-sounds SOUNDFONT ASSET_DIR [REPORT]\n");
        return 2;
    }
    SoundFont font(argv[1]);
    if (!font.ok()) {
        std::fprintf(stderr, "tingli-sounds: %s\n", font.error().c_str());
        return 1;
    }
    const std::filesystem::path root = argv[2];
    FILE* report = argc == 4 ? std::fopen(argv[3], "w") : stdout;
    if (!report) {
        std::fprintf(stderr, "tingli-sounds: cannot write %s\n", argv[3]);
        return 1;
    }
    std::fprintf(report, "Rendered from %s at %d Hz\n", argv[1], sounds::kRate);
    bool ok = true;
    for (const auto& t : sounds::kTimbres)
        ok = renderTimbre(font, t, root / "音感" / t.folder, report) && ok;

    auto kit = sounds::renderKit(font);
    auto drums = sounds::shapeKit(kit);
    std::error_code ec;
    std::filesystem::create_directories(root / "节奏感", ec);
    std::fprintf(report, "Drums (GM standard kit, kick key %d, kick attack lifted %.1f dB):\n",
                 kit.kickKey, drums.kickLiftDb);
    for (const auto& d : drums.shaped) {
        std::fprintf(report,
                     "  %-4s full %6.2f dB  phone %6.2f dB  centroid %6.0f Hz  >12k %4.1f%%  "
                     "peak %.3f\n",
                     d.name, sounds::loudness100ms(d.samples),
                     sounds::phoneLoudness100ms(d.samples), sounds::spectralCentroid(d.samples),
                     100 * sounds::energyShareAbove(d.samples, 12000), sounds::peak(d.samples));
        ok = write(root / "节奏感" / (std::string(d.name) + ".wav"), d.samples) && ok;
    }
    if (report != stdout) std::fclose(report);
    return ok ? 0 : 1;
}
