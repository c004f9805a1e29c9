// The exercises' parts shared between their source files (not for the screens).
#pragma once

#include "services/练习题.h"

namespace 练习 {

关卡内容 音级关卡(int 关);
关卡内容 听写关卡(int 关);
题目 音级题(int 关, const 抽数& 抽);
题目 听写题(int 关, const 抽数& 抽);

// The spellings of an answer's notes (练习题_拼写.cpp). An interval of 度 semitones from 参考
// to 参考 + 度 (downwards when 度 < 0), with 参考 on step 参考级 when that needs no double
// accidental; a chord of quality 质 in inversion 转 on 低, lowest first; scale 阶 on 主音 going
// up, its tonic on step 主音级 when that needs no double accidental; a note in the major key on
// 主音 by its degree.
std::vector<记谱::拼法> 音程拼写(int 参考, int 度, int 参考级 = -1);
std::vector<记谱::拼法> 和弦拼写(int 低, int 质, int 转);
std::vector<记谱::拼法> 音阶拼写(int 主音, int 阶, int 主音级 = -1);
记谱::拼法 调内拼写(int 主音, int 音);

}  // namespace 练习
