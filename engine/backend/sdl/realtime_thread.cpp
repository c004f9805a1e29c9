// Real-time scheduling for the audio thread (see realtime_thread.h).
#include "engine/backend/sdl/realtime_thread.h"

#include <SDL.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>

namespace eng {

namespace {

bool isRealtime() {
    const int policy = sched_getscheduler(0) & ~SCHED_RESET_ON_FORK;
    return policy == SCHED_RR || policy == SCHED_FIFO;
}

// Round-robin at `priority` for this thread only; threads it starts fall back to normal.
bool setRoundRobin(int priority) {
    sched_param p{};
    p.sched_priority = priority;
    return sched_setscheduler(0, SCHED_RR | SCHED_RESET_ON_FORK, &p) == 0;
}

}  // namespace

bool raiseToRealtime() {
    if (isRealtime()) return true;
    if (setRoundRobin(kAudioThreadPriority)) return true;
    // Unprivileged: a real-time priority limit may still allow a lower one.
    rlimit limit{};
    if (getrlimit(RLIMIT_RTPRIO, &limit) == 0 && limit.rlim_cur >= 1 &&
        setRoundRobin(static_cast<int>(std::min<rlim_t>(limit.rlim_cur, kAudioThreadPriority))))
        return true;
#ifdef __linux__
    // A desktop's real-time service grants it to ordinary users; SDL speaks to it.
    if (SDL_LinuxSetThreadPriorityAndPolicy(static_cast<Sint64>(syscall(SYS_gettid)),
                                            SDL_THREAD_PRIORITY_TIME_CRITICAL, SCHED_RR) == 0)
        return isRealtime();
#endif
    return false;
}

}  // namespace eng
