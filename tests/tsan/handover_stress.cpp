// Stress program for the reward hand-over, built with ThreadSanitizer. Event-side threads record
// rewards and claim them on closes while the main thread keeps changing the shown video's
// callback and pays out what is queued. Every claimed reward must be paid exactly once, by the
// callback that was claimed; any data race is reported by the sanitizer.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "ads/奖励交接.h"

namespace {

constexpr int kEventThreads = 4;
constexpr int kRoundsPerThread = 100000;
constexpr int kMixedVideos = 200000;  // callbacks the main thread may set in the mixed phase
constexpr int kHandOffVideos = 2000;  // videos shown one by one in the hand-off phase

std::atomic<int> failures{0};  // event threads report too

void fail(const std::string& what) {
    std::fprintf(stderr, "FAIL: %s\n", what.c_str());
    ++failures;
}

// Payouts are counted on the main thread only: a callback run anywhere else is a race.
struct Tally {
    explicit Tally(int videos) : claimed(videos), paid(videos, 0) {}
    std::vector<std::atomic<int>> claimed;
    std::vector<int> paid;
};

奖励交接::回调 videoCallback(Tally& tally, int video) {
    return 奖励交接::回调([&tally, video] { ++tally.paid[video]; }, std::to_string(video));
}

// The event side's close: a claimed reward is counted under the label of its callback, then
// queued for payout.
bool closeVideo(奖励交接& h, Tally& tally) {
    auto claimed = h.领取奖励();
    if (!claimed) return false;
    tally.claimed[std::stoi(claimed->label())].fetch_add(1);
    h.追加(std::move(*claimed));
    return true;
}

// Pays out what is queued, at most `limit` (a queue that never empties must not hang the test).
int payOut(奖励交接& h, int limit = 1000) {
    int n = 0;
    while (n < limit) {
        auto action = h.取出();
        if (!action) break;
        (*action)();
        ++n;
    }
    return n;
}

void compare(const Tally& tally, const char* phase) {
    int reported = 0;
    for (size_t v = 0; v < tally.paid.size(); ++v) {
        int claimed = tally.claimed[v].load();
        if (claimed != tally.paid[v] && reported++ < 10)
            fail(std::string(phase) + ": video " + std::to_string(v) + " claimed " +
                 std::to_string(claimed) + " times, paid " + std::to_string(tally.paid[v]));
    }
}

// Rewards and closes in random order from several threads while the callback keeps changing.
void mixedPhase() {
    奖励交接 h;
    Tally tally(kMixedVideos);
    std::atomic<long> rewards{0}, claims{0};
    std::atomic<int> running{kEventThreads};
    std::atomic<bool> go{false};  // all threads start together, so their work overlaps
    h.设置当前回调(videoCallback(tally, 0));

    std::vector<std::thread> events;
    for (int t = 0; t < kEventThreads; ++t) {
        events.emplace_back([&, t] {
            std::minstd_rand rng(1000 + t);
            while (!go.load())
                std::this_thread::yield();
            for (int i = 0; i < kRoundsPerThread; ++i) {
                if (i % 16 == 0) std::this_thread::yield();  // let the main thread in
                switch (rng() % 10) {
                    case 0:  // reward without close
                        h.记录奖励();
                        rewards.fetch_add(1);
                        break;
                    case 1:
                    case 2:
                    case 3:  // close without reward
                        if (closeVideo(h, tally)) claims.fetch_add(1);
                        break;
                    default:  // a watched video: reward, then close
                        h.记录奖励();
                        rewards.fetch_add(1);
                        if (closeVideo(h, tally)) claims.fetch_add(1);
                }
            }
            running.fetch_sub(1);
        });
    }

    long paid = 0;
    int video = 0;
    go.store(true);
    while (running.load() > 0) {
        if (video + 1 < kMixedVideos) h.设置当前回调(videoCallback(tally, ++video));
        paid += payOut(h);
        // The readers take the same lock.
        (void)h.有奖励();
        (void)h.待付数();
        (void)h.当前回调().label();
    }
    for (auto& t : events)
        t.join();
    for (int n; (n = payOut(h)) > 0 && paid <= claims.load();)
        paid += n;

    if (claims.load() == 0) fail("mixed: no reward was ever claimed");
    if (claims.load() > rewards.load())
        fail("mixed: " + std::to_string(claims.load()) + " claims for " +
             std::to_string(rewards.load()) + " rewards");
    if (paid != claims.load())
        fail("mixed: " + std::to_string(claims.load()) + " claims, " + std::to_string(paid) +
             " payouts");
    if (h.待付数() != 0) fail("mixed: callbacks left in the queue");
    compare(tally, "mixed");
    std::printf("mixed: %ld rewards, %ld claims, %ld payouts, %d callbacks set\n", rewards.load(),
                claims.load(), paid, video + 1);
}

// One video at a time: the main thread sets its callback, one event thread records its reward,
// then every event thread sends a close at once while the main thread pays out. Exactly one close
// may claim the reward, so each video is paid exactly once, with its own callback.
void handOffPhase() {
    奖励交接 h;
    Tally tally(kHandOffVideos);
    std::atomic<int> shown{-1};     // the video whose reward may be sent
    std::atomic<int> rewarded{-1};  // the video whose closes may be sent
    std::atomic<int> closes{0};
    std::atomic<bool> done{false};

    auto waitFor = [&](std::atomic<int>& round, int v) {
        while (round.load() < v && !done.load())
            std::this_thread::yield();
        return !done.load();
    };
    std::vector<std::thread> events;
    for (int t = 0; t < kEventThreads; ++t) {
        events.emplace_back([&, t] {
            for (int v = 0; v < kHandOffVideos; ++v) {
                if (!waitFor(shown, v)) return;
                if (v % kEventThreads == t) {
                    h.记录奖励();
                    rewarded.store(v);
                }
                if (!waitFor(rewarded, v)) return;
                closeVideo(h, tally);
                closes.fetch_add(1);
            }
        });
    }

    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (int v = 0; v < kHandOffVideos; ++v) {
        h.设置当前回调(videoCallback(tally, v));
        shown.store(v);
        while (closes.load() < (v + 1) * kEventThreads &&
               std::chrono::steady_clock::now() < deadline) {
            payOut(h);
            std::this_thread::yield();
        }
        payOut(h);
        if (tally.paid[v] != 1) {
            fail("hand-off: video " + std::to_string(v) + " paid " + std::to_string(tally.paid[v]) +
                 " times");
            break;
        }
        if (h.有奖励()) {
            fail("hand-off: the reward of video " + std::to_string(v) + " is still recorded");
            break;
        }
    }
    done.store(true);
    for (auto& t : events)
        t.join();
    payOut(h);
    compare(tally, "hand-off");
    std::printf("hand-off: %d videos, %d closes\n", kHandOffVideos, closes.load());
}

}  // namespace

int main() {
    mixedPhase();
    handOffPhase();
    if (failures.load()) {
        std::fprintf(stderr, "%d failure(s)\n", failures.load());
        return 1;
    }
    std::printf("ok\n");
    return 0;
}
