// Runs the game: takes the data folder, builds the engine on the backend it is given, loads the
// start scene "开始", runs the optional script and the frame loop, and writes the sound capture
// at the end.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/audio/mixer.h"
#include "engine/loop/clock.h"
#include "engine/platform/platform.h"
#include "engine/storage/folder_lock.h"
#include "program/命令行.h"

namespace eng {
class Engine;
}

struct 程序后端 {
    std::unique_ptr<eng::Platform> 平台;
    std::unique_ptr<eng::Clock> 时钟;
    std::unique_ptr<eng::Mixer> 混音器;  // may be null: no sound
    bool 无窗口 = true;
    // Called once the engine exists, to attach renderers that need it.
    std::function<void(eng::Engine&)> 接上;
    // Saves a screenshot of what the game shows now.
    std::function<bool(eng::Engine&, const std::string&)> 截图;
    // Shows a message box (title, text) that the player closes; unset when there is no window.
    std::function<void(const std::string&, const std::string&)> 报错框;
};

// The data folder taken for this run, held for as long as this lives (one copy per folder).
struct 数据文件夹占用 {
    std::optional<eng::FolderLock> 锁;  // none when the folder cannot be made
    std::string 拒绝;  // non-empty: another copy holds the folder; the line that says so
    // The line's source text (a catalogue text: {0} the folder, {1} the other copy's process).
    const char* 格式 = "";
    std::string 文件夹;
    long 进程 = 0;
};

// Takes `文件夹` for this run, before anything else opens (a window, a sound device, its files).
// Once held, the temporaries that killed writes left there are removed, with one line saying so.
数据文件夹占用 占用数据文件夹(const std::filesystem::path& 文件夹);
// After the data folder vanished and a write made it again (`文件夹`, see eng::onFolderRecreated):
// takes its lock there again, so that a second copy is still refused; one line says so, or why
// it could not. Nothing for another folder.
void 再占用数据文件夹(数据文件夹占用& 占用, const std::filesystem::path& 文件夹);

// Returns the process exit code.
int 运行程序(const 命令行选项& 选项, 程序后端 后端, const std::string& 默认资源目录);
