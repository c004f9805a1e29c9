// The script runner (see 脚本.h).
#include "program/脚本.h"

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
        if (cmd == "click") {
            std::string text = 余下(in), why;
            auto path = eng::ObjectPath::parse(text, &why);
            if (!path) {
                bad("bad button path \"" + text + "\": " + why);
                continue;
            }
            // Shown buttons only; whether one is interactable is the game's business (a click
            // on one that is not does nothing, as for a user).
            const double 起 = e.time();
            eng::GameObject* b = nullptr;
            while (!(b = 找按钮(*path)) && e.time() - 起 < 点击等待秒数)
                co_await eng::nextFrame();
            if (!b || !eng::queueClick(e, *b)) {
                bad("no shown button matches \"" + text + "\" after waiting " +
                    std::to_string(static_cast<int>(点击等待秒数)) + " s");
                continue;
            }
            co_await eng::nextFrame();  // the click is handled at the start of the next frame
        } else if (cmd == "click-at") {
            float x = 0, y = 0;
            if (!(in >> x >> y)) {
                bad("click-at needs X Y");
                continue;
            }
            eng::queueClickAt(e, {x, 1080 - y});
            co_await eng::nextFrame();
        } else if (cmd == "key") {
            std::string name = 余下(in);
            auto code = eng::keyNamed(name);
            if (!code) {
                bad("no key named \"" + name + "\"");
                continue;
            }
            // The press is seen in the next frame and the release in the one after, as two
            // separate events, the way a user's key arrives.
            if (!e.platform().sendKey(e, code->code, code->scancode, true)) {
                bad("the key press could not be sent");
                continue;
            }
            co_await eng::nextFrame();
            if (!e.platform().sendKey(e, code->code, code->scancode, false)) {
                bad("the key release could not be sent");
                continue;
            }
            co_await eng::nextFrame();
        } else if (cmd == "wait") {
            double s = 0;
            if (!(in >> s) || s < 0) {
                bad("wait needs a number of seconds");
                continue;
            }
            co_await eng::waitSeconds(s);
        } else if (cmd == "screenshot") {
            std::string file = 余下(in);
            if (file.empty()) {
                bad("screenshot needs a file name");
                continue;
            }
            co_await eng::nextFrame();  // let the frame with the last change be laid out
            if (!截图_ || !截图_(file))
                bad("cannot save a screenshot to " + file);
            else
                e.log().info("screenshot saved to " + file);
        } else if (cmd == "dump") {
            std::string file = 余下(in);
            if (file.empty()) {
                bad("dump needs a file name");
                continue;
            }
            auto json = eng::dumpScene(e.world(), e.time(), 墙钟());
            auto text =
                json.dump(1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
            if (auto r = eng::writeFileAtomic(file, text); !r.ok)
                bad("cannot write the dump to " + file + ": " + r.error);
            else
                e.log().info("dump written to " + file);
        } else if (cmd == "quit") {
            e.platform().quit();
            break;
        } else {
            bad("unknown command \"" + cmd + "\"");
        }
    }
    完成_ = true;
}
