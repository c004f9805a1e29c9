// A private sound server for real-time sound tests: its own folder, runtime directory and
// socket, one null sink, no system daemons; stopped when destroyed. Either PulseAudio (no
// configuration files), or PipeWire with its session manager and its PulseAudio-compatible
// server on a session bus of their own, played to through that compatible server or through
// SDL's own PipeWire driver.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace soundtest {

enum class ServerKind {
    PulseAudio,
    PipeWirePulse,  // PipeWire, the game playing through its PulseAudio-compatible server
    PipeWire,       // PipeWire, the game playing through SDL's PipeWire driver
};
// "pulseaudio", "pipewire-pulse", "pipewire".
const char* serverName(ServerKind kind);
// Seconds a server plays behind what its client's buffer accounts for: PipeWire's
// PulseAudio-compatible server runs its graph in quanta of 1024 frames by default.
double serverLatency(ServerKind kind);

class SoundServer {
  public:
    static constexpr const char* kSink = "tingli_test";  // the null sink (48 kHz stereo)

    // Starts the server and waits until its socket accepts clients and the null sink is the
    // default; null and a reason when it cannot (no such program, or it exited).
    static std::unique_ptr<SoundServer> start(std::string* error,
                                              ServerKind kind = ServerKind::PulseAudio);
    ~SoundServer();
    SoundServer(const SoundServer&) = delete;
    SoundServer& operator=(const SoundServer&) = delete;

    // Stops the server as a crash would (SIGKILL): its clients lose their streams.
    void stop();
    // Starts a fresh server on the same socket (a restarted sound service); false and a reason
    // when it cannot.
    bool restart(std::string* error);
    // Keeps the server that serves the game's stream from running for `seconds` (SIGSTOP, then
    // SIGCONT), as a busy machine's scheduler keeps a starved server waiting: the stream runs
    // dry, and the null sink then plays the time it missed at once. The PulseAudio server, or
    // PipeWire's compatible one; false for SDL's PipeWire driver, whose stream is PipeWire's own.
    bool pause(double seconds);

    // For PULSE_SERVER and libpulse's server argument.
    const std::string& address() const { return address_; }
    std::string monitor() const { return std::string(kSink) + ".monitor"; }
    ServerKind kind() const { return kind_; }
    // What a client of the game needs in its environment to play on this server.
    std::vector<std::pair<std::string, std::string>> clientEnvironment() const;

  private:
    SoundServer() = default;
    bool launch(std::string* error);
    bool launchPipeWire(std::string* error);
    std::vector<std::string> serverEnvironment() const;
    pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& env,
                const std::string& log, std::string* error);
    ServerKind kind_ = ServerKind::PulseAudio;
    pid_t pid_ = -1;
    std::vector<pid_t> helpers_;  // PipeWire: the session bus, pipewire, wireplumber
    std::filesystem::path dir_;
    std::string address_;
};

}  // namespace soundtest
