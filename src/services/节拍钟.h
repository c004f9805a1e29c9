// A beat clock for timed sequences: beat i falls at 起点 + i x 间隔 on the engine clock, and a
// routine waits for a beat by its number, so a late frame never shifts the beats after it.
#pragma once

#include "engine/loop/engine.h"
#include "engine/loop/routine.h"

struct 节拍钟 {
    double 起点 = 0;  // engine time of beat 0
    double 间隔 = 1;  // seconds from one beat to the next

    // A clock whose beat 0 is now: the running routine's due time, or the frame time outside one.
    static 节拍钟 从现在(double 间隔) { return {eng::Engine::current().audioTime(), 间隔}; }

    double 拍(int i) const { return 起点 + i * 间隔; }
    // For a routine: waits until beat i (at once, in the next frame, if it is already due).
    eng::WaitSeconds 等到(int i) const {
        return eng::waitSeconds(拍(i) - eng::Engine::current().audioTime());
    }
};
