// The game's preferences: the engine's store with the range of every key the game keeps stated,
// so a value edited by hand or written out of range is clamped before it is used.
#pragma once

#include "engine/prefs/prefs.h"

// The current engine's store, the ranges stated (stating them again changes nothing).
eng::Prefs& 偏好();
// States the ranges on a given store.
void 声明偏好范围(eng::Prefs& 存储);
