// Puts the audio callback's thread in a real-time scheduling class where the system allows it,
// so that a machine with every core busy still wakes it as soon as the sound server asks.
#pragma once

namespace eng {

// Real-time priority asked for (round-robin); below a sound server's usual one, so the server's
// own mixing still comes first.
constexpr int kAudioThreadPriority = 3;

// Raises the calling thread to real-time round-robin scheduling: directly when the process may
// (privileged, or within its real-time priority limit), else through the desktop's real-time
// service by SDL. Where neither is allowed the thread stays as it is, silently. True when the
// thread is real-time afterwards.
bool raiseToRealtime();

}  // namespace eng
