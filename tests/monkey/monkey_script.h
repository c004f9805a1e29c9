// Scripts of seeded random actions for the monkey runs: clicks anywhere and on the buttons of
// every screen the templates hold, keys and waits, written in the program's script language.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "monkey_controls.h"

namespace monkey {

// How a script leans.
enum class Bias {
    everywhere,  // every screen alike
    saving,      // mostly challenge runs started and answered: a save every few actions
};

// `actions` lines of seeded random actions over `controls` (the same seed and controls give the
// same lines). A click on a named button picks a screen first, then one of its buttons, so every
// screen gets its share whatever its number of buttons. With
// `dumpEvery` > 0 a `dump DUMPS-N.json` line follows every dumpEvery actions (N from 1), so a
// test can see which screens the run went through.
std::vector<std::string> script(std::uint64_t seed, int actions, const Controls& controls,
                                Bias bias = Bias::everywhere, int dumpEvery = 0,
                                const std::string& dumps = "");

}  // namespace monkey
