// Child processes for the end-to-end tests (see process.h).
#include "process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

// Starts child programs with posix_spawn, waits for them under a time limit and hands back how
// they ended and what they wrote. run() sends a child's stdout and stderr to files and reads them
// back once the wait is over. VirtualDisplay keeps an Xvfb child for as long as the object lives:
// the constructor learns the display number through a pipe, waitForWindow() looks at that display
// by way of run(), and the destructor ends the server. The leak helpers work on captured text
// alone.
extern char** environ;

namespace e2e {

namespace {

std::string readAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The map holds one entry per name, so a change replaces the inherited value instead of adding a
// second one. A change to "" keeps the variable, as "NAME=", while nullopt drops it.
std::vector<std::string> environmentWith(const EnvChanges& changes) {
    std::map<std::string, std::string> vars;
    for (char** e = environ; *e; ++e) {
        std::string kv = *e;
        // The first '=' ends the name: "A=b=c" is A with the value "b=c".
        auto eq = kv.find('=');
        if (eq != std::string::npos) vars[kv.substr(0, eq)] = kv.substr(eq + 1);
    }
    for (auto& [k, v] : changes) {
        if (v)
            vars[k] = *v;
        else
            vars.erase(k);
    }
    std::vector<std::string> out;
    for (auto& [k, v] : vars)
        out.push_back(k + "=" + v);
    return out;
}

// The result points into the strings' own buffers, so `strings` must outlive it and stay unchanged
// while it is in use. The null at the end is how exec finds the end of the list.
std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> p;
    for (auto& s : strings)
        p.push_back(s.data());
    p.push_back(nullptr);
    return p;
}

// Waits for `pid` until `deadline` or until `stop` says so; false if it is still running then.
bool waitUntil(pid_t pid, std::chrono::steady_clock::time_point deadline, int& status,
               const std::function<bool()>& stop = {}) {
    for (;;) {
        pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) return true;
        if (r < 0 && errno != EINTR) return true;
        // Asked after waitpid, so a child that has already ended counts as ended even when the
        // deadline has passed.
        if (std::chrono::steady_clock::now() >= deadline || (stop && stop())) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(stop ? 1 : 5));
    }
}

}  // namespace

RunResult run(const std::vector<std::string>& argv, const EnvChanges& env,
              const std::filesystem::path& scratch, double timeoutSeconds,
              const std::function<bool()>& killWhen) {
    RunResult r;
    static std::atomic<int> counter = 0;  // runs may start from several threads
    // The number keeps runs that share a scratch folder from overwriting each other's output: the
    // first gets stdout-1.txt, the next stdout-2.txt.
    const std::string tag = std::to_string(++counter);
    const auto outFile = scratch / ("stdout-" + tag + ".txt");
    const auto errFile = scratch / ("stderr-" + tag + ".txt");

    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&fa, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> args = argv, vars = environmentWith(env);
    auto argp = pointers(args), envp = pointers(vars);

    const auto start = std::chrono::steady_clock::now();
    pid_t pid = -1;
    int rc = posix_spawn(&pid, args[0].c_str(), &fa, nullptr, argp.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    // posix_spawn returns the error number itself, hence strerror(rc) and not errno.
    if (rc != 0) {
        r.err = "cannot start " + args[0] + ": " + std::strerror(rc);
        return r;
    }
    int status = 0;
    auto deadline = start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                std::chrono::duration<double>(timeoutSeconds));
    // A stop asked for by `killWhen` takes the same path as the time limit, so it sets `timedOut`
    // too.
    if (!waitUntil(pid, deadline, status, killWhen)) {
        r.timedOut = true;
        kill(pid, SIGKILL);
        // Reaps the killed child, which leaves no zombie and fills `status` for the checks below.
        waitpid(pid, &status, 0);
    }
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // A child can exit by itself just before the SIGKILL reaches it; `timedOut` still keeps its
    // exit code at -1.
    if (WIFEXITED(status) && !r.timedOut) r.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) r.signal = WTERMSIG(status);
    r.out = readAll(outFile);
    r.err = readAll(errFile);
    return r;
}

