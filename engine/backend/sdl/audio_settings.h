// The sound output's settings for measuring, read from the environment: frames per buffer, and
// switches for holding an idle device, for real-time scheduling of the audio thread, and for
// which output plays.
#pragma once

namespace eng {

// Frames per buffer asked of the output: `unset`, or TINGLI_AUDIO_BUFFER (a power of two from 64
// to 8192) for measuring other sizes.
int deviceBufferFrames(int unset);
// TINGLI_AUDIO_HOLD=off: an idle device keeps playing (for measuring what holding saves).
bool audioHoldAllowed();
// TINGLI_AUDIO_REALTIME=off: the audio thread stays at the priority it was started with (what
// an ordinary desktop without a real-time service gets), for measuring that case.
bool audioRealtimeAllowed();
// Whether the game plays through its own PulseAudio client where a server answers: not with
// TINGLI_AUDIO_OUTPUT=sdl (SDL's own driver, for measuring it), nor where SDL_AUDIODRIVER names
// a driver other than SDL's PulseAudio one.
bool pulseOutputWanted();

}  // namespace eng
