// Audio source component (see audio_source.h).
#include "engine/scene/audio_source.h"

#include "engine/scene/world.h"

namespace eng {

// Plays one clip at a time through the host's audio system, keeping the current voice's id, where
// 0 means none. Without an output, calls leave that voice alone, except that stop() forgets it.
AudioSystem* AudioSource::output() const {
    return host().audio();
}

void AudioSource::setVolume(float v) {
    // Kept even without a voice, since the next play() passes it on.
    volume_ = v;
    if (auto* a = output(); a && voice_) a->setVolume(voice_, v);
}

void AudioSource::setLoop(bool l) {
    loop_ = l;
    if (auto* a = output(); a && voice_) a->setLoop(voice_, l);
}

void AudioSource::play() {
    auto* a = output();
    if (!a) return;
    if (voice_) a->stop(voice_);
    // Cleared before the clip check, so play() without a clip leaves no stale id behind.
    voice_ = 0;
    if (!clip) return;
    const WorldHost& h = host();
    voice_ = a->play(clip, volume_, loop_, h.audioTime(), h.audioPlacement());
}

void AudioSource::pause() {
    if (auto* a = output(); a && voice_) a->pause(voice_);
}

void AudioSource::unPause() {
    if (auto* a = output(); a && voice_) a->resume(voice_);
}

void AudioSource::stop() {
    if (auto* a = output(); a && voice_) a->stop(voice_);
    voice_ = 0;
}

bool AudioSource::isPlaying() const {
    auto* a = output();
    return a && voice_ && a->isPlaying(voice_);
}

}  // namespace eng
