// The script runner (see 脚本.h).
#include "program/脚本.h"

#include <algorithm>
#include <chrono>
#include <sstream>

#include "engine/loop/click.h"
#include "engine/loop/engine.h"
#include "engine/platform/key_names.h"
#include "engine/storage/atomic_file.h"
#include "engine/ui/scene_dump.h"
#include "engine/ui/selectable.h"

namespace {

// The rest of the line after the command, without the spaces around it.
std::string 余下(std::istringstream& in) {
    std::string s;
    std::getline(in >> std::ws, s);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.pop_back();
    return s;
}

bool 是按钮(eng::GameObject& o) {
    auto* b = o.getComponent<eng::Button>();
    return b && b->isActiveAndEnabled();
}

// The system clock in seconds since 1970, to the microsecond.
double 墙钟() {
    using namespace std::chrono;
    auto us = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    return static_cast<double>(us) / 1e6;
}

}  // namespace

eng::GameObject* 脚本执行::找按钮(const eng::ObjectPath& 路径) {
    return eng::pick(eng::findShown(eng::Engine::current().world(), 路径, 是按钮), 路径);
}

void 脚本执行::开始(std::vector<std::string> lines, 截图函数 截图) {
    行_ = std::move(lines);
    截图_ = std::move(截图);
    startRoutine(执行());
}

// The commands by name (see 脚本.h).
const std::vector<std::pair<std::string, 脚本执行::命令>>& 脚本执行::命令表() {
    static const std::vector<std::pair<std::string, 命令>> 表{
        {"click", &脚本执行::点击按钮},  {"click-at", &脚本执行::点击位置},
        {"key", &脚本执行::按键},        {"wait", &脚本执行::等待},
        {"screenshot", &脚本执行::截图}, {"dump", &脚本执行::导出},
        {"quit", &脚本执行::退出},
    };
    return 表;
}

eng::Routine 脚本执行::执行() {
    auto& e = engine();
    // The first line runs in the first frame, once the start scene's objects have started (the
    // home screen is shown then), not before the frame loop.
    co_await eng::nextFrame();
    for (size_t n = 0; n < 行_.size(); ++n) {
        std::istringstream in(行_[n]);
        std::string cmd;
        in >> cmd;
        if (cmd.empty() || cmd[0] == '#') continue;
        auto bad = [&](const std::string& why) {
            ++错误数_;
            e.log().error("script line " + std::to_string(n + 1) + " (" + 行_[n] + "): " + why);
        };
        const auto& 表 = 命令表();
        auto it = std::find_if(表.begin(), 表.end(), [&](const auto& c) { return c.first == cmd; });
        if (it == 表.end()) {
            bad("unknown command \"" + cmd + "\"");
            continue;
        }
        参数 a{余下(in), 0, e.time()};
        结果 r;
        for (;; ++a.次) {
            r = (this->*(it->second))(a);
            if (r.等 != 结果::等待::再来 || !r.错误.empty()) break;
            co_await eng::nextFrame();
        }
        if (!r.错误.empty()) {
            bad(r.错误);
            continue;
        }
        if (r.等 == 结果::等待::结束) break;
        if (r.等 == 结果::等待::下一帧) co_await eng::nextFrame();
        if (r.等 == 结果::等待::秒数) co_await eng::waitSeconds(r.秒);
    }
    完成_ = true;
}

// click PATH: waits (frame by frame, up to 点击等待秒数 of game time) for a shown button, clicks
// it; the click is handled at the start of the next frame. Whether the button is interactable is
// the game's business (a click on one that is not does nothing, as for a user).
脚本执行::结果 脚本执行::点击按钮(const 参数& a) {
    std::string why;
    auto path = eng::ObjectPath::parse(a.文本, &why);
    if (!path) return 结果::出错("bad button path \"" + a.文本 + "\": " + why);
    auto& e = engine();
    eng::GameObject* b = 找按钮(*path);
    if (!b && e.time() - a.起 < 点击等待秒数) return 结果::然后(结果::等待::再来);
    if (!b || !eng::queueClick(e, *b))
        return 结果::出错("no shown button matches \"" + a.文本 + "\" after waiting " +
                          std::to_string(static_cast<int>(点击等待秒数)) + " s");
    return 结果::然后(结果::等待::下一帧);
}

// click-at X Y: a click at canvas pixel (X, Y) from the top left.
脚本执行::结果 脚本执行::点击位置(const 参数& a) {
    std::istringstream in(a.文本);
    float x = 0, y = 0;
    if (!(in >> x >> y)) return 结果::出错("click-at needs X Y");
    eng::queueClickAt(engine(), {x, 1080 - y});
    return 结果::然后(结果::等待::下一帧);
}

// key NAME: the press is seen in the next frame and the release in the one after, as two
// separate events, the way a user's key arrives.
脚本执行::结果 脚本执行::按键(const 参数& a) {
    auto code = eng::keyNamed(a.文本);
    if (!code) return 结果::出错("no key named \"" + a.文本 + "\"");
    auto& e = engine();
    const bool 按下 = a.次 == 0;
    if (!e.platform().sendKey(e, code->code, code->scancode, 按下))
        return 结果::出错(按下 ? "the key press could not be sent"
                               : "the key release could not be sent");
    return 结果::然后(按下 ? 结果::等待::再来 : 结果::等待::下一帧);
}

脚本执行::结果 脚本执行::等待(const 参数& a) {
    std::istringstream in(a.文本);
    double s = 0;
    if (!(in >> s) || s < 0) return 结果::出错("wait needs a number of seconds");
    return 结果::然后(结果::等待::秒数, s);
}

// screenshot F: the next frame first, so the frame with the last change is laid out.
脚本执行::结果 脚本执行::截图(const 参数& a) {
    if (a.文本.empty()) return 结果::出错("screenshot needs a file name");
    if (a.次 == 0) return 结果::然后(结果::等待::再来);
    if (!截图_ || !截图_(a.文本)) return 结果::出错("cannot save a screenshot to " + a.文本);
    engine().log().info("screenshot saved to " + a.文本);
    return {};
}

脚本执行::结果 脚本执行::导出(const 参数& a) {
    if (a.文本.empty()) return 结果::出错("dump needs a file name");
    auto& e = engine();
    auto json = eng::dumpScene(e.world(), e.time(), 墙钟());
    auto text = json.dump(1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
    if (auto r = eng::writeFileAtomic(a.文本, text); !r.ok)
        return 结果::出错("cannot write the dump to " + a.文本 + ": " + r.error);
    e.log().info("dump written to " + a.文本);
    return {};
}

脚本执行::结果 脚本执行::退出(const 参数&) {
    engine().platform().quit();
    return 结果::然后(结果::等待::结束);
}
