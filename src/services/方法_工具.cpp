// 方法's small operations: random draws and the number check (forwarded to 随机数 and 文本),
// clearing children, names, colours, rotation and time.
#include <cctype>
#include <cmath>
#include <cstring>
#include <ctime>
#include <limits>
#include <numbers>

#include "services/方法.h"
#include "toolkit/文本.h"
#include "toolkit/随机数.h"

int 方法::随机数(int 最小值, int 最大值) {
    return 随机::整数(最小值, 最大值);
}

float 方法::随机数(float 最小值, float 最大值) {
    return 随机::小数(最小值, 最大值);
}

// The upper end is left out: "3-8" gives 3 to 7.
int 方法::随机数(const std::string& 怪物战斗力) {
    auto [a, b] = 随机::读区间(怪物战斗力);
    return 随机::半开整数(a, b);
}

// Reads the same text as the string overload of 随机数 but includes the upper end, so "3-8" can give
// 8.
int 方法::切割属性(const std::string& s) {
    auto [a, b] = 随机::读区间(s);
    return 随机::整数(a, b);
}

bool 方法::命中(int v, int v1, int v2) {
    return 随机::命中(v, v1, v2);
}

bool 方法::命中(float v, float v1, float v2) {
    return 随机::命中(v, v1, v2);
}

bool 方法::判断数字(const std::string& f) {
    return 文本::是整数(f);
}

// With `v` 0 the children of `t` are destroyed; with any other value the children stay and their
// own children go. The counts are taken before the loops, so this relies on destroy() not shifting
// the child list while it is walked.
void 方法::清理(eng::GameObject* t, int v) {
    if (!t) return;
    size_t n = t->childCount();
    for (size_t i = 0; i < n; ++i) {
        eng::GameObject* c = t->child(i);
        if (v == 0) {
            c->destroy();
        } else {
            size_t m = c->childCount();
            for (size_t j = 0; j < m; ++j)
                c->child(j)->destroy();
        }
    }
}

std::string 方法::随机名字() {
    const auto& 姓 = 姓氏表();
    const auto& 名 = 名字库();
    char16_t 姓1 = 姓[static_cast<size_t>(随机::半开整数(0, 470))];
    char16_t 字1 = 名[static_cast<size_t>(随机::半开整数(0, 527))];
    char16_t 字2 = 名[static_cast<size_t>(随机::半开整数(0, 526))];
    char16_t 姓2 = 姓[static_cast<size_t>(随机::半开整数(0, 470))];
    char16_t 字3 = 名[static_cast<size_t>(随机::半开整数(0, 527))];
    // Both names' characters are already drawn by now, so a call uses the same six draws whichever
    // form it returns: three characters or two, about half the time each.
    float r = 随机::小数(0.0f, 1.0f);
    if (r <= 0.5f) return 文本::转UTF8(姓1) + 文本::转UTF8(字1) + 文本::转UTF8(字2);
    return 文本::转UTF8(姓2) + 文本::转UTF8(字3);
}

eng::Color 方法::随机颜色() {
    float r = 随机::小数(0.0f, 1.0f);
    float g = 随机::小数(0.0f, 1.0f);
    float b = 随机::小数(0.0f, 1.0f);
    return {r, g, b, 1};
}

// The "#" is added here, so `str` comes without one. Text that does not parse is logged and gives
// white.
eng::Color 方法::颜色转换(const std::string& str) {
    if (auto c = eng::parseHtmlColor("#" + str)) return *c;
    engine().log().warning("not a colour: \"" + str + "\"; using white");
    return eng::Color::white();
}

void 方法::计算旋转角度(eng::GameObject* 旋转元素, eng::Vec2 指向位置) {
    if (!旋转元素) return;
    // The turn (counter-clockwise, degrees) that takes (0, 1) onto the direction.
    float 目标 = std::atan2(-指向位置.x, 指向位置.y) * 180.0f / std::numbers::pi_v<float>;
    // The rotation set is relative to the parent, so the ancestors' turns are summed and taken
    // off: direction (1, 0) needs -90, and under parents turned by 30 in all the element gets
    // -120.
    float 上级 = 0;
    for (auto* p = 旋转元素->parent(); p; p = p->parent())
        上级 += p->rect().rotation;
    旋转元素->rect().rotation = 目标 - 上级;
}

std::string 方法::当前时间(const std::string& 时间) {
    std::time_t now = std::time(nullptr);
    std::tm t{};
    // Fills the local `t` rather than the shared buffer std::localtime uses; the time is in the
    // system's time zone.
    localtime_r(&now, &t);
    return 格式化时间(时间, t);
}

std::chrono::nanoseconds 方法::计算当前时间与参数时间的差(时刻 dt) {
    auto d = std::chrono::system_clock::now() - dt;
    // The distance is the same whether `dt` lies in the past or the future.
    if (d < d.zero()) d = -d;
    // The date-time type's resolution is 100 ns.
    auto ticks =
        std::chrono::duration_cast<std::chrono::duration<long long, std::ratio<1, 10000000>>>(d);
    // The cast to ticks cut off the remainder: 1250 ns became 12 ticks, returned as 1200 ns.
    return std::chrono::duration_cast<std::chrono::nanoseconds>(ticks);
}
