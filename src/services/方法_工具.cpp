// The utility operations of 方法: random draws, number check, clearing children, names, colours,
// rotation and time.
#include <cctype>
#include <cmath>
#include <cstring>
#include <ctime>
#include <limits>
#include <numbers>

#include "services/方法.h"

namespace {

eng::Random& 生成器() {
    return eng::Engine::current().random();
}

// Splits "a-b" at every '-' and reads the first two pieces as decimal integers (0 if absent or
// unreadable, so a malformed range never throws).
std::pair<int, int> 读区间(const std::string& s) {
    std::vector<std::string> 段;
    std::string 当前;
    for (char c : s) {
        if (c == '-') {
            段.push_back(当前);
            当前.clear();
        } else {
            当前 += c;
        }
    }
    段.push_back(当前);
    auto 读 = [&](size_t i) {
        if (i >= 段.size()) return 0;
        try {
            return std::stoi(段[i]);
        } catch (...) {
            return 0;
        }
    };
    return {读(0), 读(1)};
}

std::string 转UTF8(char16_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

}  // namespace

int 方法::随机数(int 最小值, int 最大值) {
    return 生成器().rangeInclusive(最小值, 最大值);
}

float 方法::随机数(float 最小值, float 最大值) {
    return 生成器().range(最小值, 最大值);
}

int 方法::随机数(const std::string& 怪物战斗力) {
    auto [a, b] = 读区间(怪物战斗力);
    return 生成器().range(a, b);
}

int 方法::切割属性(const std::string& s) {
    auto [a, b] = 读区间(s);
    return 随机数(a, b);
}

bool 方法::命中(int v, int v1, int v2) {
    return 随机数(v1, v2) < v;
}

bool 方法::命中(float v, float v1, float v2) {
    return 随机数(v1, v2) <= v;
}

bool 方法::判断数字(const std::string& f) {
    size_t i = 0, n = f.size();
    while (i < n && std::isspace(static_cast<unsigned char>(f[i])))
        ++i;
    while (n > i && std::isspace(static_cast<unsigned char>(f[n - 1])))
        --n;
    if (i == n) return false;
    bool negative = false;
    if (f[i] == '+' || f[i] == '-') negative = f[i++] == '-';
    if (i == n) return false;
    long long v = 0;
    for (; i < n; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(f[i]))) return false;
        v = v * 10 + (f[i] - '0');
        if (v > 2147483648LL) return false;
    }
    return negative ? v <= 2147483648LL : v <= 2147483647LL;
}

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
    char16_t 姓1 = 姓[static_cast<size_t>(生成器().range(0, 470))];
    char16_t 字1 = 名[static_cast<size_t>(生成器().range(0, 527))];
    char16_t 字2 = 名[static_cast<size_t>(生成器().range(0, 526))];
    char16_t 姓2 = 姓[static_cast<size_t>(生成器().range(0, 470))];
    char16_t 字3 = 名[static_cast<size_t>(生成器().range(0, 527))];
    float r = 生成器().range(0.0f, 1.0f);
    if (r <= 0.5f) return 转UTF8(姓1) + 转UTF8(字1) + 转UTF8(字2);
    return 转UTF8(姓2) + 转UTF8(字3);
}

eng::Color 方法::随机颜色() {
    float r = 生成器().range(0.0f, 1.0f);
    float g = 生成器().range(0.0f, 1.0f);
    float b = 生成器().range(0.0f, 1.0f);
    return {r, g, b, 1};
}

eng::Color 方法::颜色转换(const std::string& str) {
    if (auto c = eng::parseHtmlColor("#" + str)) return *c;
    engine().log().warning("not a colour: \"" + str + "\"; using white");
    return eng::Color::white();
}

void 方法::计算旋转角度(eng::GameObject* 旋转元素, eng::Vec2 指向位置) {
    if (!旋转元素) return;
    // The turn (counter-clockwise, degrees) that takes (0, 1) onto the direction.
    float 目标 = std::atan2(-指向位置.x, 指向位置.y) * 180.0f / std::numbers::pi_v<float>;
    float 上级 = 0;
    for (auto* p = 旋转元素->parent(); p; p = p->parent())
        上级 += p->rect().rotation;
    旋转元素->rect().rotation = 目标 - 上级;
}

std::string 格式化时间(const std::string& 格式, const std::tm& t) {
    struct 字段 {
        const char* 记号;
        int 值;
        int 宽;
    };
    const 字段 表[] = {{"yyyy", t.tm_year + 1900, 4}, {"MM", t.tm_mon + 1, 2}, {"dd", t.tm_mday, 2},
                       {"HH", t.tm_hour, 2},          {"mm", t.tm_min, 2},     {"ss", t.tm_sec, 2}};
    std::string out;
    for (size_t i = 0; i < 格式.size();) {
        bool 匹配 = false;
        for (auto& f : 表) {
            size_t n = std::strlen(f.记号);
            if (格式.compare(i, n, f.记号) == 0) {
                std::string v = std::to_string(f.值);
                if (static_cast<int>(v.size()) < f.宽)
                    v.insert(0, static_cast<size_t>(f.宽) - v.size(), '0');
                out += v;
                i += n;
                匹配 = true;
                break;
            }
        }
        if (!匹配) out += 格式[i++];
    }
    return out;
}

std::string 方法::当前时间(const std::string& 时间) {
    std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    return 格式化时间(时间, t);
}

std::chrono::nanoseconds 方法::计算当前时间与参数时间的差(时刻 dt) {
    auto d = std::chrono::system_clock::now() - dt;
    if (d < d.zero()) d = -d;
    // The date-time type's resolution is 100 ns.
    auto ticks =
        std::chrono::duration_cast<std::chrono::duration<long long, std::ratio<1, 10000000>>>(d);
    return std::chrono::duration_cast<std::chrono::nanoseconds>(ticks);
}
