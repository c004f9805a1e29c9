// Seeded random actions for the monkey runs (see monkey_script.h).
#include "monkey_script.h"

#include <array>
#include <random>

namespace monkey {

namespace {

// Buttons made in code, in no template: the simulated ads' video and consent dialog.
const std::array<const char*, 3> kMadeInCode = {"关闭广告", "同意", "拒绝"};

// Keys a player may press anywhere: focus, buttons, piano, grid, list scrolling, labels.
const std::array<const char*, 41> kKeys = {"Tab",   "Return", "Keypad Enter",
                                           "Space", "Escape", "Backspace",
                                           "Up",    "Down",   "Left",
                                           "Right", "PageUp", "PageDown",
                                           "Home",  "End",    "F1",
                                           "F11",   "A",      "Z",
                                           "S",     "X",      "D",
                                           "C",     "F",      "V",
                                           "B",     "H",      "N",
                                           "J",     "M",      "Q",
                                           "2",     "W",      "3",
                                           "E",     "4",      "R",
                                           "T",     "6",      "Y",
                                           "7",     "I"};

const Template* panelNamed(const Controls& controls, const std::string& name) {
    for (const Template& p : controls.panels)
        if (p.name == name) return &p;
    return nullptr;
}

// Clicks on named buttons: a screen, then one of its buttons ("设置/全屏") or now and then any of
// its shown buttons (a row of a list, a cell drawn in code); or, as one more screen, a button of
// a part (a list's row, wherever it shows) or one made in code. A button named as a screen opens
// it (首页/设置), so mostly a click on that screen's buttons follows; half the clicks on a screen
// that opens others take one of those: what lies a few screens deep (a practice round of an
// exercise's weak spots) is reached about as often as the rest.
template <class Below>
std::vector<std::string> named(const Controls& controls, Below& below) {
    auto any = [&below](const auto& v) {
        return v[static_cast<size_t>(below(static_cast<int>(v.size())))];
    };
    const int screens = static_cast<int>(controls.panels.size());
    const int pick = below(screens + 1);
    if (pick == screens) {
        std::vector<std::string> others(kMadeInCode.begin(), kMadeInCode.end());
        for (const Template& part : controls.parts)
            others.insert(others.end(), part.buttons.begin(), part.buttons.end());
        return {any(others)};
    }
    std::vector<std::string> clicks;
    for (const Template* p = &controls.panels[static_cast<size_t>(pick)];;) {
        std::vector<std::string> openers;
        for (const std::string& b : p->buttons)
            if (panelNamed(controls, b)) openers.push_back(b);
        std::string button;
        if (!openers.empty() && below(2) == 0)
            button = any(openers);
        else if (p->buttons.empty() || below(5) == 0)
            button = "*#" + std::to_string(1 + below(12));
        else
            button = any(p->buttons);
        clicks.push_back(p->name + "/" + button);
        p = panelNamed(controls, button);
        if (!p || clicks.size() == 4 || below(8) == 0) return clicks;
    }
}

}  // namespace

std::vector<std::string> script(std::uint64_t seed, int actions, const Controls& controls,
                                Bias bias, int dumpEvery, const std::string& dumps) {
    std::mt19937_64 rng(seed);
    auto below = [&](int n) { return static_cast<int>(rng() % static_cast<std::uint64_t>(n)); };
    // Weights of: click anywhere, the N-th shown button, a named button, a key, a wait.
    const std::array<int, 5> weights = bias == Bias::saving
                                           ? std::array<int, 5>{5, 10, 45, 25, 15}
                                           : std::array<int, 5>{20, 20, 20, 30, 10};
    std::discrete_distribution<int> kind(weights.begin(), weights.end());
    std::vector<std::string> lines;
    lines.reserve(static_cast<size_t>(actions) + (dumpEvery > 0 ? actions / dumpEvery : 0));
    int done = 0;  // actions written
    auto act = [&](const std::string& line) {
        if (done == actions) return;
        lines.push_back(line);
        if (++done; dumpEvery > 0 && done % dumpEvery == 0)
            lines.push_back("dump " + dumps + "-" + std::to_string(done / dumpEvery) + ".json");
    };
    while (done < actions) {
        switch (kind(rng)) {
            case 0:
                act("click-at " + std::to_string(below(1920)) + " " + std::to_string(below(1080)));
                break;
            case 1:  // mostly the first buttons drawn, sometimes one deep in a list
                act("click *#" + std::to_string(1 + (below(4) ? below(12) : below(80))));
                break;
            case 2:
                if (bias == Bias::saving && below(2)) {
                    act(below(3) ? "click 首页/闯关模式" : "click 提交");
                    break;
                }
                for (const std::string& click : named(controls, below))
                    act("click " + click);
                break;
            case 3:
                act(std::string("key ") + kKeys[static_cast<size_t>(below(kKeys.size()))]);
                break;
            default: {  // mostly short, now and then long enough for a phase to play out
                int ms = below(5) ? 20 + below(600) : 1000 + below(6000);
                act("wait " + std::to_string(ms / 1000) + "." +
                    std::to_string(1000 + ms % 1000).substr(1));
            }
        }
    }
    return lines;
}

}  // namespace monkey
