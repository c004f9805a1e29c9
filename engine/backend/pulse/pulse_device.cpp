// The game's PulseAudio client (see pulse_device.h).
#include "engine/backend/pulse/pulse_device.h"

#include <pulse/pulseaudio.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "engine/backend/sdl/audio_settings.h"
#include "engine/backend/sdl/realtime_thread.h"

namespace eng {

namespace {

constexpr size_t kFrameBytes = sizeof(float) * Mixer::kChannels;
// The stream's whole latency asked for (this stream's buffer and the server's), unless
// TINGLI_AUDIO_BUFFER says: 16 ms. Beside a parallel build on a machine twice oversubscribed, a
// server asked for 512 frames ran the stream dry in each of six sequences; asked for 768, in one
// of six, and a click still sounded within 13 ms.
constexpr int kLatencyFrames = 768;
// How long an open waits for the server to answer: a server that is stopped or hung must not
// keep the game from starting (it then plays through SDL, or retries later).
constexpr auto kAnswerWithin = std::chrono::milliseconds(1500);

class PulseDevice final : public AudioDevice {
  public:
    explicit PulseDevice(Mixer& mixer) : mixer_(mixer) {}
    ~PulseDevice() override {
        // Stopped first, so no callback runs while the stream and the context go.
        if (loop_) pa_threaded_mainloop_stop(loop_);
        if (stream_) {
            pa_stream_disconnect(stream_);
            pa_stream_unref(stream_);
        }
        if (context_) {
            pa_context_disconnect(context_);
            pa_context_unref(context_);
        }
        if (loop_) pa_threaded_mainloop_free(loop_);
    }

    bool open(std::string* error);

    int bufferFrames() const override { return frames_; }
    std::string output() const override { return "PulseAudio"; }
    bool lost() override { return lost_.load(std::memory_order_acquire); }
    int underruns() const override { return underruns_.load(std::memory_order_relaxed); }
    bool hold(bool held) override {
        static const bool allowed = audioHoldAllowed();
        if (!allowed) return false;
        if (held == held_) return true;
        pa_threaded_mainloop_lock(loop_);
        pa_operation* op = pa_stream_cork(stream_, held ? 1 : 0, nullptr, nullptr);
        pa_threaded_mainloop_unlock(loop_);
        if (!op) return false;
        pa_operation_unref(op);
        held_ = held;
        return true;
    }

  private:
    // Waits, with the loop locked, until `done` says so or the answer is overdue.
    template <class Done>
    bool await(Done done) {
        const auto until = std::chrono::steady_clock::now() + kAnswerWithin;
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            pa_threaded_mainloop_unlock(loop_);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            pa_threaded_mainloop_lock(loop_);
        }
        return true;
    }
    std::string why(const char* what) const {
        return std::string(what) + ": " + pa_strerror(pa_context_errno(context_));
    }

    static void onContextState(pa_context* c, void* self) {
        const pa_context_state_t s = pa_context_get_state(c);
        if (s == PA_CONTEXT_FAILED || s == PA_CONTEXT_TERMINATED)
            static_cast<PulseDevice*>(self)->lost_.store(true, std::memory_order_release);
    }
    static void onStreamState(pa_stream* st, void* self) {
        const pa_stream_state_t s = pa_stream_get_state(st);
        if (s == PA_STREAM_FAILED || s == PA_STREAM_TERMINATED)
            static_cast<PulseDevice*>(self)->lost_.store(true, std::memory_order_release);
    }
    static void onUnderflow(pa_stream*, void* self) {
        static_cast<PulseDevice*>(self)->underruns_.fetch_add(1, std::memory_order_relaxed);
    }
    // The loop's thread: fills what the server asks for, less what is kept back (see
    // keptBack_), in as few pulls as its blocks allow.
    static void onWrite(pa_stream* st, size_t bytes, void* self) {
        auto* d = static_cast<PulseDevice*>(self);
        thread_local const bool realtime = audioRealtimeAllowed() && raiseToRealtime();
        (void)realtime;
        bytes = bytes > d->keptBack_ ? bytes - d->keptBack_ : 0;
        const auto now = std::chrono::steady_clock::now();
        while (bytes >= kFrameBytes) {
            void* data = nullptr;
            size_t n = bytes;
            if (pa_stream_begin_write(st, &data, &n) < 0 || !data || n < kFrameBytes) {
                d->spare_.resize(bytes / sizeof(float));
                data = d->spare_.data();
                n = bytes;
            }
            n -= n % kFrameBytes;
            d->mixer_.pull(static_cast<float*>(data), n / kFrameBytes, now);
            if (pa_stream_write(st, data, n, nullptr, 0, PA_SEEK_RELATIVE) < 0) return;
            bytes -= n;
        }
    }

