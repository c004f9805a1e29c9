// The plot of progress drawn into a shape: each run's total as the pitch part and the rhythm
// part stacked in two colours (bars while they are wide enough, filled areas beyond), and the
// best total so far as a line over them.
#pragma once

#include <span>

#include "engine/core/math.h"

namespace eng {
class Shape;
}
class 闯关;

namespace 进步图 {

inline constexpr eng::Color 音感色{0.31f, 0.64f, 0.88f, 1};    // the pitch part
inline constexpr eng::Color 节奏感色{0.95f, 0.69f, 0.20f, 1};  // the rhythm part
inline constexpr eng::Color 最高色{0.49f, 0.85f, 0.57f, 1};    // the best so far
inline constexpr eng::Color 格线色{1, 1, 1, 0.18f};            // 0, 50 and 100 points

// Narrower bars than this (in columns of the plot) give way to areas.
inline constexpr int 最窄柱宽 = 6;

// Redraws `图` with the runs in the order started; `列数` is the plot's width in canvas units.
// With no runs it draws nothing.
void 画(eng::Shape& 图, std::span<const 闯关* const> 按开始, int 列数);

}  // namespace 进步图
