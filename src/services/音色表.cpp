// The screen's clips (see 音色表.h).
#include "services/音色表.h"

#include "services/音效.h"
#include "toolkit/加载资源.h"

// Holds one screen's clips by path: 载入 fills the map beforehand, and 播放 passes a held clip to 音效
// without loading anything.
void 音色表::载入(const std::vector<std::string>& 路径) {
    for (const auto& p : 路径) {
        if (表_.count(p)) continue;
        auto clip = 加载资源::单例().加载<eng::AudioClip>(p);
        if (!clip) eng::Engine::current().log().error("no sound at \"" + p + "\"");
        // Stored even when null, so a missing path is not loaded or logged again; 有 and 播放 test
        // the pointer too.
        表_[p] = std::move(clip);
    }
}

bool 音色表::有(const std::string& 路径) const {
    auto it = 表_.find(路径);
    return it != 表_.end() && it->second;
}

bool 音色表::播放(const std::string& 路径) const {
    auto it = 表_.find(路径);
    if (it == 表_.end() || !it->second) return false;
    音效::单例().播放短音(it->second);
    return true;
}
