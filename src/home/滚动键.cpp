// The keys that move a list (see 滚动键.h).
#include "home/滚动键.h"

#include <algorithm>
#include <array>
#include <utility>

#include "engine/platform/key_names.h"
#include "engine/platform/keyboard.h"

std::optional<滚动键> 按下的滚动键(const eng::Keyboard& 键盘) {
    static const std::array<std::pair<const char*, 滚动键>, 6> 键名{{{"Up", 滚动键::上一行},
                                                                     {"Down", 滚动键::下一行},
                                                                     {"PageUp", 滚动键::上一页},
                                                                     {"PageDown", 滚动键::下一页},
                                                                     {"Home", 滚动键::到顶},
                                                                     {"End", 滚动键::到底}}};
    for (auto& [名, 键] : 键名)
        if (auto code = eng::keyFromName(名); code && 键盘.wentDown(*code)) return 键;
    return std::nullopt;
}

float 滚到(滚动键 键, float 已滚, float 步长, float 视高, float 范围) {
    // A page keeps one row of the old view in sight, so the reader does not lose the place.
    float 页 = std::max(步长, 视高 - 步长);
    switch (键) {
        case 滚动键::上一行:
            return 已滚 - 步长;
        case 滚动键::下一行:
            return 已滚 + 步长;
        case 滚动键::上一页:
            return 已滚 - 页;
        case 滚动键::下一页:
            return 已滚 + 页;
        case 滚动键::到顶:
            return 0;
        case 滚动键::到底:
            return 范围;
    }
    return 已滚;
}
