// SDL audio output (see audio_device.h).
#include "engine/backend/sdl/audio_device.h"

#include <SDL.h>

#include <chrono>
#include <string>

#include "engine/backend/sdl/audio_settings.h"
#include "engine/backend/sdl/quiet_alsa.h"
#include "engine/backend/sdl/realtime_thread.h"

namespace eng {

namespace {

class SdlDevice final : public AudioDevice {
  public:
    SdlDevice(SDL_AudioDeviceID id, int frames) : id_(id), frames_(frames) {
        const char* driver = SDL_GetCurrentAudioDriver();
        output_ = std::string("SDL's ") + (driver ? driver : "unknown") + " driver";
    }
    ~SdlDevice() override {
        if (held_) SDL_UnlockAudioDevice(id_);  // closing waits for the thread held by it
        SDL_CloseAudioDevice(id_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    int bufferFrames() const override { return frames_; }
    std::string output() const override { return output_; }
    // SDL marks a device it found disconnected (and posts SDL_AUDIODEVICEREMOVED for it) as no
    // longer playing; asking the status needs nothing from the window's event loop.
    bool lost() override { return SDL_GetAudioDeviceStatus(id_) != SDL_AUDIO_PLAYING; }
    // Pausing an SDL 2 device only makes its thread write silence in place of calling back, as
    // often as ever; holding the device's lock keeps the thread waiting before its callback, so
    // it costs nothing until let go. In the browser the page's audio processing calls back and
    // there is no thread to keep waiting.
    bool hold(bool held) override {
#ifdef __EMSCRIPTEN__
        (void)held;
        return false;
#else
        static const bool allowed = audioHoldAllowed();
        if (!allowed) return false;
        if (held != held_) {
            if (held) {
                SDL_LockAudioDevice(id_);
            } else {
                SDL_UnlockAudioDevice(id_);
            }
            held_ = held;
        }
        return true;
#endif
    }

  private:
    SDL_AudioDeviceID id_;
    int frames_;
    std::string output_;
    bool held_ = false;
};

void callback(void* mixer, unsigned char* stream, int len) {
    // SDL only raises its audio thread's nice level, which a fully loaded machine's scheduler
    // may still keep waiting for milliseconds: long enough to run the server's stream dry.
    thread_local const bool realtime = audioRealtimeAllowed() && raiseToRealtime();
    (void)realtime;
    auto frames = static_cast<size_t>(len) / (sizeof(float) * Mixer::kChannels);
    static_cast<Mixer*>(mixer)->pull(reinterpret_cast<float*>(stream), frames,
                                     std::chrono::steady_clock::now());
}

}  // namespace

std::unique_ptr<AudioDevice> openSdlAudioDevice(DeviceMixer& mixer, std::string* error) {
    quietAlsaErrors();
    // Initialised per device: SDL picks its driver and connects to a sound server here, so a
    // server that went away and came back is found again by the next open.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (error) *error = std::string("no audio: ") + SDL_GetError();
        return nullptr;
    }
    SDL_AudioSpec want{};
    want.freq = Mixer::kRate;
    want.format = AUDIO_F32SYS;
    want.channels = Mixer::kChannels;
    const int frames = deviceBufferFrames(Mixer::kDefaultDeviceBuffer);
    want.samples = static_cast<Uint16>(frames);
    want.callback = &callback;
    want.userdata = &mixer;
    SDL_AudioSpec have{};
    // Only the buffer size may differ: SDL converts rate, format and channels for us, so the
    // callback always sees what the mixer makes.
    SDL_AudioDeviceID id =
        SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
    if (id != 0 && have.samples > frames) {
        // The device insists on more; reopen asking SDL to keep our size with its own buffering.
        SDL_CloseAudioDevice(id);
        id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    }
    if (id == 0) {
        if (error) *error = std::string("cannot open the audio device: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    auto device = std::make_unique<SdlDevice>(id, have.samples);
    SDL_PauseAudioDevice(id, 0);
    return device;
}

}  // namespace eng
