// Reading and writing the save file (see 存档.h).
#include "records/存档.h"

#include <filesystem>
#include <span>

#include "engine/loop/engine.h"
#include "engine/storage/data_folder.h"
#include "engine/storage/regular_file.h"
#include "records/存档格式.h"
#include "records/资源.h"

eng::WriteResult 写入存档文件(const ::玩家& 记录, const std::string& 文件) {
    std::vector<uint8_t> 字节 = 写成字节(记录);
    if (字节.empty()) return {false, "the record cannot be written as a save file"};
    return eng::writeFileAtomic(文件, 字节);
}

::玩家 存档::读取存档() {
    if (!eng::Engine::exists()) return ::玩家();
    auto& e = eng::Engine::current();
    return 读取存档(e.dataFolder().pathText(), e.log());
}

void 存档::保存存档() {
    if (!eng::Engine::exists() || !资源::已创建() || !资源::单例().玩家) return;
    auto& e = eng::Engine::current();
    保存存档(*资源::单例().玩家, e.dataFolder().pathText(), e.log());
}

::玩家 存档::读取存档(const std::string& 文件夹, eng::Log& 日志) {
    if (文件夹.empty()) return ::玩家();
    const std::string 文件 = 路径(文件夹);
    不可覆盖.clear();
    // A data folder that cannot be used has been reported as such; no file in it can be read.
    if (!eng::DataFolder::usable(文件夹)) return ::玩家();
    auto 读到 = eng::readRegularFile(文件, 存档上限);
    using 状态 = eng::FileRead::Status;
    if (读到.status == 状态::Missing) return ::玩家();
    if (读到.status == 状态::Denied) {
        // The progress may be intact: it stays where it is and no save replaces it.
        不可覆盖 = 文件;
        日志.error("save file " + 文件 + " cannot be read (" + 读到.why +
                   "); it is left as it is and not saved over; started from the default record");
        return ::玩家();
    }

    std::string 原因 = 读到.why;
    if (读到.status == 状态::Read) {
        auto 记录 = 读存档文件(
            std::span(reinterpret_cast<const uint8_t*>(读到.bytes.data()), 读到.bytes.size()));
        if (记录) return std::move(记录.value());
        原因 = 记录.error().text();
    }
    // Keep what might be recovered: the next save would otherwise replace it. A folder, pipe,
    // device or link is moved aside by its name only; what it holds or points to is untouched.
    auto 移到 = eng::moveAside(文件, "unreadable");
    日志.error("save file " + 文件 + " is unreadable (" + 原因 + "); " +
               (移到 ? "moved it to " + 移到->string() : std::string("could not move it aside")) +
               " and started from the default record");
    return ::玩家();
}

bool 存档::保存存档(const ::玩家& 记录, const std::string& 文件夹, eng::Log& 日志) {
    if (存档中) return false;
    存档中 = true;
    struct 清除 {
        bool& 标志;
        ~清除() { 标志 = false; }
    } 守卫{存档中};
    if (文件夹.empty()) return false;
    if (!不可覆盖.empty() && 不可覆盖 == 路径(文件夹)) {
        日志.error("not saving: the save file " + 不可覆盖 +
                   " could not be read at start-up and is not replaced");
        return false;
    }
    std::string 原因;
    bool 重建 = false;
    if (!eng::folderForWrite(文件夹, 原因, 重建)) {
        原因 = "the data folder " + 文件夹 + " cannot be used: " + 原因;
        日志.error("cannot write the save file " + 路径(文件夹) + ": " + 原因);
        if (监听者) 监听者(false, 原因);
        return false;
    }
    if (重建) 日志.warning("the data folder " + 文件夹 + " had gone; it is made again");
    auto 结果 = 写入存档文件(记录, 路径(文件夹));
    if (!结果.ok) 日志.error("cannot write the save file " + 路径(文件夹) + ": " + 结果.error);
    if (监听者) 监听者(结果.ok, 结果.error);
    return 结果.ok;
}
