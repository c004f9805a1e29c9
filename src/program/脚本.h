// Runs a script of user actions against the running game, one command a line:
//   click PATH      clicks a shown button through the real pointer path (a press and release at
//                   its centre, so whatever covers it takes the click), waiting up to 5 s of game
//                   time for one to be shown. PATH: the button's name, optionally after names of
//                   ancestors ("键盘/20"), "*" for any name, "#N" for the N-th in drawing order;
//                   without "#N" the topmost (last drawn) match
//   click-at X Y    clicks canvas pixel (X, Y), counted from the top left of 1920 x 1080
//   key NAME        presses and releases the key of that SDL name, one frame apart
//   wait SECONDS    lets the game run
//   screenshot F    saves the next drawn frame as a PNG
//   dump F          writes what is shown (objects, rectangles, texts, pictures, buttons) as JSON
//   quit            ends the program
// The first line runs in the first frame. Blank lines and lines starting with # are skipped; a
// bad line is logged, counted and skipped.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/loop/routine.h"
#include "engine/scene/component.h"
#include "engine/ui/object_path.h"

class 脚本执行 : public eng::Component {
  public:
    using 截图函数 = std::function<bool(const std::string& file)>;
    static constexpr double 点击等待秒数 = 5;  // game time a click waits for its button

    // Starts running `lines`; `截图` saves a screenshot (may be empty: screenshots are refused).
    void 开始(std::vector<std::string> lines, 截图函数 截图);
    bool 完成() const { return 完成_; }
    int 错误数() const { return 错误数_; }

    // The button `click PATH` means at this moment, or null.
    static eng::GameObject* 找按钮(const eng::ObjectPath& 路径);

  private:
    // What a command asks of the runner after it ran: nothing, the next frame, some seconds of
    // game time, to be called again in the next frame (a step that spans frames), or the end of
    // the script; or an error for the log.
    struct 结果 {
        enum class 等待 { 无, 下一帧, 秒数, 再来, 结束 };
        等待 等 = 等待::无;
        double 秒 = 0;
        std::string 错误;
        static 结果 然后(等待 w, double s = 0) {
            结果 r;
            r.等 = w;
            r.秒 = s;
            return r;
        }
        static 结果 出错(std::string why) {
            结果 r;
            r.错误 = std::move(why);
            return r;
        }
    };
    // A command line being run: the text after the command, the calls so far (0 on the first)
    // and the game time of the first call.
    struct 参数 {
        std::string 文本;
        int 次 = 0;
        double 起 = 0;
    };
    using 命令 = 结果 (脚本执行::*)(const 参数&);
    static const std::vector<std::pair<std::string, 命令>>& 命令表();

    结果 点击按钮(const 参数& a);
    结果 点击位置(const 参数& a);
    结果 按键(const 参数& a);
    结果 等待(const 参数& a);
    结果 截图(const 参数& a);
    结果 导出(const 参数& a);
    结果 退出(const 参数& a);

    eng::Routine 执行();
    std::vector<std::string> 行_;
    截图函数 截图_;
    bool 完成_ = false;
    int 错误数_ = 0;
};
