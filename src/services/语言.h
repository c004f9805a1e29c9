// The player's language: every text a player sees goes through tr() and its kin, which give the
// current catalogue's translation of a Chinese source text (the source itself when there is
// none). Texts with numbers use fmt's positional fields ({0}, {1:.1f}) so a translation may
// reorder them. The language comes from the preference "语言" when it names one, else from the
// system locale (LANGUAGE, LC_ALL, LC_MESSAGES, LANG; in a browser, the browser's languages),
// read up to its first Chinese entry.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "engine/loop/engine.h"
#include "engine/text/format_fields.h"

// The catalogue's name: po/<language>.po compiles to locale/<language>/LC_MESSAGES/tingli.mo.
inline constexpr const char* k语言目录名 = "tingli";
// The preference key; "" (or absent) follows the system, "zh" keeps the source texts.
inline constexpr const char* k语言偏好 = "语言";

// Marks a text for the catalogue without translating it (for tables; translate where shown).
#define N_(text) text

std::string tr(std::string_view 原文);
// The text for a count: English "1 run" / "2 runs" (the source gives both forms; Chinese has one).
std::string trn(std::string_view 单数, std::string_view 复数, long 数);

namespace 语言细节 {
// Formats the translation; a translation that does not format with these arguments, or asks
// for too wide a field, is shown in its source form instead (a translator's slip must not stop
// the game).
template <class... A>
std::string 格式(const std::string& 译文, std::string_view 原文, const A&... a) {
    std::string 原因;
    if (!eng::formatFieldsFit(译文, &原因)) {
        eng::Engine::current().log().warning("the translation of \"" + std::string(原文) + "\" " +
                                             原因 + "; the source text is shown");
        return fmt::format(fmt::runtime(原文), a...);
    }
    try {
        return fmt::format(fmt::runtime(译文), a...);
    } catch (const fmt::format_error&) {
        eng::Engine::current().log().warning("the translation of \"" + std::string(原文) +
                                             "\" does not format: \"" + 译文 + "\"");
        return fmt::format(fmt::runtime(原文), a...);
    }
}
}  // namespace 语言细节

template <class... A>
std::string trf(std::string_view 原文, const A&... a) {
    return 语言细节::格式(tr(原文), 原文, a...);
}

template <class... A>
std::string trnf(std::string_view 单数, std::string_view 复数, long 数, const A&... a) {
    return 语言细节::格式(trn(单数, 复数, 数), 数 == 1 ? 单数 : 复数, a...);
}

// The languages a player may choose (for a settings screen): "zh" (the source texts) and every
// catalogue's language.
std::vector<std::string> 可选语言();
// A language's name in itself ("中文", "English"), as a language choice shows it; the code when
// it has none here.
std::string 语言名称(const std::string& 语言);
// The language the preference names ("" for the system's).
std::string 偏好语言();
// Sets the preference ("" follows the system) and switches to it at once; returns the
// catalogue's language now shown ("" for the source texts).
std::string 设置语言(const std::string& 语言);
// Switches to the preference's language, else the system's (at start-up).
std::string 选用语言();
// The system's language before the engine exists (--help, a message box at start), with the
// catalogues of the asset folder `资源目录`.
eng::Translator 系统语言(const std::string& 资源目录);
