// The game's random draws, all from the engine's one generator (seeded by --seed). Which bounds
// are included, in one place:
//   整数(a, b)        a to b, both included                 (随机数 on ints, 切割属性)
//   小数(a, b)        a to b, both included                 (随机数 on floats)
//   半开整数(a, b)    a to b - 1: the upper bound excluded  (随机数 on "a-b", the name tables)
//   命中(v, a, b)     r = 整数(a, b), true when r < v
//   命中(v, a, b)     r = 小数(a, b), true when r <= v      (the float form)
#pragma once

#include <string>
#include <utility>

namespace 随机 {

int 整数(int 最小值, int 最大值);
float 小数(float 最小值, float 最大值);
int 半开整数(int 最小值, int 上界);
bool 命中(int v, int 最小值, int 最大值);
bool 命中(float v, float 最小值, float 最大值);

// Splits "a-b" at every '-' and reads the first two pieces as decimal integers (0 if absent or
// unreadable, so a malformed range never throws).
std::pair<int, int> 读区间(const std::string& s);

}  // namespace 随机
