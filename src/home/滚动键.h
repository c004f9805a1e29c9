// The keys that move a list: Up and Down a row, PageUp and PageDown a view, Home and End to the
// ends. The one place that says which keys they are.
#pragma once

#include <optional>

#include "engine/platform/keyboard.h"

enum class 滚动键 { 上一行, 下一行, 上一页, 下一页, 到顶, 到底 };

// The list key a key press is (by its physical key), if any.
std::optional<滚动键> 滚动键之于(const eng::KeyEvent& 键);

// How far down (in canvas units) the key takes a list scrolled `已滚` down with rows `步长` apart
// in a view `视高` tall; not kept within the list (the scroll view does that).
float 滚到(滚动键 键, float 已滚, float 步长, float 视高, float 范围);
