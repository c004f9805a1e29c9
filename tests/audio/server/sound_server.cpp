// Starting and stopping the private sound server (see sound_server.h).
#include "sound_server.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

// Runs a private sound server as child processes that keep their sockets, settings, state and logs
// in one temporary folder. start makes the folder and fixes the client address, then hands over to
// launch, which keeps one PulseAudio process in pid_, or to launchPipeWire, which keeps several
// processes in helpers_. Both build on serverEnvironment, start processes through spawn and wait
// with awaitSocket until clients can connect. stop and restart work on pid_ alone; the destructor
// ends whatever either path started and then removes the folder.
extern char** environ;

namespace soundtest {

namespace {

// A successful connect proves that a process is listening. The socket file alone would not: it
// appears before the server listens and stays behind after a kill.
bool accepts(const std::string& socketPath) {
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // addr is zeroed and its last byte is never written, so the path always ends in a null. A path
    // too long for sun_path would be cut and name another file, so the folder's path has to stay
    // short.
    std::strncpy(addr.sun_path, socketPath.c_str(), sizeof(addr.sun_path) - 1);
    bool ok = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0;
    close(fd);
    return ok;
}

// Gives at most the last 1500 bytes, which may begin in the middle of a line, and an empty text
// when the file cannot be read.
std::string tail(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    std::string text = s.str();
    return text.size() > 1500 ? text.substr(text.size() - 1500) : text;
}

}  // namespace

const char* serverName(ServerKind kind) {
    switch (kind) {
        case ServerKind::PulseAudio:
            return "pulseaudio";
        case ServerKind::PipeWirePulse:
            return "pipewire-pulse";
        case ServerKind::PipeWire:
            return "pipewire";
    }
    return "?";
}

// 1024 samples at 48000 Hz are about 21.3 ms. The timing tests add this to their upper limits for
// both the first onset and the click.
double serverLatency(ServerKind kind) {
    return kind == ServerKind::PipeWirePulse ? 1024.0 / 48000 : 0;
}

std::unique_ptr<SoundServer> SoundServer::start(std::string* error, ServerKind kind) {
    // mkdtemp writes the final name into this array, so it cannot be a pointer to a literal.
    char pattern[] = "/tmp/tingli-pulse-XXXXXX";
    if (!mkdtemp(pattern)) {
        *error = std::string("cannot make a folder for the sound server: ") + strerror(errno);
        return nullptr;
    }
    // Owned from here on, so each failed return below runs the destructor, which ends the
    // processes already started and removes the folder.
    std::unique_ptr<SoundServer> s(new SoundServer());
    s->kind_ = kind;
    s->dir_ = pattern;
    for (const char* sub : {"run", "home", "config", "state"})
        std::filesystem::create_directory(s->dir_ / sub);
    // create_directory leaves the mode to the umask, while a runtime folder is expected to be open
    // to its owner alone.
    chmod((s->dir_ / "run").c_str(), 0700);
    if (kind == ServerKind::PulseAudio) {
        // launch builds this same path for the server's socket, so the two must change together.
        s->address_ = "unix:" + (s->dir_ / "native").string();
        if (!s->launch(error)) return nullptr;
    } else {
        // The path follows from serverEnvironment, which makes "run" the runtime folder;
        // launchPipeWire waits for the same socket.
        s->address_ = "unix:" + (s->dir_ / "run" / "pulse" / "native").string();
        if (!s->launchPipeWire(error)) return nullptr;
    }
    return s;
}

// PULSE_SERVER is given for every kind, so PulseAudio clients reach this server even while SDL
// uses its PipeWire driver.
std::vector<std::pair<std::string, std::string>> SoundServer::clientEnvironment() const {
    std::vector<std::pair<std::string, std::string>> env = {{"PULSE_SERVER", address_}};
    if (kind_ == ServerKind::PipeWire) {
        env.emplace_back("SDL_AUDIODRIVER", "pipewire");
        env.emplace_back("PIPEWIRE_RUNTIME_DIR", (dir_ / "run").string());
    } else {
        env.emplace_back("SDL_AUDIODRIVER", "pulseaudio");
    }
    return env;
}

std::vector<std::string> SoundServer::serverEnvironment() const {
    // Ours without anything that points at another server or bus.
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string v = *e;
        // These are prefixes: "PULSE_" drops a whole family, while "HOME=" with its equals sign
        // drops just that variable. The old values must go before the new ones are added, since a
        // lookup takes the first of two equal names.
        for (const char* drop : {"PULSE_", "DBUS_", "PIPEWIRE_", "XDG_RUNTIME_DIR=",
                                 "XDG_CONFIG_HOME=", "XDG_STATE_HOME=", "HOME="})
            if (v.rfind(drop, 0) == 0) v.clear();
        if (!v.empty()) env.push_back(v);
    }
    env.push_back("HOME=" + (dir_ / "home").string());
    env.push_back("XDG_RUNTIME_DIR=" + (dir_ / "run").string());
    env.push_back("XDG_CONFIG_HOME=" + (dir_ / "config").string());
    env.push_back("XDG_STATE_HOME=" + (dir_ / "state").string());
    return env;
}

