// Where in a long list the view is (see 滚动指示.h).
#include "home/滚动指示.h"

#include <algorithm>

#include "services/语言.h"

// Turns scroll measurements into track fractions and a position line; a list that fits its view
// fills the track.
滑块位置 算滑块(float 已滚, float 视高, float 总高, float 最短) {
    if (总高 <= 视高 || 总高 <= 0) return {0, 1};
    float 长 = std::clamp(视高 / 总高, std::min(最短, 1.0f), 1.0f);
    float 比例 = std::clamp(已滚 / (总高 - 视高), 0.0f, 1.0f);
    // Scrolled 300 of 800 in a view of 200: 长 0.25, 比例 0.5, 上 0.375.
    return {比例 * (1 - 长), 长};
}

std::string 位置文本(行范围 看见, int 共) {
    if (共 <= 0 || 看见.个数() == 0)
        return trnf("共 {0} 条", "共 {0} 条", std::max(0, 共), std::max(0, 共));
    return trnf("第 {0}\u2013{1} 条，共 {2} 条", "第 {0}\u2013{1} 条，共 {2} 条", 共, 看见.首 + 1,
                看见.尾 + 1, 共);
}
