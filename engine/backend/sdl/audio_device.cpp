// SDL audio output (see audio_device.h).
#include "engine/backend/sdl/audio_device.h"

#include <SDL.h>

#include <chrono>

namespace eng {

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::open(std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (error) *error = std::string("no audio: ") + SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<SdlAudioDevice> dev(new SdlAudioDevice());
    SDL_AudioSpec want{};
    want.freq = kRate;
    want.format = AUDIO_F32SYS;
    want.channels = kChannels;
    want.samples = 512;
    want.callback = &SdlAudioDevice::callback;
    want.userdata = dev.get();
    SDL_AudioSpec have{};
    // Only the buffer size may differ: SDL converts rate, format and channels for us, so the
    // callback always sees what the mixer makes.
    SDL_AudioDeviceID id =
        SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
    if (id == 0) {
        if (error) *error = std::string("cannot open the audio device: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    if (have.samples > 512) {
        // The device insists on more; reopen asking SDL to keep our size with its own buffering.
        SDL_CloseAudioDevice(id);
        id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (id == 0) {
            if (error) *error = std::string("cannot open the audio device: ") + SDL_GetError();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return nullptr;
        }
    }
    dev->device_ = id;
    dev->bufferFrames_ = have.samples;
    dev->setDeviceBuffer(have.samples);
    SDL_PauseAudioDevice(id, 0);
    return dev;
}

SdlAudioDevice::~SdlAudioDevice() {
    // Stop the callback thread before the mixer's voices go away.
    if (device_) {
        SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void SdlAudioDevice::callback(void* self, unsigned char* stream, int len) {
    auto* dev = static_cast<SdlAudioDevice*>(self);
    auto frames = static_cast<size_t>(len) / (sizeof(float) * kChannels);
    dev->pull(reinterpret_cast<float*>(stream), frames, std::chrono::steady_clock::now());
}

}  // namespace eng
