// 存档: the save file "/cd.txt" in the data folder. A write replaces the file atomically; a file
// that cannot be read is moved aside and the app starts from the default record. Only a regular
// file is read; one the user may not read is left in place and never saved over.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/log.h"
#include "engine/storage/atomic_file.h"
#include "frame/普通单例.h"
#include "records/玩家.h"

// The one way a save file is written: `记录` encoded whole, then put in place of `文件`
// atomically. A record that cannot be encoded writes nothing and says why.
eng::WriteResult 写入存档文件(const ::玩家& 记录, const std::string& 文件);

class 存档 : public 普通单例<存档> {
    friend class 普通单例<存档>;

  public:
    // Set while a write runs; a write asked for meanwhile is skipped.
    bool 存档中 = false;

    // The record in the engine's data folder (the default one when there is no file).
    ::玩家 读取存档();
    // Writes 资源's record to the engine's data folder.
    void 保存存档();

    // The same two operations on a given folder and log; the ones above pass the engine's.
    // An empty folder means the engine keeps no files: reads give the default, writes do nothing.
    ::玩家 读取存档(const std::string& 文件夹, eng::Log& 日志);
    // False when nothing was written (skipped, no folder, or the write failed and was logged).
    bool 保存存档(const ::玩家& 记录, const std::string& 文件夹, eng::Log& 日志);

    static std::string 路径(const std::string& 文件夹) { return 文件夹 + "/cd.txt"; }

    // Told the outcome of every write that is tried: success, or failure with the reason (a
    // skipped write or one without a folder is not tried). One listener; none by default.
    using 结果监听 = std::function<void(bool 成功, const std::string& 原因)>;
    void 监听结果(结果监听 监听) { 监听者 = std::move(监听); }

    // Larger files are not read: a save of 100,000 runs is under 6 MB.
    static constexpr uint64_t 存档上限 = uint64_t{256} << 20;

  private:
    存档() = default;
    结果监听 监听者;
    // The save file the last read could not read for want of permission: writes leave it alone.
    std::string 不可覆盖;
};
