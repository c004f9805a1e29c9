// Signal handling of the program (see 信号.h).
#include "program/信号.h"

#include <signal.h>

#include <csignal>
#include <initializer_list>

namespace {
// A later signal overwrites an earlier one, so the frame loop sees the latest number.
volatile std::sig_atomic_t 结束信号 = 0;

extern "C" void 记下信号(int 信号) {
    结束信号 = 信号;
}
}  // namespace

void 接管信号() {
    struct sigaction 忽略 {};
    忽略.sa_handler = SIG_IGN;
    sigemptyset(&忽略.sa_mask);
    ::sigaction(SIGXFSZ, &忽略, nullptr);

    // sa_flags stays 0, without SA_RESTART: a blocking call these signals interrupt can fail with
    // EINTR.
    struct sigaction 结束 {};
    结束.sa_handler = 记下信号;
    sigemptyset(&结束.sa_mask);
    for (int s : {SIGTERM, SIGINT, SIGHUP, SIGQUIT})
        ::sigaction(s, &结束, nullptr);
}

int 收到的结束信号() {
    return 结束信号;
}
