// The mixer's audio-thread side: takes the hand-over, applies each change at its sample and sums
// the voices into the output block (see mixer.h). Nothing here allocates or locks.
#include <algorithm>
#include <cstring>

#include "engine/audio/mixer.h"

namespace eng {

namespace {

using mix::Message;
using mix::Voice;

// Adds clip frames [pos, pos + n) to dst (stereo) with the voice's gain, ramping if one is due.
void mixRun(Voice& v, float* dst, int64_t pos, int64_t n) {
    const int ch = v.channels;
    const float* src = v.data + pos * ch;
    int64_t i = 0;
    for (; i < n && v.rampLeft > 0; ++i, --v.rampLeft) {
        v.gain += v.step;
        float l = src[i * ch], r = ch > 1 ? src[i * ch + 1] : l;
        dst[2 * i] += v.gain * l;
        dst[2 * i + 1] += v.gain * r;
        if (v.rampLeft == 1) v.gain = v.target;
    }
    const float g = v.gain;
    if (ch == 1) {
        for (; i < n; ++i) {
            float s = g * src[i];
            dst[2 * i] += s;
            dst[2 * i + 1] += s;
        }
    } else {
        for (; i < n; ++i) {
            dst[2 * i] += g * src[i * ch];
            dst[2 * i + 1] += g * src[i * ch + 1];
        }
    }
}

// Renders the voice over samples [x0, x1) of the block that starts at sample b.
void mixSegment(Voice& v, float* out, int64_t b, int64_t x0, int64_t x1) {
    const VoiceClock& c = v.clock;
    if (c.paused) return;
    int64_t start = std::max(x0, c.anchorSample);
    if (start >= x1) return;
    int64_t pos = c.positionAt(start), count = x1 - start;
    float* dst = out + 2 * (start - b);
    if (v.stopping) count = std::min<int64_t>(count, v.rampLeft);
    if (c.loop) {
        pos %= c.length;
        while (count > 0) {
            int64_t k = std::min(count, c.length - pos);
            mixRun(v, dst, pos, k);
            dst += 2 * k;
            count -= k;
            pos = 0;
        }
    } else if (pos < c.length) {
        mixRun(v, dst, pos, std::min(count, c.length - pos));
    }
}

void startRamp(Voice& v, float target) {
    v.target = target;
    v.rampLeft = mix::kRampFrames;
    v.step = (target - v.gain) / mix::kRampFrames;
}

// Applies a change at sample x (its stamp, or the block start when it came late).
void apply(Voice& v, const Message& m, int64_t x) {
    VoiceClock& c = v.clock;
    bool sounding = !c.paused && x > c.anchorSample && !c.ended(x);
    switch (m.kind) {
        case Message::Volume:
            if (v.stopping) break;
            if (sounding) {
                startRamp(v, m.value);
            } else {
                v.gain = v.target = m.value;
                v.rampLeft = 0;
            }
            break;
        case Message::Loop:
            c.setLoop(x, m.flag);
            break;
        case Message::Pause:
            c.pause(x);
            break;
        case Message::Resume:
            c.resume(x);
            break;
        case Message::Stop:
            v.stopping = true;
            if (sounding) {
                startRamp(v, 0);
            } else {
                v.rampLeft = 0;
            }
            break;
        default:
            break;
    }
}

}  // namespace

void Mixer::renderBlock(float* out, size_t frames) noexcept {
    for (Message* m = toAudio_.takeAll(); m;) {
        Message* next = m->next;
        Voice* v = m->voice;
        if (m->kind == Message::Play) {
            if (m->flag) {  // immediate: from this block on (in real time, at its start)
                VoiceClock& c = v->clock;
                c.anchorSample =
                    mode_ == Mode::Realtime ? rendered_ : std::max(c.anchorSample, rendered_);
            } else if (v->clock.anchorSample < rendered_ - kRate / 1000) {
                // Its first sample is past: what is left of it plays on its time, counted late.
                lateOnDevice_.fetch_add(1, std::memory_order_relaxed);
            }
            v->next = active_;
            active_ = v;
            fromAudio_.push(m);
        } else if (v->retired) {
            fromAudio_.push(m);
        } else {
            m->next = nullptr;
            (v->eventsTail ? v->eventsTail->next : v->eventsHead) = m;
            v->eventsTail = m;
        }
        m = next;
    }

    std::memset(out, 0, frames * kChannels * sizeof(float));
    const int64_t b = rendered_, end = b + static_cast<int64_t>(frames);
    for (Voice** link = &active_; *link;) {
        Voice& v = **link;
        int64_t x = b;
        while (Message* e = v.eventsHead) {
            if (e->stamp >= end) break;
            int64_t at = std::max(x, e->stamp);
            mixSegment(v, out, b, x, at);
            x = at;
            v.eventsHead = e->next;
            if (!v.eventsHead) v.eventsTail = nullptr;
            apply(v, *e, x);
            fromAudio_.push(e);
        }
        mixSegment(v, out, b, x, end);

        bool done = (v.stopping && v.rampLeft == 0) || v.clock.ended(end);
        if (!done) {
            link = &v.next;
            continue;
        }
        *link = v.next;
        v.retired = true;
        while (Message* e = v.eventsHead) {
            v.eventsHead = e->next;
            fromAudio_.push(e);
        }
        v.eventsTail = nullptr;
        fromAudio_.push(&v.retiredNote);
    }
    rendered_ = end;
}

}  // namespace eng
