// 方法's data-file readers: the text asset at the path, read by the comma-table and XML readers
// of 数据读取. A missing asset reads as nothing (the asset store names it in the log).
#include "engine/assets/asset_types.h"
#include "services/方法.h"
#include "toolkit/数据读取.h"

namespace {

std::shared_ptr<const eng::TextAsset> 文本资源(const std::string& 路径) {
    return eng::Engine::current().assets().load<eng::TextAsset>(路径);
}

}  // namespace

std::vector<std::vector<std::string>> 方法::读取csv(const std::string& path) {
    auto t = 文本资源(path);
    if (!t) return {};
    return 读取csv文本(t->text, &eng::Engine::current().log());
}

void 方法::读取xml(const std::string& p, const eng::Callback<pugi::xml_node>& 事件) {
    auto t = 文本资源(p);
    if (!t) return;
    读取xml文本(t->text, 事件, &eng::Engine::current().log());
}
