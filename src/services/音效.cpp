// The audio players (see 音效.h).
#include "services/音效.h"

#include "engine/loop/engine.h"
#include "frame/mono.h"
#include "services/偏好.h"
#include "toolkit/加载资源.h"

namespace {
// Plays music through one source, named effects through a source each, and ready clips as bare
// voices of the audio output. Named sounds load through 加载资源 and start in its callback, while 播放短音
// starts its clip within the call. The volume setters store a value, read it back and apply it,
// times 主音量, to what is sounding. 帧回调 clears away stopped effect sources; ended voices are dropped
// when 短音_ is next used.
eng::World& 场景() {
    return eng::Engine::current().world();
}
}  // namespace

音效::音效() {
    monom::单例().添加更新事件(eng::Callback<>::member(this, &音效::帧回调, "音效::帧回调"));
}

void 音效::建音乐播放器() {
    auto* obj = 场景().create("音乐播放器");
    播放器 = obj->addComponent<eng::AudioSource>();
}

void 音效::初始化() {
    建音乐播放器();
    播放器2 = 场景().create("音效播放器");
    // Full volume until the player sets one; the values are kept, so the file shows them.
    主音量 = 偏好().getFloat("主音量", 1.0f);
    // 主音量 must be read before this, since both setters multiply by it.
    设置音量(偏好().getFloat("音乐", 1.0f));
    设置音效(偏好().getFloat("音效", 1.0f));
}

// The volume kept is the one the store holds: clamped to 0..1, NaN refused.
void 音效::设置音量(float v) {
    偏好().setFloat("音乐", v);
    音乐音量 = 偏好().getFloat("音乐", 音乐音量);
    if (播放器) 播放器->setVolume(音乐音量 * 主音量);
}

void 音效::设置音效(float f) {
    偏好().setFloat("音效", f);
    音效音量 = 偏好().getFloat("音效", 音效音量);
    for (auto& s : 音效列表)
        if (s) s->setVolume(音效音量 * 主音量);
    忘掉停了的短音();
    if (eng::AudioSystem* a = eng::Engine::current().audio())
        for (eng::VoiceId v : 短音_)
            a->setVolume(v, 音效音量 * 主音量);
}

void 音效::设置主音量(float v) {
    偏好().setFloat("主音量", v);
    主音量 = 偏好().getFloat("主音量", 主音量);
    // Running both setters again with their present values pushes the new product to the sounds
    // already playing: 音乐 at 0.5 under a 主音量 of 0.5 is heard at 0.25.
    设置音量(音乐音量);
    设置音效(音效音量);
}

void 音效::播放背景音乐(const std::string& 名称) {
    if (!播放器) 建音乐播放器();
    加载资源::单例().异步加载<eng::AudioClip>(
        名称, eng::Callback<std::shared_ptr<const eng::AudioClip>>(
                  [this](std::shared_ptr<const eng::AudioClip> clip) {
                      // The player can go away during the load, so the reference is tested again
                      // when the clip arrives.
                      if (!播放器) return;
                      播放器->clip = std::move(clip);
                      // Worked out here rather than captured, so a volume changed during the load
                      // counts.
                      播放器->setVolume(音乐音量 * 主音量);
                      播放器->setLoop(true);
                      播放器->play();
                  }));
}

void 音效::暂停背景音乐() {
    if (播放器) 播放器->pause();
}

void 音效::停止背景音乐() {
    if (播放器) 播放器->stop();
}

void 音效::播放音效(const std::string& 名称, bool 循环,
                    const eng::Callback<eng::AudioSource*>& 事件) {
    if (!播放器2) 播放器2 = 场景().create("音效播放器");
    eng::Ref<eng::AudioSource> 源 = 播放器2->addComponent<eng::AudioSource>();
    加载资源::单例().异步加载<eng::AudioClip>(
        名称, eng::Callback<std::shared_ptr<const eng::AudioClip>>(
                  [this, 源, 循环, 事件](std::shared_ptr<const eng::AudioClip> clip) {
                      eng::AudioSource* s = 源.get();
                      if (!s || s->gameObject()->isDestroying()) return;  // its player went away
                      s->clip = std::move(clip);
                      s->setVolume(音效音量 * 主音量);
                      s->setLoop(循环);
                      s->play();
                      // Listed only after play(): 帧回调 destroys any listed source that is not
                      // playing, so one listed while still loading would be lost.
                      音效列表.push_back(源);
                      if (事件) 事件(s);
                  }));
}

eng::VoiceId 音效::播放短音(std::shared_ptr<const eng::AudioClip> clip) {
    eng::Engine& e = eng::Engine::current();
    eng::AudioSystem* a = e.audio();
    if (!clip || !a) return 0;
    忘掉停了的短音();
    const eng::VoiceId v =
        a->play(std::move(clip), 音效音量 * 主音量, false, e.audioTime(), e.audioPlacement());
    短音_.push_back(v);
    return v;
}

size_t 音效::响着的短音() {
    忘掉停了的短音();
    return 短音_.size();
}

void 音效::忘掉停了的短音() {
    eng::AudioSystem* a = eng::Engine::current().audio();
    // Without an audio output every voice counts as ended and the list empties.
    std::erase_if(短音_, [a](eng::VoiceId v) { return !a || !a->isPlaying(v); });
}

void 音效::停止音效(eng::AudioSource* au) {
    for (size_t i = 音效列表.size(); i-- > 0;) {
        // An entry whose source is gone yields null, so testing au as well keeps a null argument
        // from matching it.
        if (音效列表[i].get() == au && au) {
            音效列表.erase(音效列表.begin() + static_cast<std::ptrdiff_t>(i));
            au->stop();
            eng::Engine::current().world().markDestroy(au);
            return;
        }
    }
}

void 音效::帧回调() {
    // Walking from the back keeps the lower indices valid when an entry is erased.
    for (size_t i = 音效列表.size(); i-- > 0;) {
        eng::AudioSource* s = 音效列表[i].get();
        if (s && s->isPlaying()) continue;
        if (s) eng::Engine::current().world().markDestroy(s);
        音效列表.erase(音效列表.begin() + static_cast<std::ptrdiff_t>(i));
    }
    // A sound's end is seen in the frame after it, as before: frames go on while one plays.
    if (!音效列表.empty()) eng::Engine::current().requestFrameAt(eng::Engine::current().time());
}