// Returns the pid only once the program has really been executed, or -1 with a reason. The kernel
// ties the death signal set below to the thread that forks, so the calling thread must outlive the
// server.
pid_t SoundServer::spawn(const std::vector<std::string>& args, const std::vector<std::string>& env,
                         const std::string& log, std::string* error) {
    // argv and envp point into these copies, which must not change afterwards. All of it is built
    // before the fork, so the child need not allocate.
    std::vector<std::string> a = args, e = env;
    std::vector<char*> argv, envp;
    for (auto& v : a)
        argv.push_back(v.data());
    argv.push_back(nullptr);
    for (auto& v : e)
        envp.push_back(v.data());
    envp.push_back(nullptr);
    const pid_t parent = getpid();
    int report[2];  // the child's exec error, if any; closed by a successful exec
    if (pipe2(report, O_CLOEXEC) != 0) {
        *error = "cannot start " + args[0] + ": " + strerror(errno);
        return -1;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        // Dies with the test: a test killed by a timeout must not leave servers behind.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // A parent that died before prctl took effect would never trigger the signal; the changed
        // parent pid shows that case.
        if (getppid() != parent) _exit(0);
        const int in = open("/dev/null", O_RDONLY);
        // Appending matters because the PipeWire processes and the pactl calls share one log.
        const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (in < 0 || out < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(out, 2) < 0) {
            const int err = errno;
            (void)!write(report[1], &err, sizeof err);
            _exit(127);
        }
        execvpe(argv[0], argv.data(), envp.data());
        const int err = errno;
        (void)!write(report[1], &err, sizeof err);
        // _exit skips the exit handlers and buffered output that the child inherited from the
        // test.
        _exit(127);
    }
    // While the parent held this end open, the read below would never see the pipe close after a
    // successful exec.
    close(report[1]);
    int err = pid < 0 ? errno : 0;
    if (pid > 0) {
        ssize_t n;
        while ((n = read(report[0], &err, sizeof err)) < 0 && errno == EINTR) {
        }
        // A read of 0 bytes means that exec closed the pipe, hence success; a whole int is the
        // child's errno.
        if (n != static_cast<ssize_t>(sizeof err)) err = 0;
        if (err != 0) waitpid(pid, nullptr, 0);
    }
    close(report[0]);
    if (err != 0) {
        *error = "cannot start " + args[0] + " (" + strerror(err) +
                 "): install its package (scripts/deps.sh lists it)";
        return -1;
    }
    return pid;
}

