// The ranges of the game's preference keys (see 偏好.h).
#include "services/偏好.h"

#include <climits>

#include "engine/loop/engine.h"
#include "services/音色选择.h"

void 声明偏好范围(eng::Prefs& 存储) {
    存储.setIntRange("分辨率1", 1, 16384);  // window size in pixels
    存储.setIntRange("分辨率2", 1, 16384);
    存储.setFloatRange("音乐", 0, 1);  // volumes
    存储.setFloatRange("音效", 0, 1);
    存储.setFloatRange("主音量", 0, 1);       // the settings screen's volume, over both
    存储.setIntRange("音色", 0, 音色数 - 1);  // the pitch test's timbre (音色选择.h)
    存储.setIntRange("键位提示", 0, 1);
    存储.setIntRange("音感测试已过一关", 0, 1);  // 1: the test's line of instruction is gone
    存储.setIntRange("节奏感测试已过一关", 0, 1);
    存储.setIntRange("广告播放次数", 0, INT_MAX);
}

eng::Prefs& 偏好() {
    auto& 存储 = eng::Engine::current().prefs();
    声明偏好范围(存储);
    return 存储;
}
