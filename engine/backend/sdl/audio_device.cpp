// SDL audio output (see audio_device.h).
#include "engine/backend/sdl/audio_device.h"

#include "engine/backend/sdl/sdl_sound_device.h"

namespace eng {

SdlAudioDevice::SdlAudioDevice(Reporter report)
    : DeviceMixer(&openSdlSoundDevice, std::move(report)) {}

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::open(std::string* error) {
    std::unique_ptr<SdlAudioDevice> dev(new SdlAudioDevice(nullptr));
    if (!dev->hasDevice()) {
        if (error) *error = dev->openError();
        return nullptr;
    }
    return dev;
}

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::keep(Reporter report) {
    return std::unique_ptr<SdlAudioDevice>(new SdlAudioDevice(std::move(report)));
}

}  // namespace eng
