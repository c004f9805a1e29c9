// Audio source component: plays one clip with a volume and a loop flag through the engine's
// sound output. A play requested by a routine starts at the routine's due time (plus the
// output's look-ahead), so sequences stay on their grid even when the frame that resumed the
// routine came late; any other play (a click's) starts at once.
#pragma once

#include <memory>

#include "engine/audio/audio_system.h"
#include "engine/scene/component.h"

namespace eng {

class AudioSource : public Component {
  public:
    std::shared_ptr<const AudioClip> clip;

    float volume() const { return volume_; }
    void setVolume(float v);
    bool loop() const { return loop_; }
    void setLoop(bool l);

    void play();
    void pause();
    void unPause();
    void stop();
    bool isPlaying() const;
    // The voice of the latest play() (0 before any).
    VoiceId voice() const { return voice_; }

    void onDestroy() override { stop(); }

  private:
    AudioSystem* output() const;
    float volume_ = 1;
    bool loop_ = false;
    VoiceId voice_ = 0;
};

}  // namespace eng
