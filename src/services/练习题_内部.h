// The exercises' parts shared between their source files (not for the screens).
#pragma once

#include "services/练习题.h"

namespace 练习 {

关卡内容 音级关卡(int 关);
关卡内容 听写关卡(int 关);
题目 音级题(int 关, const 抽数& 抽);
题目 听写题(int 关, const 抽数& 抽);

}  // namespace 练习
