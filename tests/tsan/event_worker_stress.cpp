// Stress program for the simulated advertising SDK's delivery thread, built with ThreadSanitizer.
// Frame after frame the main thread posts events and hands over those of earlier frames: each must
// have run, on the worker, in order, before the hand-over returns, and none of the current frame
// may run yet; stopping delivers what is left. Any data race is reported by the sanitizer.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "ads/sdk/event_worker.h"

namespace {

using std::chrono::milliseconds;

constexpr uint64_t kFrames = 20000;
constexpr milliseconds kLimit{10000};

int failures = 0;

void fail(const std::string& what) {
    std::fprintf(stderr, "FAIL: %s\n", what.c_str());
    ++failures;
}

// What the jobs did. `order` is written by the worker only and read by the main thread only after
// a hand-over has returned (the sanitizer checks that this is ordered); `ran` may be read at any
// time.
struct Record {
    std::vector<int> order;
    std::atomic<int> ran{0};
    std::atomic<int> onMain{0};
};

void postJob(adsdk::EventWorker& w, uint64_t batch, int id, Record& r, std::thread::id main) {
    w.post(batch, [&r, id, main] {
        if (std::this_thread::get_id() == main) r.onMain.fetch_add(1);
        r.order.push_back(id);
        r.ran.fetch_add(1);
    });
}

void framesInOrder() {
    Record r;
    const auto main = std::this_thread::get_id();
    int posted = 0;
    {
        adsdk::EventWorker w;
        for (uint64_t frame = 1; frame <= kFrames; ++frame) {
            if (!w.deliverBefore(frame, kLimit)) fail("hand-over ran out of time");
            if (r.ran.load() != posted) {
                fail("frame " + std::to_string(frame) + ": " + std::to_string(r.ran.load()) +
                     " of " + std::to_string(posted) + " earlier events delivered");
                return;
            }
            int now = static_cast<int>(frame % 4);  // 0 to 3 events this frame
            for (int i = 0; i < now; ++i)
                postJob(w, frame, posted++, r, main);
            if (now && frame % 97 == 0) {
                // The worker gets time to misbehave: the events just sent must stay where they are.
                std::this_thread::sleep_for(milliseconds(1));
                if (r.ran.load() != posted - now) fail("an event ran in the frame that sent it");
            }
        }
        // The last frame's events are delivered at the stop.
        if (!w.stop()) fail("stop left events undelivered");
        if (r.ran.load() != posted) fail("stop dropped events");
        postJob(w, kFrames + 1, -1, r, main);  // after the stop: dropped
    }
    if (r.ran.load() != posted) fail("an event posted after the stop ran");
    for (int i = 0; i < posted && i < static_cast<int>(r.order.size()); ++i)
        if (r.order[i] != i) {
            fail("event " + std::to_string(r.order[i]) + " delivered in place " +
                 std::to_string(i));
            break;
        }
    if (r.onMain.load()) fail("an event ran on the main thread");
}

// A handler that takes too long: the hand-over gives up after its limit and says so; the events
// still arrive, in order, once the handler returns.
void slowHandler() {
    adsdk::EventWorker w;
    std::atomic<bool> release{false};
    std::atomic<int> ran{0};
    w.post(0, [&] {
        while (!release.load())
            std::this_thread::yield();
        ran.fetch_add(1);
    });
    w.post(0, [&] { ran.fetch_add(1); });
    if (w.deliverBefore(1, milliseconds(50))) fail("a stuck handler counted as delivered");
    release.store(true);
    if (!w.deliverBefore(1, kLimit)) fail("the hand-over did not catch up");
    if (ran.load() != 2) fail("events were lost behind a slow handler");
}

}  // namespace

int main() {
    framesInOrder();
    slowHandler();
    if (failures) return 1;
    std::printf("event worker stress: %llu frames, no failures\n",
                static_cast<unsigned long long>(kFrames));
    return 0;
}
