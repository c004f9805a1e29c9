// One opened sound output as the device mixer sees it: a device whose callback thread pulls the
// mix, that may go away (unplugged, its server restarted), and that may be held while idle.
#pragma once

#include <string>

namespace eng {

class AudioDevice {
  public:
    // Closes the device: no callback runs once this returns.
    virtual ~AudioDevice() = default;
    // Frames the device renders per callback (at most).
    virtual int bufferFrames() const = 0;
    // What plays the sound, for the log: "PulseAudio", "SDL's pipewire driver".
    virtual std::string output() const = 0;
    // How often the server found the stream empty and played silence in its place, as far as the
    // device can tell (0 where it cannot).
    virtual int underruns() const { return 0; }
    // Main thread, once per frame: whether the device is gone and will not call back again.
    virtual bool lost() = 0;
    // Main thread: keeps the callback thread from calling back at all (`held`), so an idle
    // device costs nothing, or lets it call back again at once. False when this device cannot
    // be held; it then calls back as ever.
    virtual bool hold(bool held) {
        (void)held;
        return false;
    }
};

}  // namespace eng
