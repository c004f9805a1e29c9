// The player's language (see 语言.h).
#include "services/语言.h"

#include <algorithm>

#include "engine/text/language.h"
#include "services/偏好.h"

std::string tr(std::string_view 原文) {
    if (!eng::Engine::exists()) return std::string(原文);
    return eng::Engine::current().translator().tr(原文);
}

std::string trn(std::string_view 单数, std::string_view 复数, long 数) {
    auto n = static_cast<unsigned long>(数 < 0 ? -数 : 数);
    if (!eng::Engine::exists()) return std::string(数 == 1 ? 单数 : 复数);
    return eng::Engine::current().translator().trn(单数, 复数, n);
}

std::vector<std::string> 可选语言() {
    std::vector<std::string> out{"zh"};
    for (auto& l : eng::catalogLanguages(eng::Engine::current().assets().roots(), k语言目录名))
        if (l != "zh") out.push_back(l);
    return out;
}

std::string 语言名称(const std::string& 语言) {
    if (语言 == "zh") return "中文";
    if (语言 == "en") return "English";
    return 语言;
}

std::string 偏好语言() {
    return 偏好().getString(k语言偏好);
}

namespace {
// The system's languages in order of preference, up to the first Chinese one: the source texts
// are Chinese, so a list like "zh_CN:en" keeps them rather than going on to English. In a
// browser these are the browser's languages (navigator.languages, handed over by the page as
// LANGUAGE).
std::vector<std::string> 系统语言列表() {
    auto 列表 = eng::languagesFromEnvironment();
    auto 中文 = std::find_if(列表.begin(), 列表.end(), [](const std::string& l) {
        auto 候选 = eng::localeCandidates(l);
        return std::find(候选.begin(), 候选.end(), "zh") != 候选.end();
    });
    列表.erase(中文, 列表.end());
    return 列表;
}

std::string 切换(const std::string& 语言) {
    auto& e = eng::Engine::current();
    if (语言 == "zh") return e.useLanguage({}, k语言目录名);
    if (!语言.empty()) return e.useLanguage({语言}, k语言目录名);
    return e.useLanguage(系统语言列表(), k语言目录名);
}
}  // namespace

std::string 设置语言(const std::string& 语言) {
    偏好().setString(k语言偏好, 语言);
    return 切换(语言);
}

std::string 选用语言() {
    return 切换(偏好语言());
}

eng::Translator 系统语言(const std::string& 资源目录) {
    if (资源目录.empty()) return {};
    return eng::Translator::choose({资源目录}, k语言目录名, 系统语言列表());
}
