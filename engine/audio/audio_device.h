// One opened sound output as the device mixer sees it: a device whose callback thread pulls the
// mix, and that may go away (unplugged, its server restarted).
#pragma once

namespace eng {

class AudioDevice {
  public:
    // Closes the device: no callback runs once this returns.
    virtual ~AudioDevice() = default;
    // Frames the device renders per callback.
    virtual int bufferFrames() const = 0;
    // Main thread, once per frame: whether the device is gone and will not call back again.
    virtual bool lost() = 0;
};

}  // namespace eng
