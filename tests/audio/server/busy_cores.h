// Keeps every core busy for its lifetime: one spinning shell process per core, killed by their
// ids when it is destroyed, and by the system when the process that made them dies.
#pragma once

#include <sys/types.h>

#include <vector>

namespace soundtest {

class BusyCores {
  public:
    explicit BusyCores(int processes);
    ~BusyCores();
    BusyCores(const BusyCores&) = delete;
    BusyCores& operator=(const BusyCores&) = delete;
    int running() const { return static_cast<int>(pids_.size()); }

  private:
    std::vector<pid_t> pids_;
};

}  // namespace soundtest
