// How far the player has come in each exercise: the highest level open, kept in the preferences
// ("练习关卡_音程", ...; 1 to 10, level 1 open from the start). Passing a level opens the next.
#pragma once

#include <string>

#include "services/练习题.h"

namespace 练习进度 {

std::string 偏好键(练习种类 种类);
int 最高关卡(练习种类 种类);
// Level `关卡` passed: the next one opens (the highest stays at 10); never lowers what is open.
void 通过(练习种类 种类, int 关卡);

}  // namespace 练习进度
