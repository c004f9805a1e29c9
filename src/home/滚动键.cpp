// The keys that move a list (see 滚动键.h).
#include "home/滚动键.h"

#include <algorithm>

std::optional<滚动键> 滚动键之于(const eng::KeyEvent& 键) {
    using S = eng::Scancode;
    switch (键.scancode) {
        case S::Up:
            return 滚动键::上一行;
        case S::Down:
            return 滚动键::下一行;
        case S::PageUp:
            return 滚动键::上一页;
        case S::PageDown:
            return 滚动键::下一页;
        case S::Home:
            return 滚动键::到顶;
        case S::End:
            return 滚动键::到底;
        default:
            return std::nullopt;
    }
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
