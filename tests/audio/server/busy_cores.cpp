// Spinning processes (see busy_cores.h).
#include "busy_cores.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <string>

extern char** environ;

namespace soundtest {

BusyCores::BusyCores(int processes) {
    std::string sh = "sh", c = "-c", loop = "while :; do :; done";
    char* argv[] = {sh.data(), c.data(), loop.data(), nullptr};
    for (int i = 0; i < processes; ++i) {
        pid_t pid = -1;
        if (posix_spawn(&pid, "/bin/sh", nullptr, nullptr, argv, environ) == 0)
            pids_.push_back(pid);
    }
}

BusyCores::~BusyCores() {
    for (pid_t pid : pids_)
        kill(pid, SIGKILL);
    for (pid_t pid : pids_)
        waitpid(pid, nullptr, 0);
}

}  // namespace soundtest