namespace {

// Waits until `socketPath` accepts clients, for at most 10 s; false and a reason (with the
// log's tail) when `pid` exits first or it does not.
bool awaitSocket(pid_t pid, const std::string& what, const std::string& socketPath,
                 const std::filesystem::path& log, std::string* error) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!accepts(socketPath)) {
        int status = 0;
        // This also reaps the process, so its pid may no longer be signalled afterwards.
        if (waitpid(pid, &status, WNOHANG) == pid) {
            *error = what + " exited before it accepted clients:\n" + tail(log);
            return false;
        }
        if (std::chrono::steady_clock::now() > until) {
            *error = what + " did not open its socket within 10 s:\n" + tail(log);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

}  // namespace

bool SoundServer::launchPipeWire(std::string* error) {
    std::vector<std::string> env = serverEnvironment();
    const std::string run = (dir_ / "run").string(), bus = (dir_ / "bus").string();
    env.push_back("PIPEWIRE_RUNTIME_DIR=" + run);
    env.push_back("DBUS_SESSION_BUS_ADDRESS=unix:path=" + bus);
    const std::string log = (dir_ / "pipewire.log").string();
    struct Step {
        std::vector<std::string> args;
        std::string socket;  // waited for when not empty
    };
    // The order matters twice: later processes connect to earlier ones, and pause relies on
    // pipewire-pulse being the last in helpers_.
    const Step steps[] = {
        {{"dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=unix:path=" + bus},
         bus},
        {{"pipewire"}, run + "/pipewire-0"},
        {{"wireplumber"}, ""},
        {{"pipewire-pulse"}, run + "/pulse/native"},
    };
    for (const Step& step : steps) {
        pid_t pid = spawn(step.args, env, log, error);
        if (pid < 0) return false;
        // Stored before the wait, so the destructor also ends a process that never opens its
        // socket.
        helpers_.push_back(pid);
        if (!step.socket.empty() && !awaitSocket(pid, step.args[0], step.socket, log, error))
            return false;
    }
    // The null sink, made the default so that SDL's own driver plays to it too.
    env.push_back("PULSE_SERVER=" + address_);
    const std::string sink = std::string("sink_name=") + kSink;
    for (const std::vector<std::string>& tool :
         {std::vector<std::string>{"pactl", "load-module", "module-null-sink", sink, "rate=48000",
                                   "channels=2"},
          std::vector<std::string>{"pactl", "set-default-sink", kSink}}) {
        // The session manager may not be ready yet: it is asked again for up to 5 s.
        bool done = false;
        for (int attempt = 0; attempt < 50 && !done; ++attempt) {
            if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
            pid_t pid = spawn(tool, env, log, error);
            // A tool that cannot be started fails at once; only one that ran and reported failure
            // is tried again.
            if (pid < 0) return false;
            int status = 0;
            waitpid(pid, &status, 0);
            done = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        }
        if (!done) {
            *error = "pactl " + tool[1] + " failed:\n" + tail(log);
            return false;
        }
    }
    return true;
}

// Also used by restart: folder and socket path stay the same, so address_ remains valid for
// clients.
bool SoundServer::launch(std::string* error) {
    const std::string socketPath = (dir_ / "native").string();
    std::error_code ec;
    std::filesystem::remove(socketPath, ec);  // a killed server leaves its socket behind

    std::vector<std::string> env = serverEnvironment();
    env.push_back("PULSE_RUNTIME_PATH=" + (dir_ / "run").string());
    env.push_back("PULSE_STATE_PATH=" + (dir_ / "state").string());

    // -n: no default script, so nothing but these two modules; as root it runs like this too
    // (without --system it only warns).
    std::vector<std::string> args = {
        "pulseaudio",
        "-n",
        "--daemonize=no",
        "--exit-idle-time=-1",
        "--use-pid-file=no",
        "--system=no",
        "--log-target=stderr",
        "--log-level=notice",
        "-L",
        "module-native-protocol-unix socket=" + socketPath + " auth-anonymous=1",
        "-L",
        std::string("module-null-sink sink_name=") + kSink + " rate=48000 channels=2",
    };
    const std::string log = (dir_ / "pulse.log").string();
    pid_ = spawn(args, env, log, error);
    if (pid_ < 0) return false;
    if (!awaitSocket(pid_, "pulseaudio", socketPath, log, error)) {
        int status = 0;
        // 0 means that it still runs. If awaitSocket has already reaped it, waitpid gives -1 and
        // the pid, which may be reused, is left alone.
        if (waitpid(pid_, &status, WNOHANG) == 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
        }
        pid_ = -1;
        return false;
    }
    return true;
}

// SIGKILL gives the server no chance to shut down in order, so clients lose it as in a crash. The
// folder is kept for restart, and pid_ becomes -1, which makes a second call do nothing.
void SoundServer::stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
}

// Blocks the caller for the whole pause. False when there is no process to stop, which includes
// the plain PipeWire kind, or when a signal cannot be sent.
bool SoundServer::pause(double seconds) {
    pid_t pid = -1;
    if (kind_ == ServerKind::PulseAudio) pid = pid_;
    if (kind_ == ServerKind::PipeWirePulse && !helpers_.empty()) pid = helpers_.back();
    if (pid <= 0 || kill(pid, SIGSTOP) != 0) return false;
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    return kill(pid, SIGCONT) == 0;
}

bool SoundServer::restart(std::string* error) {
    stop();
    return launch(error);
}

namespace {

// Ends `pid` with SIGTERM, or SIGKILL when it is still there after 3 s.
void end(pid_t pid) {
    kill(pid, SIGTERM);
    int status = 0;
    bool gone = false;
    // 300 polls 10 ms apart make the 3 s; waitpid gives 0 while the process still runs and reaps
    // it once it has ended.
    for (int i = 0; i < 300 && !gone; ++i) {
        gone = waitpid(pid, &status, WNOHANG) == pid;
        if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!gone) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
}

}  // namespace

SoundServer::~SoundServer() {
    // Last started, first ended, so processes go before those they depend on.
    for (auto it = helpers_.rbegin(); it != helpers_.rend(); ++it)
        end(*it);
    if (pid_ > 0) end(pid_);
    std::error_code ec;
    // Removed last, since running servers still use it; the error code keeps a failed removal from
    // throwing out of the destructor.
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
}

}  // namespace soundtest