// A block runs from its header line to a blank line, the next header or the end of the text; lines
// outside blocks, such as the summary, are dropped.
std::vector<std::string> leakReports(const std::string& report) {
    std::vector<std::string> blocks;
    std::istringstream in(report);
    std::string line, block;
    bool inside = false;
    for (;;) {
        bool more = static_cast<bool>(std::getline(in, line));
        bool starts = more && (line.rfind("Direct leak of", 0) == 0 ||
                               line.rfind("Indirect leak of", 0) == 0);
        // Closing comes before opening, so a header that directly follows a block ends the old one
        // and starts its own. The extra pass with `more` false saves a block that the text ends
        // in.
        if (inside && (!more || starts || line.empty())) {
            blocks.push_back(block);
            block.clear();
            inside = false;
        }
        if (!more) break;
        if (starts) inside = true;
        if (inside) block += line + "\n";
    }
    return blocks;
}

bool mentionsAny(const std::string& text, const std::vector<std::string>& needles) {
    // An empty needle would be found in every text, so it is skipped.
    for (auto& n : needles)
        if (!n.empty() && text.find(n) != std::string::npos) return true;
    return false;
}

VirtualDisplay::VirtualDisplay(const std::filesystem::path& scratch, const std::string& screen) {
    // The server writes its display number to the pipe once it accepts connections.
    int fds[2];
    if (pipe(fds) != 0) {
        error_ = std::string("pipe: ") + std::strerror(errno);
        return;
    }
    // Only the read end closes on exec; Xvfb must inherit the write end, whose number it gets
    // after -displayfd.
    fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    const auto log = scratch / "xvfb.log";
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&fa, 2, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    std::vector<std::string> args = {
        "Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen, "-nolisten", "tcp"};
    auto argp = pointers(args);
    int rc = posix_spawnp(&pid_, "Xvfb", &fa, nullptr, argp.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    // With this copy closed, read() returns 0 as soon as a dying server drops its own, instead of
    // the loop waiting out the ten seconds.
    close(fds[1]);
    if (rc != 0) {
        pid_ = -1;
        close(fds[0]);
        error_ =
            std::string("cannot start Xvfb (is the xvfb package installed?): ") + std::strerror(rc);
        return;
    }
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The number may arrive in pieces, and only the newline shows it is whole: "1" could be the
    // start of "12".
    while (number.find('\n') == std::string::npos) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd p{fds[0], POLLIN, 0};
        if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
        char buf[32];
        ssize_t n = read(fds[0], buf, sizeof buf);
        if (n <= 0) break;
        number.append(buf, static_cast<size_t>(n));
    }
    close(fds[0]);
    if (number.find('\n') == std::string::npos) {
        error_ = "Xvfb did not report a display: " + readAll(log);
        return;
    }
    display_ = ":" + number.substr(0, number.find('\n'));
}

VirtualDisplay::WindowTree VirtualDisplay::waitForWindow(const std::string& title,
                                                         const std::filesystem::path& scratch,
                                                         double seconds) const {
    std::filesystem::create_directories(scratch / "xwininfo");
    WindowTree t;
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!t.shown && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        t.tree = run({"/usr/bin/xwininfo", "-root", "-tree", "-display", display_}, {},
                     scratch / "xwininfo", 5)
                     .out;
        t.shown = t.tree.find(title) != std::string::npos;
    }
    return t;
}

VirtualDisplay::~VirtualDisplay() {
    // Without a server pid_ is -1, and kill(-1, ...) would signal every process this user may
    // signal.
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    if (!waitUntil(pid_, std::chrono::steady_clock::now() + std::chrono::seconds(3), status)) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
    }
}

}  // namespace e2e
