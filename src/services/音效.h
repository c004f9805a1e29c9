// The audio players: one looping music source and one source per sound effect, so effects
// overlap freely; volumes kept in the preferences ("音乐", "音效"); finished effects removed by a
// frame callback.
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

    void 初始化();
    void 设置音量(float v);
    void 设置音效(float f);
    void 播放背景音乐(const std::string& 名称);
    void 暂停背景音乐();
    void 停止背景音乐();
    void 播放音效(const std::string& 名称, bool 循环,
                  const eng::Callback<eng::AudioSource*>& 事件 = {});
    // Plays a clip already loaded on a source of its own, within this call: in a routine at its
    // due time, otherwise at once. Returns the source (null without a clip).
    eng::AudioSource* 播放音效(std::shared_ptr<const eng::AudioClip> clip, bool 循环);
    void 停止音效(eng::AudioSource* au);

  private:
    friend class 普通单例<音效>;
    音效();
    void 帧回调();
    void 建音乐播放器();
};
