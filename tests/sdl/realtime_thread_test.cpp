// Real-time scheduling for the audio thread: granted where the process may have it, reported
// truthfully, not passed on to threads it starts; refused silently where it may not.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>

#include "engine/backend/sdl/realtime_thread.h"

namespace {

struct Policy {
    int policy = -1, priority = -1, nice = 0;
};

Policy current() {
    Policy p;
    sched_param param{};
    p.policy = sched_getscheduler(0) & ~SCHED_RESET_ON_FORK;
    if (sched_getparam(0, &param) == 0) p.priority = param.sched_priority;
    p.nice = getpriority(PRIO_PROCESS, 0);  // on Linux: the calling thread
    return p;
}

bool isRealtime(const Policy& p) {
    return p.policy == SCHED_RR || p.policy == SCHED_FIFO;
}

// Runs `body` on a new thread (so the test's own thread is never changed) and waits for it.
template <class F>
void onThread(F body) {
    std::thread t(body);
    t.join();
}

TEST(RealtimeThread, IsGrantedToAPrivilegedProcessAndNotPassedOn) {
    // Privileged here means allowed to pick any real-time priority.
    sched_param probe{};
    probe.sched_priority = eng::kAudioThreadPriority;
    bool privileged = false;
    onThread([&] { privileged = sched_setscheduler(0, SCHED_RR, &probe) == 0; });
    if (!privileged) GTEST_SKIP() << "this process may not use real-time scheduling";

    onThread([] {
        ASSERT_TRUE(eng::raiseToRealtime());
        Policy p = current();
        EXPECT_EQ(p.policy, SCHED_RR);
        EXPECT_EQ(p.priority, eng::kAudioThreadPriority);
        EXPECT_TRUE(eng::raiseToRealtime()) << "a second call keeps it";
        EXPECT_EQ(current().priority, eng::kAudioThreadPriority);
        Policy child;
        std::thread([&] { child = current(); }).join();
        EXPECT_EQ(child.policy, SCHED_OTHER) << "a thread it starts runs normally";
    });
}

TEST(RealtimeThread, IsRefusedSilentlyWithoutPermission) {
    // A child process without any way to real-time scheduling: no privilege, a real-time
    // priority limit of 0, and no system bus to reach a real-time service on.
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/tingli-test-bus", 1);
        rlimit none{0, 0};
        if (setrlimit(RLIMIT_RTPRIO, &none) != 0) _exit(10);
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(11);
        int code = 0;
        std::thread([&] {
            Policy before = current();
            if (eng::raiseToRealtime()) code = 12;
            Policy after = current();
            if (isRealtime(after)) code = 13;
            if (after.policy != before.policy || after.nice != before.nice) code = 14;
        }).join();
        _exit(code);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    // 10, 11: the child could not drop its rights; 12: it claimed real-time; 13: it got it
    // anyway; 14: it changed the thread's scheduling after all.
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
