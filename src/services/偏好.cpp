// The ranges of the game's preference keys (see 偏好.h).
#include "services/偏好.h"

#include <climits>

#include "engine/loop/engine.h"

void 声明偏好范围(eng::Prefs& 存储) {
    存储.setIntRange("分辨率1", 1, 16384);  // window size in pixels
    存储.setIntRange("分辨率2", 1, 16384);
    存储.setFloatRange("音乐", 0, 1);  // volumes
    存储.setFloatRange("音效", 0, 1);
    存储.setIntRange("广告播放次数", 0, INT_MAX);
}

eng::Prefs& 偏好() {
    auto& 存储 = eng::Engine::current().prefs();
    声明偏好范围(存储);
    return 存储;
}
