// The audio players: one looping music source and one source per named sound effect, so effects
// overlap freely; volumes kept in the preferences ("音乐", "音效", and "主音量" over both, set on
// the settings screen); finished named effects removed by a frame callback. A screen's preloaded
// clips play straight on the audio output as voices of their own, with no source or object per
// sound.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/callback.h"
#include "engine/scene/audio_source.h"
#include "engine/scene/game_object.h"
#include "frame/普通单例.h"

class 音效 : public 普通单例<音效> {
  public:
    eng::Ref<eng::AudioSource> 播放器;
    eng::Ref<eng::GameObject> 播放器2;  // 播放器2: the object carrying the effect sources
    std::vector<eng::Ref<eng::AudioSource>> 音效列表;
    float 音乐音量 = 1;
    float 音效音量 = 1;
    float 主音量 = 1;

    void 初始化();
    void 设置音量(float v);
    void 设置音效(float f);
    // The master volume (0 to 1): heard at once on every sound playing and on every one after.
    void 设置主音量(float v);
    void 播放背景音乐(const std::string& 名称);
    void 暂停背景音乐();
    void 停止背景音乐();
    void 播放音效(const std::string& 名称, bool 循环,
                  const eng::Callback<eng::AudioSource*>& 事件 = {});
    void 停止音效(eng::AudioSource* au);
    // Plays a clip already loaded once at the sound-effect volume, within this call: in a
    // routine at its due time, otherwise at once. Its voice (0 without a clip or an output)
    // ends by itself; the mixer releases it.
    eng::VoiceId 播放短音(std::shared_ptr<const eng::AudioClip> clip);
    // The one-shots of 播放短音 still sounding.
    size_t 响着的短音();

  private:
    friend class 普通单例<音效>;
    音效();
    void 帧回调();
    void 建音乐播放器();
    void 忘掉停了的短音();

    // Voices of 播放短音 that may still sound (for volume changes); the ended ones are dropped
    // whenever another starts or the volume changes, never by polling.
    std::vector<eng::VoiceId> 短音_;
};
