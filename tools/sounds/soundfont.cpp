// FluidSynth rendering of single notes (see soundfont.h).
#include "soundfont.h"

#include <fluidsynth.h>

#include <cmath>

namespace sounds {

SoundFont::SoundFont(const std::string& path) {
    // A null handler drops messages of that level, so load failures reach the caller through
    // error_ and ok().
    for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
        fluid_set_log_function(level, nullptr, nullptr);
    settings_ = new_fluid_settings();
    fluid_settings_setnum(settings_, "synth.sample-rate", kRate);
    fluid_settings_setint(settings_, "synth.reverb.active", 0);
    fluid_settings_setint(settings_, "synth.chorus.active", 0);
    fluid_settings_setint(settings_, "synth.cpu-cores", 1);
    fluid_settings_setnum(settings_, "synth.gain", 1.0);
    synth_ = new_fluid_synth(settings_);
    // id_ is still -1 here, so ok() reports false, and the destructor frees settings_ alone.
    if (!synth_) {
        error_ = "cannot start FluidSynth";
        return;
    }
    id_ = fluid_synth_sfload(synth_, path.c_str(), 1);
    if (id_ < 0) error_ = "cannot load the SoundFont " + path;
    fluid_synth_set_interp_method(synth_, -1, FLUID_INTERP_HIGHEST);
}

SoundFont::~SoundFont() {
    // The synth was built on settings_, so it goes first.
    if (synth_) delete_fluid_synth(synth_);
    if (settings_) delete_fluid_settings(settings_);
}

std::vector<double> SoundFont::render(const Note& note, double detuneCents) {
    // Channel 9, counted from 0, is MIDI's drum channel.
    const int channel = note.bank == 128 ? 9 : 0;
    // Must precede the program select, because the reset puts channels back to their defaults.
    fluid_synth_system_reset(synth_);
    fluid_synth_program_select(synth_, channel, id_, note.bank, note.program);
    if (detuneCents != 0) {
        // One tuning, every key at its equal-tempered pitch but this one moved by detuneCents.
        double pitch[128];
        for (int k = 0; k < 128; ++k)
            pitch[k] = 100.0 * k;
        // note.key must be 0 to 127 to index this table. Key 69 at -12 cents goes from 6900 to
        // 6888.
        pitch[note.key] += detuneCents;
        fluid_synth_activate_key_tuning(synth_, 0, 0, "tingli", pitch, 1);
        fluid_synth_activate_tuning(synth_, channel, 0, 0, 1);
    }

    const auto total = static_cast<size_t>(std::lround(note.seconds * kRate));
    // Capped at total, so a hold longer than the clip cannot write past the buffers.
    const auto hold = std::min(total, static_cast<size_t>(std::lround(note.holdSeconds * kRate)));
    std::vector<float> left(total), right(total);
    fluid_synth_noteon(synth_, channel, note.key, note.velocity);
    // Small blocks, so the note-off falls on its sample.
    size_t at = 0;
    // Both calls share `at`, so the second continues where the first stopped. With hold = 1000,
    // the first writes 15 blocks of 64, then one of 40.
    auto run = [&](size_t until) {
        while (at < until) {
            int n = static_cast<int>(std::min<size_t>(64, until - at));
            fluid_synth_write_float(synth_, n, left.data() + at, 0, 1, right.data() + at, 0, 1);
            at += static_cast<size_t>(n);
        }
    };
    run(hold);
    fluid_synth_noteoff(synth_, channel, note.key);
    // Renders the release after the note-off; does nothing when hold equals total.
    run(total);
    std::vector<double> mono(total);
    for (size_t i = 0; i < total; ++i)
        mono[i] = 0.5 * (double(left[i]) + double(right[i]));
    return mono;
}

}  // namespace sounds
