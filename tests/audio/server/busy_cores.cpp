// Spinning processes (see busy_cores.h).
#include "busy_cores.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

extern char** environ;

namespace soundtest {

BusyCores::BusyCores(int processes) {
    std::string sh = "sh", c = "-c", loop = "while :; do :; done";
    char* argv[] = {sh.data(), c.data(), loop.data(), nullptr};
    const pid_t parent = getpid();
    for (int i = 0; i < processes; ++i) {
        const pid_t pid = fork();
        if (pid == 0) {
            // Dies with the test: a test killed by a timeout must not leave the machine busy.
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != parent) _exit(0);
            execve("/bin/sh", argv, environ);
            _exit(127);
        }
        if (pid > 0) pids_.push_back(pid);
    }
}

BusyCores::~BusyCores() {
    for (pid_t pid : pids_)
        kill(pid, SIGKILL);
    for (pid_t pid : pids_)
        waitpid(pid, nullptr, 0);
}

}  // namespace soundtest
