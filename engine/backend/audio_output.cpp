// Choosing the program's sound output (see audio_output.h).
#include "engine/backend/audio_output.h"

#include "engine/backend/sdl/audio_device.h"
#include "engine/backend/sdl/audio_settings.h"
#ifndef __EMSCRIPTEN__
#include "engine/backend/pulse/pulse_device.h"
#endif

namespace eng {

std::unique_ptr<AudioDevice> openAudioOutput(DeviceMixer& mixer, std::string* error) {
#ifndef __EMSCRIPTEN__
    // Where no PulseAudio server answers, SDL's drivers are tried, and their reason is the one
    // given when none opens.
    if (pulseOutputWanted())
        if (auto device = openPulseAudioDevice(mixer, nullptr)) return device;
#endif
    return openSdlAudioDevice(mixer, error);
}

std::unique_ptr<DeviceMixer> openAudio(std::string* error) {
    auto mixer = std::make_unique<DeviceMixer>(&openAudioOutput, nullptr);
    if (!mixer->hasDevice()) {
        if (error) *error = mixer->openError();
        return nullptr;
    }
    return mixer;
}

std::unique_ptr<DeviceMixer> keepAudio(DeviceMixer::Reporter report) {
    return std::make_unique<DeviceMixer>(&openAudioOutput, std::move(report));
}

}  // namespace eng
