// Renders the game's sounds from a General MIDI SoundFont into an asset folder: each timbre's 25
// keys (音感/1.wav .. 25.wav for the piano, 音感/<timbre>/N.wav for the others), every key heard in
// tune with equal temperament (A4 = 440 Hz) as pitch.h reads it, and the drums 节奏感/clap.wav,
// hat.wav, kick.wav, equally loud on full-range and on phone-sized speakers. What each key
// measured before and after its correction goes to a report; a key heard out of tune fails it.
//   tingli-sounds SOUNDFONT ASSET_DIR [REPORT]
//   tingli-sounds --survey SOUNDFONT...   (compares SoundFonts by the measures below)
//   tingli-sounds --programs SOUNDFONT TIMBRE PROGRAM...   (compares programs for a timbre)
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "drums.h"
#include "engine/audio/wav.h"
#include "pitch.h"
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
    double before = 0, after = 0;  // cents off equal temperament, over the tuning window
    double detune = 0;             // cents that key is moved by (FluidSynth's tuning)
    int program = 0;               // the GM program it was played on
    sounds::PitchReading heard;    // both readings over the window the game is heard in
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
            k.detune = grid;
        }
        grid -= std::round(off) == 0 ? (off > 0 ? 1 : -1) : std::round(off);
    }
    for (double d : {best - 1, best + 1}) {
        if (!tried) break;
        std::vector<double> clip;
        const double off = attempt(d, clip);
        if (std::abs(off) < std::abs(k.after))
            k.after = off, k.clip = std::move(clip), k.detune = d;
    }
    k.heard = sounds::readPitch(k.clip, target);
    return k;
}

// How far a reading is from in tune: under 1 when both measures are within their tolerances.
double offness(const sounds::PitchReading& r) {
    return std::max(std::abs(r.line) / sounds::kLineTolerance,
                    std::abs(r.centre) / sounds::kCentreTolerance);
}

// A key the tuning window puts on pitch that is not heard in tune over the game's window: its
// strongest line and its band's centre lie apart (a recorded player's pitch drifts, or two lines
// of nearly one strength share the band, and which is the stronger depends on the window). Every
// whole-cent correction within 25 cents of the tuning window's is tried and the one whose
// readings lie best inside both tolerances kept.
TunedKey tuneByEar(SoundFont& font, const sounds::Timbre& t, int key, TunedKey best) {
    const double target = sounds::midiFrequency(key);
    const double start = std::floor(best.detune) + 0.5;
    for (int step = -25; step <= 25; ++step) {
        TunedKey k;
        k.before = best.before, k.detune = start + step;
        k.clip = sounds::renderKey(font, t, key, k.detune);
        k.heard = sounds::readPitch(k.clip, target);
        k.after = sounds::cents(
            sounds::peakFrequency(k.clip, target, sounds::kPitchStart, sounds::kPitchSeconds),
            target);
        if (offness(k.heard) < offness(best.heard)) best = std::move(k);
    }
    return best;
}

// The key tuned, and tuned by ear where the tuning window leaves it out of tune or within a tenth
// of a tolerance of it (so that a rounding elsewhere cannot tip it); on the timbre's spare program
// when its own cannot be heard in tune.
constexpr double kByEar = 0.9;
TunedKey renderHeard(SoundFont& font, const sounds::Timbre& t, int key) {
    auto play = [&](int program) {
        sounds::Timbre on = t;
        on.program = program;
        auto k = renderTuned(font, on, key);
        if (offness(k.heard) > kByEar) k = tuneByEar(font, on, key, std::move(k));
        k.program = program;
        return k;
    };
    auto k = play(t.program);
    if (sounds::inTune(k.heard) || t.spareProgram < 0) return k;
    auto spare = play(t.spareProgram);
    return offness(spare.heard) < offness(k.heard) ? spare : k;
}

bool renderTimbre(SoundFont& font, const sounds::Timbre& t, const std::filesystem::path& dir,
                  FILE* report) {
    std::vector<TunedKey> keys;
    for (int k = 1; k <= sounds::kKeys; ++k) {
        keys.push_back(renderHeard(font, t, sounds::midiKey(k)));
    }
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
    std::fprintf(report,
                 "  key  midi  program  before(c)  after(c)  gain(dB)  level(dB)  "
                 "heard: line(c)  centre(c)\n");
    for (int k = 1; k <= sounds::kKeys; ++k) {
        auto& key = keys[static_cast<size_t>(k - 1)];
        const double gain = gains[size_t(k - 1)] * cap;
        sounds::scale(key.clip, gain);
        std::fprintf(report, "  %3d  %4d  %7d  %+8.3f  %+8.3f  %+8.2f  %9.1f  %+13.3f  %+9.3f%s\n",
                     k, sounds::midiKey(k), key.program, key.before, key.after,
                     20 * std::log10(gain), level[size_t(k - 1)], key.heard.line, key.heard.centre,
                     sounds::inTune(key.heard) ? "" : "  OUT OF TUNE");
        if (!sounds::inTune(key.heard)) {
            std::fprintf(stderr,
                         "tingli-sounds: %s key %d is heard %+.2f cents off by its strongest line, "
                         "%+.2f by its band's centre (at most %.0f and %.0f)\n",
                         t.name, k, key.heard.line, key.heard.centre, sounds::kLineTolerance,
                         sounds::kCentreTolerance);
            ok = false;
        }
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

// Which GM program can stand for a timbre: each program played as the timbre plays its keys,
// tuned as the renderer tunes them, and read by both measures over the window the game is heard
// in; the worst key of each program by each measure.
int surveyPrograms(int argc, char** argv) {
    SoundFont font(argv[2]);
    if (!font.ok()) {
        std::fprintf(stderr, "%s\n", font.error().c_str());
        return 1;
    }
    const sounds::Timbre* base = nullptr;
    for (const auto& t : sounds::kTimbres)
        if (std::string(t.name) == argv[3]) base = &t;
    if (!base) {
        std::fprintf(stderr, "tingli-sounds: no timbre %s\n", argv[3]);
        return 2;
    }
    for (int i = 4; i < argc; ++i) {
        sounds::Timbre t = *base;
        t.program = std::atoi(argv[i]), t.spareProgram = -1;  // the program alone
        sounds::PitchReading worstLine, worstCentre;
        int lineKey = 0, centreKey = 0;
        for (int k = 1; k <= sounds::kKeys; ++k) {
            const auto key = renderHeard(font, t, sounds::midiKey(k));
            const auto r = key.heard;
            if (std::getenv("TINGLI_SURVEY_KEYS"))
                std::printf("    key %2d  correction %+6.1f  line %+7.2f  centre %+7.2f cents\n", k,
                            key.detune, r.line, r.centre);
            if (std::abs(r.line) > std::abs(worstLine.line)) worstLine = r, lineKey = k;
            if (std::abs(r.centre) > std::abs(worstCentre.centre)) worstCentre = r, centreKey = k;
        }
        std::printf(
            "program %3d: worst line %+7.2f cents (key %d), worst centre %+7.2f cents (key %d)\n",
            t.program, worstLine.line, lineKey, worstCentre.centre, centreKey);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::string(argv[1]) == "--survey") return survey(argc, argv);
    if (argc >= 5 && std::string(argv[1]) == "--programs") return surveyPrograms(argc, argv);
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
