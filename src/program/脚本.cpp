// The script runner (see 脚本.h).
#include "program/脚本.h"

#include <sstream>

#include "engine/loop/engine.h"
#include "ui/UI.h"
#include "engine/ui/click.h"
#include "engine/ui/selectable.h"

namespace {

eng::GameObject* 子树中找按钮(eng::GameObject& root, const std::string& 名称) {
    eng::GameObject* found = nullptr;
    root.walk([&](eng::GameObject& o) {
        if (found || o.name() != 名称 || o.isDestroying()) return;
        auto* b = o.getComponent<eng::Button>();
        if (b && b->isActiveAndEnabled()) found = &o;
    });
    return found;
}

}  // namespace

eng::GameObject* 脚本执行::找按钮(const std::string& 名称) {
    auto& ui = UI::单例();
    // Topmost first: the pop-up layer down to the bottom one, later panels before earlier ones.
    for (int layer = 3; layer >= 0; --layer) {
        eng::GameObject* l = ui.获取层级对象(static_cast<UI层级>(layer));
        if (!l) continue;
        for (size_t i = l->childCount(); i-- > 0;)
            if (auto* b = 子树中找按钮(*l->child(i), 名称)) return b;
    }
    auto& roots = eng::Engine::current().world().roots();
    for (size_t i = roots.size(); i-- > 0;)
        if (auto* b = 子树中找按钮(*roots[i], 名称)) return b;
    return nullptr;
}

void 脚本执行::开始(std::vector<std::string> lines, 截图函数 截图) {
    行_ = std::move(lines);
    截图_ = std::move(截图);
    startRoutine(执行());
}

eng::Routine 脚本执行::执行() {
    auto& e = engine();
    for (size_t n = 0; n < 行_.size(); ++n) {
        std::istringstream in(行_[n]);
        std::string cmd;
        in >> cmd;
        if (cmd.empty() || cmd[0] == '#') continue;
        auto bad = [&](const std::string& why) {
            ++错误数_;
            e.log().error("script line " + std::to_string(n + 1) + ": " + why);
        };
        if (cmd == "click") {
            std::string name;
            std::getline(in >> std::ws, name);
            eng::GameObject* b = 找按钮(name);
            if (!b || !eng::queueClick(e, *b)) {
                bad("no active button named \"" + name + "\"");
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
        } else if (cmd == "wait") {
            double s = 0;
            if (!(in >> s) || s < 0) {
                bad("wait needs a number of seconds");
                continue;
            }
            co_await eng::waitSeconds(s);
        } else if (cmd == "screenshot") {
            std::string file;
            std::getline(in >> std::ws, file);
            if (file.empty()) {
                bad("screenshot needs a file name");
                continue;
            }
            co_await eng::nextFrame();  // let the frame with the last change be laid out
            if (!截图_ || !截图_(file))
                bad("cannot save a screenshot to " + file);
            else
                e.log().info("screenshot saved to " + file);
        } else if (cmd == "quit") {
            e.platform().quit();
            break;
        } else {
            bad("unknown command \"" + cmd + "\"");
        }
    }
    完成_ = true;
}
