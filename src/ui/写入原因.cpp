// A failed write's reason for a player (see 写入原因.h).
#include "ui/写入原因.h"

#include <cerrno>
#include <cstring>
#include <string_view>

#include "services/语言.h"

namespace {

struct 一条 {
    int 错误号;
    const char* 原因;
    const char* 建议;
};

// The reasons are made by the engine's writes in this process, with the system's text of the
// error at their end (strerror), so the same text tells which error it was.
constexpr 一条 k原因表[] = {
    {ENOTDIR, N_("数据文件夹的路径上有一个文件挡着"),
     N_("把那个文件移开，或用 --data-dir 另选数据文件夹")},
    {EACCES, N_("没有写入数据文件夹的权限"), N_("检查数据文件夹的权限")},
    {EPERM, N_("没有写入数据文件夹的权限"), N_("检查数据文件夹的权限")},
    {EROFS, N_("数据文件夹在只读的磁盘上"), N_("换一个可以写入的数据文件夹")},
    {ENOSPC, N_("磁盘已满"), N_("腾出一些磁盘空间")},
    {EDQUOT, N_("磁盘配额已用完"), N_("腾出一些空间，或请管理员提高配额")},
    {EIO, N_("磁盘读写出错"), N_("检查磁盘，或换一个数据文件夹")},
    {ENAMETOOLONG, N_("数据文件夹的路径太长"), N_("用 --data-dir 选一个路径短些的文件夹")},
    {ELOOP, N_("数据文件夹的路径上有绕圈的符号链接"), N_("检查路径上的符号链接")},
    {EFBIG, N_("文件超出了允许的大小"), N_("检查文件大小的限制（ulimit -f）")},
    {ENOENT, N_("数据文件夹不见了"), N_("检查数据文件夹是否还在")},
    {EMFILE, N_("打开的文件太多"), N_("关掉一些程序再试")},
    {ENFILE, N_("打开的文件太多"), N_("关掉一些程序再试")},
    {EISDIR, N_("存档的位置上是一个文件夹"), N_("把它移开")},
};

bool 结尾是(std::string_view s, std::string_view 尾) {
    return !尾.empty() && s.size() >= 尾.size() && s.substr(s.size() - 尾.size()) == 尾;
}

}  // namespace

写入原因 读懂写入原因(const std::string& 系统原因) {
    // The engine's own words for a folder that is a file, and for a save file's place taken by
    // something that is not a file (a folder, a device, a pipe).
    if (结尾是(系统原因, "it is a file, not a folder"))
        return {tr("数据文件夹的位置上是一个文件"), tr(k原因表[0].建议)};
    if (结尾是(系统原因, "it is not replaced"))
        return {tr("存档的位置上不是普通文件（文件夹、设备或管道）"), tr("把它移开")};
    for (const 一条& e : k原因表)
        if (结尾是(系统原因, std::strerror(e.错误号))) return {tr(e.原因), tr(e.建议)};
    auto at = 系统原因.rfind(": ");
    return {trf("写入出错（{0}）", at == std::string::npos ? 系统原因 : 系统原因.substr(at + 2)),
            tr("检查数据文件夹")};
}
