// The mixer's main-thread side: voices, time stamps and the hand-over (see mixer.h).
#include "engine/audio/mixer.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/resample.h"
#include "engine/audio/wav.h"

namespace eng {

namespace {
// Turns engine times into sample positions and passes voices and their later changes to the
// rendering side as stamped messages on a lock-free stack. Messages come back on a second stack,
// where collect() recycles them and frees voices no longer in use. A Control on the main thread
// replays the voice's clock, so questions about playing are answered without asking the audio
// thread. Offline, rendering happens on the caller's thread; with a device, pull() does it on the
// callback thread.
double steadySeconds(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double>(t.time_since_epoch()).count();
}
}  // namespace

namespace {
// Offline this is 40 ms. In real time with 512-frame buffers it is 40 + 5 + 10.67 ms, or 2672
// samples.
double lookAheadFor(Mixer::Mode mode, int deviceBuffer) {
    if (mode == Mixer::Mode::Offline) return Mixer::kLateFrame;
    return Mixer::kLateFrame + Mixer::kRealtimeMargin +
           static_cast<double>(deviceBuffer) / Mixer::kRate;
}
}  // namespace

Mixer::Mixer(Mode mode) : mode_(mode), lookAhead_(lookAheadFor(mode, kDefaultDeviceBuffer)) {}

// Only stamps made from now on use the new look-ahead; voices already placed keep their samples.
void Mixer::setDeviceBuffer(int frames) {
    lookAhead_ = lookAheadFor(mode_, frames);
}

Mixer::~Mixer() {
    // A realtime subclass has closed its device by now, so nothing else touches the voices.
    active_ = nullptr;
}

// Offline 0.5 s is sample 24000. In real time the answer depends on the clock map's present state,
// so the same time may give another sample later.
int64_t Mixer::sampleOf(double engineTime) const {
    double s = mode_ == Mode::Offline ? engineTime * kRate : clockMap_.sampleAt(engineTime);
    return std::llround(s);
}

int64_t Mixer::sampleFor(double engineTime) const {
    return sampleOf(engineTime + lookAhead_);
}

int64_t Mixer::startSample(VoiceId v) const {
    const Control* c = find(v);
    return c && !c->stopped ? c->model.anchorSample : -1;
}

int64_t Mixer::nowSample() const {
    return sampleOf(now_);
}

Mixer::Control* Mixer::find(VoiceId v) {
    auto it = controls_.find(v);
    return it == controls_.end() ? nullptr : &it->second;
}
const Mixer::Control* Mixer::find(VoiceId v) const {
    auto it = controls_.find(v);
    return it == controls_.end() ? nullptr : &it->second;
}

mix::Message* Mixer::newMessage() {
    if (freeMessages_.empty()) {
        // The pool owns the messages through pointers, so its growth does not move one the audio
        // thread holds. The free list only borrows them.
        messagePool_.push_back(std::make_unique<mix::Message>());
        return messagePool_.back().get();
    }
    mix::Message* m = freeMessages_.back();
    freeMessages_.pop_back();
    *m = mix::Message{};
    return m;
}

// Fill the message before the push, which publishes it to the other thread. A change to a voice
// that is gone or retired is dropped, as nothing there could take it.
void Mixer::send(Control& c, mix::Message::Kind kind, int64_t stamp, float value, bool flag) {
    if (!c.voice || c.retired) return;
    mix::Message* m = newMessage();
    m->kind = kind;
    m->voice = c.voice.get();
    m->stamp = stamp;
    m->value = value;
    m->flag = flag;
    ++c.outstanding;
    toAudio_.push(m);
}

VoiceId Mixer::play(std::shared_ptr<const AudioClip> clip, float volume, bool loop, double time,
                    AudioPlacement placement) {
    VoiceId id = nextId_++;
    Control& c = controls_[id];
    // An unplayable clip still gets an id. Its Control has no voice, so commands on it do nothing
    // and the next collect() erases it.
    c.stopped = true;  // until it proves playable
    if (!clip || clip->channels < 1 || clip->frames() == 0) return id;
    if (clip->sampleRate != kRate) {
        clip = resampleClip(*clip, kRate);
        if (!clip || clip->frames() == 0) return id;
    }
    c.stopped = false;
    c.clip = std::move(clip);
    const bool immediate = placement == AudioPlacement::Immediate;
    const int64_t wanted = immediate ? sampleOf(time) : sampleFor(time);
    // A start never lies before the current frame. Offline, a sequenced sound due at 1.0 s wants
    // sample 49920; asked for at 1.5 s it starts at 72000 and counts as late, being more than 48
    // samples behind.
    const int64_t start = std::max(wanted, nowSample());
    if (!immediate) {
        if (start - wanted > std::llround(kOnTime * kRate)) ++lateSounds_;
        const double at = std::max(time + lookAhead_, now_);
        // Taking the maximum keeps a sound with an earlier place from shortening the sequence
        // under way.
        lastSequenced_ = sequenced_ ? std::max(lastSequenced_, at) : at;
        sequenced_ = true;
    }
    c.model.length = static_cast<int64_t>(c.clip->frames());
    c.model.anchorSample = start;
    c.model.loop = loop;

    c.voice = std::make_unique<mix::Voice>();
    mix::Voice& v = *c.voice;
    v.id = id;
    // A bare pointer into the samples: c.clip must outlive the voice, which collect() ensures by
    // erasing a Control only once its voice is freed.
    v.data = c.clip->samples.data();
    v.channels = c.clip->channels;
    v.clock = c.model;
    v.gain = v.target = volume;
    // The note is part of the voice, so reporting its end needs no allocation. It is not counted
    // in outstanding.
    v.retiredNote.kind = mix::Message::Retired;
    v.retiredNote.voice = &v;
    // An immediate voice starts in the block that takes it (in real time the sample of the
    // frame's time is only an estimate of what is being rendered).
    send(c, mix::Message::Play, start, 0, immediate);
    return id;
}

void Mixer::setVolume(VoiceId v, float volume) {
    if (Control* c = find(v); c && !c->stopped)
        send(*c, mix::Message::Volume, sampleFor(now_), volume);
}

void Mixer::setLoop(VoiceId v, bool loop) {
    Control* c = find(v);
    if (!c || c->stopped) return;
    // One stamp serves both the model and the message, so the two clocks change at the same
    // sample. pause() and resume() do the same.
    int64_t stamp = sampleFor(now_);
    c->model.setLoop(stamp, loop);
    send(*c, mix::Message::Loop, stamp, 0, loop);
}

void Mixer::pause(VoiceId v) {
    Control* c = find(v);
    if (!c || c->stopped || c->paused) return;
    c->paused = true;
    int64_t stamp = sampleFor(now_);
    c->model.pause(stamp);
    send(*c, mix::Message::Pause, stamp);
}

void Mixer::resume(VoiceId v) {
    Control* c = find(v);
    if (!c || c->stopped || !c->paused) return;
    c->paused = false;
    int64_t stamp = sampleFor(now_);
    c->model.resume(stamp);
    send(*c, mix::Message::Resume, stamp);
}

// isPlaying() turns false at once, while the stop itself is stamped a look-ahead later. The voice
// stays allocated until the audio side retires it.
void Mixer::stop(VoiceId v) {
    Control* c = find(v);
    if (!c || c->stopped) return;
    c->stopped = true;
    send(*c, mix::Message::Stop, sampleFor(now_));
}

bool Mixer::isPlaying(VoiceId v) const {
    const Control* c = find(v);
    return c && !c->stopped && !c->paused && !c->model.ended(nowSample());
}

void Mixer::collect() {
    for (mix::Message* m = fromAudio_.takeAll(); m;) {
        mix::Message* next = m->next;
        Control* c = find(m->voice->id);
        if (m->kind == mix::Message::Retired) {
            if (c) c->retired = true;
        } else {
            if (c) --c->outstanding;
            // Only pooled messages go back on the free list; a Retired note belongs to its voice
            // and must not be reused.
            freeMessages_.push_back(m);
        }
        m = next;
    }
    int64_t now = nowSample();
    for (auto it = controls_.begin(); it != controls_.end();) {
        Control& c = it->second;
        // Both conditions are needed, because messages in flight still point at the voice. A stop
        // sent just as a voice ends by itself keeps it alive until that message returns.
        if (c.voice && c.retired && c.outstanding == 0) c.voice.reset();
        bool over = c.stopped || c.model.ended(now);
        // A voice may be rendered to its end before engine time gets there. Its Control then
        // stays, so isPlaying() remains true until the model ends.
        it = over && !c.voice ? controls_.erase(it) : std::next(it);
    }
}

void Mixer::update(double engineTime) {
    now_ = engineTime;
    updated_ = true;
    if (mode_ == Mode::Realtime) {
        clockMap_.engineFrame(engineTime, steadyNow(), !inSequence(engineTime));
    }
    if (mode_ == Mode::Offline && follow_) {
        int64_t target = std::llround(engineTime * kRate);
        // If 23200 frames are rendered, update(0.5) renders 800 more. A time that stands still or
        // goes back renders nothing.
        if (target > rendered_) {
            size_t n = static_cast<size_t>(target - rendered_);
            if (keep_) {
                size_t at = captured_.size();
                captured_.resize(at + n * kChannels);
                render(captured_.data() + at, n);
            } else {
                std::vector<float> scratch(n * kChannels);
                render(scratch.data(), n);
            }
        }
    }
    collect();
}

void Mixer::render(float* out, size_t frames) {
    renderBlock(out, frames);
    if (mode_ == Mode::Offline) collect();
}

std::vector<float> Mixer::render(size_t frames) {
    std::vector<float> out(frames * kChannels);
    render(out.data(), frames);
    return out;
}

void Mixer::followEngineTime(bool keep) {
    follow_ = true;
    keep_ = keep;
}

bool Mixer::writeCapture(const std::filesystem::path& file, double maxTail, std::string* error) {
    // Every voice rings on after the last frame: render until the last one-shot is over.
    int64_t limit = rendered_ + std::llround(maxTail * kRate);
    while (rendered_ < limit) {
        bool sounding = false;
        // Judged at the rendered sample, since engine time no longer advances here. A looping
        // voice would sound on for good, so maxTail bounds the loop.
        for (auto& [id, c] : controls_)
            if (!c.stopped && !c.paused && !c.model.ended(rendered_)) sounding = true;
        if (!sounding) break;
        size_t n = static_cast<size_t>(std::min<int64_t>(limit - rendered_, kRate / 10));
        size_t at = captured_.size();
        captured_.resize(at + n * kChannels);
        render(captured_.data() + at, n);
    }
    // What the device would have played: the mix through the master limiter.
    std::vector<float> heard = captured_;
    // Works on a copy, so captured() still gives the mix without limiting.
    PeakLimiter::limitRecording(heard);
    return writeWav(file, heard, kChannels, kRate, WavFormat::Float32, error);
}

double Mixer::steadyNow() const {
    return steadySeconds(std::chrono::steady_clock::now());
}

void Mixer::renderUnheard() {
    const int64_t target = std::llround(clockMap_.sampleAt(now_));
    if (target <= rendered_) return;
    unheard_.resize(static_cast<size_t>(kDefaultDeviceBuffer) * kChannels);
    // Fixed blocks keep the scratch buffer small however long the gap: 1200 frames go as 512, 512
    // and 176.
    for (int64_t left = target - rendered_; left > 0;) {
        const int64_t n = std::min<int64_t>(left, kDefaultDeviceBuffer);
        renderBlock(unheard_.data(), static_cast<size_t>(n));
        left -= n;
    }
    collect();
}

// The counters are read one by one while callbacks may run, so they need not all describe the same
// moment.
Mixer::Timing Mixer::timing() const {
    Timing t;
    t.lateSounds = lateSounds_ + lateOnDevice_.load(std::memory_order_relaxed);
    t.slips = clockMap_.slips();
    t.worstSlip = clockMap_.worstSlip();
    t.resyncs = clockMap_.resyncs();
    t.callbacks = callbacks_.load(std::memory_order_relaxed);
    t.lateCallbacks = lateCallbacks_.load(std::memory_order_relaxed);
    t.worstCallbackGap = worstCallbackGap_.load(std::memory_order_relaxed);
    t.underruns = underruns_;
    return t;
}

void Mixer::pull(float* out, size_t frames, std::chrono::steady_clock::time_point now) noexcept {
    const double seconds = steadySeconds(now);
    // Exchange takes the request exactly once, and acquire pairs with the release store in
    // continueTimeline().
    if (continueTimeline_.exchange(false, std::memory_order_acquire)) {
        // The first callback after a hold: no frames were rendered meanwhile, and the gap
        // since the last callback is the hold, not lateness.
        rendered_ = clockMap_.deviceResumed(rendered_, seconds);
        lastCallback_ = -1;
    }
    if (lastCallback_ >= 0) {
        const double gap = seconds - lastCallback_;
        // A plain load and store suffice because only the callback thread writes this value.
        if (gap > worstCallbackGap_.load(std::memory_order_relaxed))
            worstCallbackGap_.store(gap, std::memory_order_relaxed);
        // With 512-frame buffers, a gap above 32 ms counts as late.
        if (gap > 3.0 * static_cast<double>(frames) / kRate)
            lateCallbacks_.fetch_add(1, std::memory_order_relaxed);
    }
    lastCallback_ = seconds;
    callbacks_.fetch_add(1, std::memory_order_relaxed);
    // Comes before renderBlock() because the clock map is given the first sample of this buffer.
    clockMap_.deviceCallback(rendered_, static_cast<int64_t>(frames), seconds);
    renderBlock(out, frames);
    limiter_.process(out, frames);
}

}  // namespace eng
