// A private PulseAudio server for real-time sound tests: its own folder, runtime directory and
// socket, one null sink, no configuration files and no system daemons; stopped when destroyed.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <string>

namespace soundtest {

class SoundServer {
  public:
    static constexpr const char* kSink = "tingli_test";  // the null sink (48 kHz stereo)

    // Starts `pulseaudio` and waits until its socket accepts clients; null and a reason when
    // it cannot (no such program, or it exited).
    static std::unique_ptr<SoundServer> start(std::string* error);
    ~SoundServer();
    SoundServer(const SoundServer&) = delete;
    SoundServer& operator=(const SoundServer&) = delete;

    // Stops the server as a crash would (SIGKILL): its clients lose their streams.
    void stop();
    // Starts a fresh server on the same socket (a restarted sound service); false and a reason
    // when it cannot.
    bool restart(std::string* error);

    // For PULSE_SERVER and libpulse's server argument.
    const std::string& address() const { return address_; }
    std::string monitor() const { return std::string(kSink) + ".monitor"; }

  private:
    SoundServer() = default;
    bool launch(std::string* error);
    pid_t pid_ = -1;
    std::filesystem::path dir_;
    std::string address_;
};

}  // namespace soundtest
