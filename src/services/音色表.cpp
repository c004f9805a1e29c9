// The screen's clips (see 音色表.h).
#include "services/音色表.h"

#include "engine/loop/engine.h"
#include "services/音效.h"
#include "toolkit/加载资源.h"

void 音色表::载入(const std::vector<std::string>& 路径) {
    for (const auto& p : 路径) {
        if (表_.count(p)) continue;
        auto clip = 加载资源::单例().加载<eng::AudioClip>(p);
        if (!clip) eng::Engine::current().log().error("no sound at \"" + p + "\"");
        // A null clip is stored too, so a later 载入 skips the path while 有 and 播放 still return
        // false for it.
        表_[p] = std::move(clip);
    }
}

bool 音色表::有(const std::string& 路径) const {
    auto it = 表_.find(路径);
    return it != 表_.end() && it->second;
}

bool 音色表::播放(const std::string& 路径) {
    auto it = 表_.find(路径);
    if (it == 表_.end() || !it->second) return false;
    eng::AudioSystem* a = eng::Engine::current().audio();
    // Without an audio system every id counts as ended, so the list empties.
    std::erase_if(响着_, [a](eng::VoiceId v) { return !a || !a->isPlaying(v); });
    if (const eng::VoiceId v = 音效::单例().播放短音(it->second)) 响着_.push_back(v);
    // True means the clip was held, even if 播放短音 returned 0 and 停止 has no voice to stop.
    return true;
}

void 音色表::停止() {
    if (eng::AudioSystem* a = eng::Engine::current().audio())
        for (eng::VoiceId v : 响着_)
            a->stop(v);
    响着_.clear();
}