    Mixer& mixer_;
    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    pa_stream* stream_ = nullptr;
    int frames_ = 0;
    // Bytes of the server's requests left unfilled, so that less is queued than it asks for.
    // PipeWire's server holds a request's worth of its own beyond the stream's buffer (a cycle
    // of its graph) where PulseAudio counts its sink's share within it; without this, a click
    // there would wait for both.
    size_t keptBack_ = 0;
    bool held_ = false;
    std::atomic<bool> lost_{false};
    std::atomic<int> underruns_{0};
    std::vector<float> spare_;  // where the server's own block cannot be had
};

bool PulseDevice::open(std::string* error) {
    loop_ = pa_threaded_mainloop_new();
    if (!loop_) return *error = "no PulseAudio main loop", false;
    const std::unique_ptr<pa_proplist, void (*)(pa_proplist*)> props(pa_proplist_new(),
                                                                     &pa_proplist_free);
    pa_proplist_sets(props.get(), PA_PROP_APPLICATION_NAME, "tingli");
    pa_proplist_sets(props.get(), PA_PROP_MEDIA_ROLE, "game");
    context_ =
        pa_context_new_with_proplist(pa_threaded_mainloop_get_api(loop_), "tingli", props.get());
    if (!context_) return *error = "no PulseAudio context", false;
    pa_context_set_state_callback(context_, &onContextState, this);
    // Never starts a server of its own: where none runs, SDL's drivers are tried instead.
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        return *error = why("no PulseAudio server"), false;
    if (pa_threaded_mainloop_start(loop_) < 0)
        return *error = "the PulseAudio main loop did not start", false;

    // The rest with the loop locked, so its thread sees the stream only once it is set up.
    struct Locked {
        pa_threaded_mainloop* loop;
        explicit Locked(pa_threaded_mainloop* l) : loop(l) { pa_threaded_mainloop_lock(loop); }
        ~Locked() { pa_threaded_mainloop_unlock(loop); }
    } locked(loop_);
    bool ok = await([&] {
        const pa_context_state_t s = pa_context_get_state(context_);
        return s == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(s);
    });
    if (!ok || pa_context_get_state(context_) != PA_CONTEXT_READY)
        return *error = ok ? why("no PulseAudio server") : "the PulseAudio server did not answer",
               false;
    // Which server it is (PipeWire's names itself "PulseAudio (on PipeWire …)").
    struct Answer {
        bool told = false, pipeWire = false;
    } server;
    pa_operation* info = pa_context_get_server_info(
        context_,
        [](pa_context*, const pa_server_info* i, void* a) {
            auto* s = static_cast<Answer*>(a);
            s->pipeWire = i && i->server_name && std::strstr(i->server_name, "PipeWire");
            s->told = true;
        },
        &server);
    if (info) {
        if (!await([&] { return server.told; }))
            pa_operation_cancel(info);  // no answer: taken as PulseAudio
        pa_operation_unref(info);
    }
    const pa_sample_spec spec{PA_SAMPLE_FLOAT32NE, Mixer::kRate, Mixer::kChannels};
    stream_ = pa_stream_new_with_proplist(context_, "tingli", &spec, nullptr, props.get());
    if (!stream_) return *error = why("no PulseAudio stream"), false;
    pa_stream_set_state_callback(stream_, &onStreamState, this);
    pa_stream_set_write_callback(stream_, &onWrite, this);
    pa_stream_set_underflow_callback(stream_, &onUnderflow, this);
    // No pre-buffering: after an underrun the stream plays on at once, on its clock.
    pa_buffer_attr attr{};
    attr.maxlength = static_cast<uint32_t>(-1);
    const int asked = deviceBufferFrames(kLatencyFrames);
    attr.tlength = static_cast<uint32_t>(asked * kFrameBytes);
    attr.prebuf = 0;
    attr.minreq = static_cast<uint32_t>(-1);
    attr.fragsize = static_cast<uint32_t>(-1);
    if (pa_stream_connect_playback(stream_, nullptr, &attr, PA_STREAM_ADJUST_LATENCY, nullptr,
                                   nullptr) < 0)
        return *error = why("cannot open a PulseAudio stream"), false;
    ok = await([&] {
        const pa_stream_state_t s = pa_stream_get_state(stream_);
        return s == PA_STREAM_READY || !PA_STREAM_IS_GOOD(s);
    });
    if (!ok || pa_stream_get_state(stream_) != PA_STREAM_READY)
        return *error = ok ? why("cannot open a PulseAudio stream")
                           : "the PulseAudio stream did not open",
               false;
    const pa_buffer_attr* got = pa_stream_get_buffer_attr(stream_);
    frames_ = got ? static_cast<int>(got->tlength / kFrameBytes) : asked;
    if (got && server.pipeWire && got->tlength > 2 * got->minreq) {
        keptBack_ = got->minreq;
        frames_ = static_cast<int>((got->tlength - got->minreq) / kFrameBytes);
    }
    lost_.store(false, std::memory_order_release);
    return true;
}

}  // namespace

std::unique_ptr<AudioDevice> openPulseAudioDevice(DeviceMixer& mixer, std::string* error) {
    auto device = std::make_unique<PulseDevice>(mixer);
    std::string why;
    if (!device->open(&why)) {
        if (error) *error = why;
        return nullptr;
    }
    return device;
}

}  // namespace eng
