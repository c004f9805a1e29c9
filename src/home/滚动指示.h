// Where in a long list the view is: the scroll bar thumb's size and place, and the line
// "第 1–6 条，共 10000 条".
#pragma once

#include <string>

#include "ui/行窗口.h"

struct 滑块位置 {
    float 上 = 0;  // the thumb's top, as a fraction of the track from its top
    float 长 = 1;  // the thumb's length, as a fraction of the track
};

// The thumb of a view `视高` tall on a list `总高` tall scrolled `已滚` down; never shorter than
// `最短` of the track, and at the bottom of the track when the list's end is in view.
滑块位置 算滑块(float 已滚, float 视高, float 总高, float 最短);

// "第 {首+1}–{尾+1} 条，共 {共} 条"; "共 0 条" for an empty list.
std::string 位置文本(行范围 看见, int 共);
