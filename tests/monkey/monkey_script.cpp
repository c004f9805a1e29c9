// Seeded random actions for the monkey runs (see monkey_script.h).
#include "monkey_script.h"

#include <array>
#include <random>

namespace monkey {

namespace {

// Buttons by name, as the screens call them (a click waits for its button, then gives up).
const std::array<const char*, 20> kButtons = {
    "首页/闯关模式", "首页/自由体验", "首页/历史成绩", "首页/支持一下作者", "首页/开发人员",
    "返回",          "提交",          "再听一遍",      "体验按钮",          "解锁底板",
    "关闭广告",      "同意",          "拒绝",          "音感测试/*",        "节奏感测试/*",
    "选择关卡/*",    "历史成绩/*",    "首页/弱项分析", "首页/弱项练习",     "弱项分析/*"};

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

}  // namespace

std::vector<std::string> script(std::uint64_t seed, int actions, Bias bias, int dumpEvery,
                                const std::string& dumps) {
    std::mt19937_64 rng(seed);
    auto below = [&](int n) { return static_cast<int>(rng() % static_cast<std::uint64_t>(n)); };
    // Weights of: click anywhere, the N-th shown button, a named button, a key, a wait.
    const std::array<int, 5> weights = bias == Bias::saving
                                           ? std::array<int, 5>{5, 10, 45, 25, 15}
                                           : std::array<int, 5>{20, 25, 15, 30, 10};
    std::discrete_distribution<int> kind(weights.begin(), weights.end());
    std::vector<std::string> lines;
    lines.reserve(static_cast<size_t>(actions) + (dumpEvery > 0 ? actions / dumpEvery : 0));
    for (int i = 1; i <= actions; ++i) {
        switch (kind(rng)) {
            case 0:
                lines.push_back("click-at " + std::to_string(below(1920)) + " " +
                                std::to_string(below(1080)));
                break;
            case 1:  // mostly the first buttons drawn, sometimes one deep in a list
                lines.push_back("click *#" +
                                std::to_string(1 + (below(4) ? below(12) : below(80))));
                break;
            case 2: {
                const char* name = kButtons[static_cast<size_t>(below(kButtons.size()))];
                if (bias == Bias::saving && below(2)) name = below(3) ? "首页/闯关模式" : "提交";
                lines.push_back(std::string("click ") + name);
                break;
            }
            case 3:
                lines.push_back(std::string("key ") +
                                kKeys[static_cast<size_t>(below(kKeys.size()))]);
                break;
            default: {  // mostly short, now and then long enough for a phase to play out
                int ms = below(5) ? 20 + below(600) : 1000 + below(6000);
                lines.push_back("wait " + std::to_string(ms / 1000) + "." +
                                std::to_string(1000 + ms % 1000).substr(1));
            }
        }
        if (dumpEvery > 0 && i % dumpEvery == 0)
            lines.push_back("dump " + dumps + "-" + std::to_string(i / dumpEvery) + ".json");
    }
    return lines;
}

}  // namespace monkey
