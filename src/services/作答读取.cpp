// The answer log's reader for the screens (see 作答读取.h).
#include "services/作答读取.h"

#include <filesystem>
#include <string>

#include "engine/loop/engine.h"
#include "services/作答库.h"
#include "services/作答记录.h"

namespace {
// A missing log is simply empty; anything else is said once per reading, as are rows left out
// as impossible.
void 说读作答库(const std::string& 路径, const 作答库& 库, const 作答库::结果& 查, bool 缺) {
    auto& 日志 = eng::Engine::current().log();
    if (!查 && !缺) 日志.error("the answer log " + 路径 + " cannot be read: " + 作答库::说明(查));
    if (库.不可信行() > 0)
        日志.warning("the answer log " + 路径 + " has " + std::to_string(库.不可信行()) +
                     " rows the game cannot have written; they are left out of the figures");
}
}  // namespace

作答读数 读作答(统计范围 r, bool 连复习表) {
    作答读数 出;
    auto& 记录 = 作答记录::单例();
    // What was just answered is in the log before it is read (the writer is quick).
    记录.等写完(0.5);
    const std::string 文件夹 = eng::Engine::current().dataFolder().pathText();
    if (文件夹.empty()) return 出;
    const std::string 路径 = 作答库::路径于(文件夹).string();
    作答库 库;
    auto 查 = 库.打开(路径, true);
    if (查) 查 = 库.统计(范围起始日(r, 记录.现在毫秒()), 出.统计);
    if (查 && 连复习表) 查 = 库.复习表(测试种类::音感, 出.音感表);
    if (查 && 连复习表) 查 = 库.复习表(测试种类::节奏感, 出.节奏表);
    std::error_code ec;
    const bool 缺 =
        std::filesystem::symlink_status(路径, ec).type() == std::filesystem::file_type::not_found;
    说读作答库(路径, 库, 查, 缺);
    出.态 = 缺 ? 作答读数::状态::无记录 : 查 ? 作答读数::状态::已读 : 作答读数::状态::读不了;
    return 出;
}
