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
    eng::Routine 执行();
    std::vector<std::string> 行_;
    截图函数 截图_;
    bool 完成_ = false;
    int 错误数_ = 0;
};
