// Runs a script of user actions against the running game, one command a line:
//   click NAME      clicks the active button of that name in the topmost panel that has one
//                   (else in any panel or overlay), through the real pointer path
//   click-at X Y    clicks canvas pixel (X, Y), counted from the top left of 1920 x 1080
//   wait SECONDS    lets the game run
//   screenshot F    saves the next drawn frame as a PNG
//   quit            ends the program
// Blank lines and lines starting with # are skipped; a bad line is logged and skipped.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/loop/routine.h"
#include "engine/scene/component.h"

class 脚本执行 : public eng::Component {
public:
    using 截图函数 = std::function<bool(const std::string& file)>;

    // Starts running `lines`; `截图` saves a screenshot (may be empty: screenshots are refused).
    void 开始(std::vector<std::string> lines, 截图函数 截图);
    bool 完成() const { return 完成_; }
    int 错误数() const { return 错误数_; }

    // The button a `click NAME` means, or null.
    static eng::GameObject* 找按钮(const std::string& 名称);

private:
    eng::Routine 执行();
    std::vector<std::string> 行_;
    截图函数 截图_;
    bool 完成_ = false;
    int 错误数_ = 0;
};
