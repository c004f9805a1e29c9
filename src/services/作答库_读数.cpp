// The answer log's readings for the screens (see 作答库.h): the figures of a period and the review
// schedule, row by row, each row held to what the game writes (作答库_可信.h) or left out.
#include "services/作答库.h"

#if __has_include(<sqlite3.h>)
#include <sqlite3.h>

#include <algorithm>
#include <map>

#include "services/作答库_可信.h"

using namespace 作答库可信;

作答库::结果 作答库::统计(int64_t 起始日, 弱项统计& 出, size_t 混淆条数) {
    出 = 弱项统计{};
    if (!库_) return {故障::其他, "the log is not open"};
    // A version 1 log waits for the game to make its figures (a reader never migrates); one whose
    // figures are being made shows none until they all are.
    if (const int v = 版本(); v < 2 || 有表("catch_up")) {
        出.整理中 = v >= 1;
        return {};
    }
    // All time reads the totals (day -1); a period reads its days (none of them negative). Rows
    // are read one by one and summed here, so that each is held to what the game writes.
    const bool 全部 = 起始日 < 0;
    auto 查 = [&](std::string sql, const std::function<bool(sqlite3_stmt*)>& 行) -> 结果 {
        int64_t 从 = 起始日;
        if (auto at = sql.find("day >= ?1"); at != std::string::npos) {
            if (全部) sql.replace(at, 9, "day = -1 AND ?1 < 0");
        } else if (!全部) {
            从 = 周一(起始日);  // by weeks: those the period touches
        }
        sqlite3_stmt* s = nullptr;
        int rc = sqlite3_prepare_v2(库_, sql.c_str(), -1, &s, nullptr);
        if (rc != SQLITE_OK) return 错误(rc);
        sqlite3_bind_int64(s, 1, 从);
        while ((rc = sqlite3_step(s)) == SQLITE_ROW)
            if (!行(s)) ++不可信_;
        sqlite3_finalize(s);
        return rc == SQLITE_DONE ? 结果{} : 错误(rc);
    };
    // One item's or level's counts: none below zero, missed within played, passed within answers.
    auto 项值 = [](sqlite3_stmt* s, int i) -> std::optional<项统计> {
        auto 播 = 整数(s, i, 0, k最多次数);
        auto 漏 = 播 ? 整数(s, i + 1, 0, *播) : std::nullopt;
        auto 多 = 整数(s, i + 2, 0, k最多次数);
        if (!播 || !漏 || !多) return std::nullopt;
        return 项统计{*播, *漏, *多};
    };
    auto 通过值 = [](sqlite3_stmt* s, int i) -> std::optional<通过统计> {
        auto 答 = 整数(s, i, 0, k最多次数);
        auto 过 = 答 ? 整数(s, i + 1, 0, *答) : std::nullopt;
        if (!答 || !过) return std::nullopt;
        return 通过统计{*答, *过};
    };
    结果 r = 查("SELECT day, test, item, played, missed, extra FROM day_items WHERE day >= ?1",
                [&](sqlite3_stmt* s) {
                    auto 测 = 文本列(s, 1);
                    auto i = 小整数(s, 2, -1, 64);
                    auto v = 项值(s, 3);
                    if (!日可信(s, 0) || !测 || !i || !v || !项可信(*测, *i)) return false;
                    const size_t k = static_cast<size_t>(*i);
                    if (auto x = 练习于(*测))
                        出.练习[static_cast<size_t>(*x)].项[k] += *v;
                    else if (测试于(*测) == 测试种类::音感)
                        出.琴键[k] += *v;
                    else
                        出.节拍[k] += *v;
                    return true;
                });
    auto 加通过 = [](通过统计& 到, const 通过统计& v) {
        到.作答 += v.作答;
        到.通过 += v.通过;
    };
    if (r)
        r = 查("SELECT day, test, level, answers, passed FROM day_levels WHERE day >= ?1",
               [&](sqlite3_stmt* s) {
                   auto 测 = 文本列(s, 1);
                   auto l = 小整数(s, 2, 1, k最高关卡);
                   auto v = 通过值(s, 3);
                   if (!日可信(s, 0) || !测 || !l || !v) return false;
                   const size_t k = static_cast<size_t>(*l);
                   if (auto x = 练习于(*测))
                       加通过(出.练习[static_cast<size_t>(*x)].关卡[k], *v);
                   else if (auto t = 测试于(*测))
                       加通过((*t == 测试种类::音感 ? 出.音感关卡 : 出.节奏感关卡)[k], *v);
                   else
                       return false;
                   return true;
               });
    // Confusions: two different keys (or items), and no more of them than the played one was
    // missed and the picked one picked unplayed (each pair is one of each).
    using 对键 = std::pair<int, int>;
    auto 排好 = [&](const std::map<对键, int64_t>& 和, const std::array<项统计, 26>* 琴键,
                    const std::array<项统计, 65>* 项) {
        std::vector<混淆计数> 表;
        for (const auto& [k, n] : 和) {
            const auto& 播 = 琴键 ? (*琴键)[size_t(k.first)] : (*项)[size_t(k.first)];
            const auto& 选 = 琴键 ? (*琴键)[size_t(k.second)] : (*项)[size_t(k.second)];
            if (n > 播.漏 || n > 选.多) {
                ++不可信_;
                continue;
            }
            表.push_back({k.first, k.second, n});
        }
        std::stable_sort(表.begin(), 表.end(),
                         [](const 混淆计数& a, const 混淆计数& b) { return a.次数 > b.次数; });
        if (表.size() > 混淆条数) 表.resize(混淆条数);
        return 表;
    };
    std::map<对键, int64_t> 琴键对;
    if (r)
        r = 查("SELECT day, played_key, picked_key, n FROM day_pairs WHERE day >= ?1",
               [&](sqlite3_stmt* s) {
                   auto p = 小整数(s, 1, 1, 25), q = 小整数(s, 2, 1, 25);
                   auto n = 整数(s, 3, 1, k最多次数);
                   if (!日可信(s, 0) || !p || !q || !n || *p == *q) return false;
                   琴键对[{*p, *q}] += *n;
                   return true;
               });
    if (r) 出.混淆 = 排好(琴键对, &出.琴键, nullptr);
    if (r)
        r = 查("SELECT week, test, answers, passed FROM week_levels WHERE week >= ?1 ORDER BY week",
               [&](sqlite3_stmt* s) {
                   auto w = 整数(s, 0, -k最远毫秒 / 86400000, k最远毫秒 / 86400000);
                   auto 测 = 文本列(s, 1);
                   auto v = 通过值(s, 2);
                   if (!w || !测 || !v || (!测试于(*测) && !练习于(*测))) return false;
                   auto t = 测试于(*测);
                   if (!t) return true;  // an exercise's week: the two tests' figures only
                   if (出.每周.empty() || 出.每周.back().周 != *w) 出.每周.push_back({*w, {}, {}});
                   加通过(*t == 测试种类::节奏感 ? 出.每周.back().节奏感 : 出.每周.back().音感, *v);
                   return true;
               });
    if (r && 版本() >= 3) {
        std::array<std::map<对键, int64_t>, 练习::种类数> 练习对;
        r = 查("SELECT day, test, played, picked, n FROM day_exercise_pairs WHERE day >= ?1",
               [&](sqlite3_stmt* s) {
                   auto 测 = 文本列(s, 1);
                   auto x = 测 ? 练习于(*测) : std::nullopt;
                   auto p = 小整数(s, 2, 1, 64), q = 小整数(s, 3, 1, 64);
                   auto n = 整数(s, 4, 1, k最多次数);
                   if (!日可信(s, 0) || !x || !p || !q || !n || *p == *q) return false;
                   练习对[static_cast<size_t>(*x)][{*p, *q}] += *n;
                   return true;
               });
        for (size_t x = 0; r && x < 练习对.size(); ++x)
            出.练习[x].混淆 = 排好(练习对[x], nullptr, &出.练习[x].项);
    }
    return r;
}

作答库::结果 作答库::复习表(测试种类 t, std::map<int, 复习项>& 出) {
    出.clear();
    if (!库_) return {故障::其他, "the log is not open"};
    if (版本() < 2 || 有表("catch_up")) return {};
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(库_, "SELECT item, box, due_ms FROM schedule WHERE test = ?1", -1,
                                &s, nullptr);
    if (rc != SQLITE_OK) return 错误(rc);
    sqlite3_bind_text(s, 1, 测试名(t), -1, SQLITE_STATIC);
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        auto i = 小整数(s, 0, 首项(t), 首项(t) + 项数(t) - 1);
        auto 盒 = 小整数(s, 1, 0, 复习计划::最高盒);
        auto 到期 = 整数(s, 2, -k最远毫秒, k最远毫秒 + 复习计划::一天毫秒 * 365);
        if (i && 盒 && 到期)
            出[*i] = {*盒, *到期};
        else
            ++不可信_;
    }
    sqlite3_finalize(s);
    return rc == SQLITE_DONE ? 结果{} : 错误(rc);
}

#endif
