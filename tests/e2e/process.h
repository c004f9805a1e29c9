// Running the real program from the end-to-end tests: a child process with a chosen environment,
// its output in files, a time limit; and a private virtual X display for the window runs.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

struct RunResult {
    int exitCode = -1;  // the exit status, or -1 when killed by a signal or the time limit
    int signal = 0;     // the signal that ended it, if any
    bool timedOut = false;
    std::string out, err;
    double seconds = 0;  // wall time until it ended
};

// Environment changes for a child: a value sets the variable, nullopt removes it.
using EnvChanges = std::map<std::string, std::optional<std::string>>;

// Runs `argv` (argv[0] is the program path) with this process's environment changed by `env`,
// capturing stdout and stderr through files in `scratch`; killed (SIGKILL, `timedOut` set) after
// `timeoutSeconds`, or as soon as `killWhen` (asked about every millisecond) says so.
RunResult run(const std::vector<std::string>& argv, const EnvChanges& env,
              const std::filesystem::path& scratch, double timeoutSeconds,
              const std::function<bool()>& killWhen = {});

// The blocks of a LeakSanitizer report ("Direct leak of ..." or "Indirect leak of ..." with their
// stack), one string each.
std::vector<std::string> leakReports(const std::string& report);
// Whether `text` contains any of `needles`.
bool mentionsAny(const std::string& text, const std::vector<std::string>& needles);

// An Xvfb server on a display number it picks itself (-displayfd), stopped on destruction.
class VirtualDisplay {
  public:
    // Starts the server; on failure display() is empty and error() says why.
    VirtualDisplay(const std::filesystem::path& scratch, const std::string& screen = "1280x720x24");
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    const std::string& display() const { return display_; }  // ":N"
    const std::string& error() const { return error_; }

    // The display's window tree (xwininfo -tree) once a window whose title holds `title` is in
    // it (`shown`), or as it stood when `seconds` ran out.
    struct WindowTree {
        bool shown = false;
        std::string tree;
    };
    WindowTree waitForWindow(const std::string& title, const std::filesystem::path& scratch,
                             double seconds = 7) const;

  private:
    pid_t pid_ = -1;
    std::string display_, error_;
};

}  // namespace e2e
