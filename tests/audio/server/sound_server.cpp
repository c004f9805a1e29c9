// Starting and stopping the private sound server (see sound_server.h).
#include "sound_server.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

extern char** environ;

namespace soundtest {

namespace {

bool accepts(const std::string& socketPath) {
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, socketPath.c_str(), sizeof(addr.sun_path) - 1);
    bool ok = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0;
    close(fd);
    return ok;
}

std::string tail(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    std::string text = s.str();
    return text.size() > 1500 ? text.substr(text.size() - 1500) : text;
}

}  // namespace

std::unique_ptr<SoundServer> SoundServer::start(std::string* error) {
    char pattern[] = "/tmp/tingli-pulse-XXXXXX";
    if (!mkdtemp(pattern)) {
        *error = std::string("cannot make a folder for the sound server: ") + strerror(errno);
        return nullptr;
    }
    std::unique_ptr<SoundServer> s(new SoundServer());
    s->dir_ = pattern;
    for (const char* sub : {"run", "home", "config", "state"})
        std::filesystem::create_directory(s->dir_ / sub);
    chmod((s->dir_ / "run").c_str(), 0700);
    s->address_ = "unix:" + (s->dir_ / "native").string();
    if (!s->launch(error)) return nullptr;
    return s;
}

bool SoundServer::launch(std::string* error) {
    const std::string socketPath = (dir_ / "native").string();
    std::error_code ec;
    std::filesystem::remove(socketPath, ec);  // a killed server leaves its socket behind

    // The server's environment: ours without anything that points at another server or bus.
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string v = *e;
        for (const char* drop : {"PULSE_", "DBUS_", "XDG_RUNTIME_DIR=", "XDG_CONFIG_HOME=",
                                 "XDG_STATE_HOME=", "HOME="})
            if (v.rfind(drop, 0) == 0) v.clear();
        if (!v.empty()) env.push_back(v);
    }
    env.push_back("HOME=" + (dir_ / "home").string());
    env.push_back("XDG_RUNTIME_DIR=" + (dir_ / "run").string());
    env.push_back("XDG_CONFIG_HOME=" + (dir_ / "config").string());
    env.push_back("XDG_STATE_HOME=" + (dir_ / "state").string());
    env.push_back("PULSE_RUNTIME_PATH=" + (dir_ / "run").string());
    env.push_back("PULSE_STATE_PATH=" + (dir_ / "state").string());
    std::vector<char*> envp;
    for (auto& v : env)
        envp.push_back(v.data());
    envp.push_back(nullptr);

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
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    const std::string log = (dir_ / "pulse.log").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    int rc = posix_spawnp(&pid_, "pulseaudio", &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        pid_ = -1;
        *error = std::string("cannot start pulseaudio (") + strerror(rc) +
                 "): install the pulseaudio package (scripts/deps.sh lists it)";
        return false;
    }
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!accepts(socketPath)) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            *error = "pulseaudio exited before it accepted clients:\n" + tail(log);
            return false;
        }
        if (std::chrono::steady_clock::now() > until) {
            *error = "pulseaudio did not open its socket within 10 s:\n" + tail(log);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

void SoundServer::stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
}

bool SoundServer::restart(std::string* error) {
    stop();
    return launch(error);
}

SoundServer::~SoundServer() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        int status = 0;
        bool gone = false;
        for (int i = 0; i < 300 && !gone; ++i) {
            gone = waitpid(pid_, &status, WNOHANG) == pid_;
            if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (!gone) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
        }
    }
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
}

}  // namespace soundtest
