// Drawing the plot of progress (see 进步图.h).
#include "home/进步图.h"

#include <vector>

#include "engine/ui/shape.h"
#include "home/进步曲线.h"
#include "records/规则.h"

namespace 进步图 {

namespace {

float 高度(int 分) {
    return static_cast<float>(分) / static_cast<float>(规则::满分);
}

// A rectangle from x0 to x1 and y0 to y1 as two triangles.
void 矩形(std::vector<eng::Vec2>& 三角, float x0, float x1, float y0, float y1) {
    三角.insert(三角.end(), {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y0}, {x1, y1}, {x0, y1}});
}

// The band between two curves over the same x, as triangles.
void 带(std::vector<eng::Vec2>& 三角, const std::vector<float>& x, const std::vector<float>& 下,
        const std::vector<float>& 上) {
    for (size_t i = 0; i + 1 < x.size(); ++i)
        三角.insert(三角.end(), {{x[i], 下[i]},
                                 {x[i + 1], 下[i + 1]},
                                 {x[i + 1], 上[i + 1]},
                                 {x[i], 下[i]},
                                 {x[i + 1], 上[i + 1]},
                                 {x[i], 上[i]}});
}

}  // namespace

void 画(eng::Shape& 图, std::span<const 闯关* const> 按开始, int 列数) {
    图.clear();
    const size_t n = 按开始.size();
    if (n == 0) return;  // the screen says there is nothing to show yet
    for (int 分 : {0, 规则::满分 / 2, 规则::满分})
        图.addLine({{0, 高度(分)}, {1, 高度(分)}}, 格线色, 2);
    std::vector<进步点> 点 = 精简进步(按开始, 列数);
    const float 槽 = 1.0f / static_cast<float>(n);  // the width each run has
    std::vector<eng::Vec2> 音感, 节奏感, 最高;
    if (static_cast<float>(列数) * 槽 >= 最窄柱宽) {
        // Bars: every run is kept (a bar per run), with a gap each side.
        for (const 进步点& p : 点) {
            float x0 = static_cast<float>(p.序号) * 槽, x1 = x0 + 槽;
            float g = 槽 * 0.15f;
            矩形(音感, x0 + g, x1 - g, 0, 高度(p.音感分));
            矩形(节奏感, x0 + g, x1 - g, 高度(p.音感分), 高度(p.总分));
            最高.insert(最高.end(), {{x0, 高度(p.最高)}, {x1, 高度(p.最高)}});
        }
    } else {
        // Areas through each kept run's middle, carried out to both edges.
        std::vector<float> x, 底, 中, 顶;
        auto 加 = [&](float at, const 进步点& p) {
            x.push_back(at);
            底.push_back(0);
            中.push_back(高度(p.音感分));
            顶.push_back(高度(p.总分));
            最高.push_back({at, 高度(p.最高)});
        };
        加(0, 点.front());
        for (const 进步点& p : 点)
            加((static_cast<float>(p.序号) + 0.5f) * 槽, p);
        加(1, 点.back());
        带(音感, x, 底, 中);
        带(节奏感, x, 中, 顶);
    }
    图.addTriangles(std::move(音感), 音感色);
    图.addTriangles(std::move(节奏感), 节奏感色);
    图.addLine(std::move(最高), 最高色, 4);
}

}  // namespace 进步图
