// SDL audio output (see audio_device.h).
#include "engine/backend/sdl/audio_device.h"

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "engine/backend/sdl/audio_settings.h"
#include "engine/backend/sdl/quiet_alsa.h"
#include "engine/backend/sdl/realtime_thread.h"

namespace eng {

namespace {

// What the callback reaches: the mixer, and a count of the callbacks that have run (for closing).
struct CallbackTarget {
    Mixer* mixer = nullptr;
    std::atomic<uint64_t> calls{0};
};

// Longest wait at close for the callback to run once more; a device that calls back at all does
// so within a period (a few milliseconds, at most a PipeWire quantum of 8192 frames).
constexpr auto kCloseWait = std::chrono::milliseconds(500);

// Waits until a callback after the count `before` has run (for at most kCloseWait), unless the
// device no longer plays.
void awaitCallback(const CallbackTarget& target, uint64_t before, SDL_AudioDeviceID id) {
#ifdef __EMSCRIPTEN__
    // In the browser the page calls back, never while this runs.
    (void)target, (void)before, (void)id;
#else
    if (SDL_GetAudioDeviceStatus(id) != SDL_AUDIO_PLAYING) return;
    const auto until = std::chrono::steady_clock::now() + kCloseWait;
    while (target.calls.load(std::memory_order_acquire) == before &&
           std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
#endif
}

class SdlDevice final : public AudioDevice {
  public:
    SdlDevice(SDL_AudioDeviceID id, int frames, std::unique_ptr<CallbackTarget> target)
        : id_(id), frames_(frames), target_(std::move(target)) {
        const char* driver = SDL_GetCurrentAudioDriver();
        output_ = std::string("SDL's ") + (driver ? driver : "unknown") + " driver";
    }
    // SDL's close takes the device's lock, marks the device shut down and destroys the lock
    // without waiting for a thread it did not start: with its PipeWire driver, PipeWire's own
    // thread calls back, and one still waiting on the lock then waits for ever (and so does the
    // close, which stops that thread). A held device has that thread waiting on the lock, so it
    // is let go and closed only once the waiting callback has run; a playing one is closed just
    // after a callback, when its thread is furthest from taking the lock again.
    ~SdlDevice() override {
        const uint64_t before = target_->calls.load(std::memory_order_acquire);
        if (held_) SDL_UnlockAudioDevice(id_);
        awaitCallback(*target_, before, id_);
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
    std::unique_ptr<CallbackTarget> target_;
    bool held_ = false;
};

void callback(void* userdata, unsigned char* stream, int len) {
    // SDL only raises its audio thread's nice level, which a fully loaded machine's scheduler
    // may still keep waiting for milliseconds: long enough to run the server's stream dry.
    thread_local const bool realtime = audioRealtimeAllowed() && raiseToRealtime();
    (void)realtime;
    auto frames = static_cast<size_t>(len) / (sizeof(float) * Mixer::kChannels);
    auto* target = static_cast<CallbackTarget*>(userdata);
    target->mixer->pull(reinterpret_cast<float*>(stream), frames, std::chrono::steady_clock::now());
    target->calls.fetch_add(1, std::memory_order_release);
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
    auto target = std::make_unique<CallbackTarget>();
    target->mixer = &mixer;
    want.userdata = target.get();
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
    auto device = std::make_unique<SdlDevice>(id, have.samples, std::move(target));
    SDL_PauseAudioDevice(id, 0);
    return device;
}

}  // namespace eng
