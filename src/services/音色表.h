// The clips one screen plays, loaded when the screen is set up so that no sound waits for a
// load: a sound asked for by a sequence starts at its due time, one asked for by a click at once.
// The sounds it started can be stopped together (a screen left mid-playback falls silent).
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/audio/clip.h"

class 音色表 {
  public:
    // Loads each path not yet held; a path without a clip is logged once and plays nothing.
    void 载入(const std::vector<std::string>& 路径);
    // Plays the clip once at the sound-effect volume, straight on the audio output; false when
    // it was not loaded.
    bool 播放(const std::string& 路径);
    bool 有(const std::string& 路径) const;
    // Stops every sound it started that still sounds or is yet to start (with the mixer's short
    // fade, so no click is heard).
    void 停止();

  private:
    std::unordered_map<std::string, std::shared_ptr<const eng::AudioClip>> 表_;
    std::vector<eng::VoiceId> 响着_;  // started here; the ended ones dropped at each start
};
