// The figures behind the plot of progress (see 进步曲线.h).
#include "home/进步曲线.h"

#include <algorithm>

#include <fmt/format.h>

#include "records/闯关.h"
#include "services/语言.h"

// Computes the points and the caption of the history plot from runs given oldest first. 精简进步
// builds a point for every run, with the running best, before it thins them by column, so dropping
// a run leaves 最高 correct on those kept. 进步概况 works on the full list of runs, not on the thinned
// points.
std::vector<进步点> 精简进步(std::span<const 闯关* const> 按开始, int 列数) {
    const size_t n = 按开始.size();
    std::vector<进步点> 全部(n);
    int 最高 = 0;
    for (size_t i = 0; i < n; ++i) {
        const 闯关& r = *按开始[i];
        最高 = std::max(最高, r.总分());
        全部[i] = {static_cast<int>(i), r.音感分数(), r.总分(), 最高};
    }
    const size_t 列 = static_cast<size_t>(std::max(1, 列数));
    if (n <= 2 * 列) return 全部;
    std::vector<进步点> out;
    out.reserve(2 * 列);
    for (size_t c = 0; c < 列; ++c) {
        // Each column ends where the next begins, so every run falls in exactly one. With 25 runs
        // and 10 columns, column 0 takes runs 0 and 1, column 1 runs 2 to 4.
        size_t 首 = c * n / 列, 尾 = (c + 1) * n / 列;  // runs 首 to 尾 - 1
        if (首 >= 尾) continue;
        size_t 低 = 首, 高 = 首;
        for (size_t i = 首 + 1; i < 尾; ++i) {
            if (全部[i].总分 < 全部[低].总分) 低 = i;
            if (全部[i].总分 > 全部[高].总分) 高 = i;
        }
        out.push_back(全部[std::min(低, 高)]);
        // When all totals in the column are equal, both indexes stay at 首 and one point is enough.
        if (低 != 高) out.push_back(全部[std::max(低, 高)]);
    }
    return out;
}

namespace {
double 平均(std::span<const 闯关* const> 段) {
    double 和 = 0;
    for (const 闯关* r : 段)
        和 += r->总分();
    return 段.empty() ? 0 : 和 / static_cast<double>(段.size());
}
}  // namespace

std::string 进步概况(std::span<const 闯关* const> 按开始) {
    const size_t n = 按开始.size();
    if (n == 0) return trnf("共 {0} 次", "共 {0} 次", 0, 0);  // the plot says there is nothing yet
    int 最高 = 0;
    for (const 闯关* r : 按开始)
        最高 = std::max(最高, r->总分());
    const long 次 = static_cast<long>(n);
    std::string out =
        trnf("共 {0} 次\u3000最高 {1} 分\u3000", "共 {0} 次\u3000最高 {1} 分\u3000", 次, n, 最高);
    const size_t 近 = std::min<size_t>(n, 10);
    double 近均 = 平均(按开始.subspan(n - 近));
    out += trnf("最近 {0} 次平均 {1:.1f} 分", "最近 {0} 次平均 {1:.1f} 分", static_cast<long>(近),
                近, 近均);
    if (n > 10) {
        const size_t 前 = std::min<size_t>(n - 10, 10);
        // With 14 runs 前 is 4: runs 0 to 3 are compared with the last ten, 4 to 13.
        double 前均 = 平均(按开始.subspan(n - 10 - 前, 前));
        out += trnf("，之前 {0} 次 {1:.1f} 分（{2:+.1f}）", "，之前 {0} 次 {1:.1f} 分（{2:+.1f}）",
                    static_cast<long>(前), 前, 前均, 近均 - 前均);
    }
    return out;
}
