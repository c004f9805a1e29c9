// Runs routines: each is owned by a component and resumed once per frame when what it waits for
// is done. Routines of a destroyed component never resume again.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/loop/routine.h"

namespace eng {

class Component;
class Log;

class Scheduler {
  public:
    explicit Scheduler(Log& log) : log_(log) {}
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Starts `r` owned by `owner` and runs its first step now. `now` is the frame time.
    uint64_t start(Component* owner, Routine r, double now, uint64_t frame);
    void stop(uint64_t id);
    void stopOwner(Component* owner);

    // Resumes every routine whose wait is over (frame time `now`, frame number `frame`).
    void tick(double now, uint64_t frame);
    // Frees finished and stopped routines that are not running.
    void purge();

    // The earliest time a routine waits for: `now` when one waits for the next frame or for an
    // operation, infinity when none waits.
    double nextDue(double now) const;

    // The due time of the running routine; `now` outside routines.
    double dueTime(double now) const;
    bool insideRoutine() const { return running_ != nullptr; }
    size_t count() const;

    // Used by the awaitables: the scheduler resuming a routine on this thread.
    static Scheduler* active();
    void suspendSeconds(double s);
    void suspendFrame();
    void suspendOp(std::shared_ptr<AsyncOp> op);

  private:
    enum class Wait { None, Seconds, Frame, Op };
    struct Entry {
        uint64_t id = 0;
        Component* owner = nullptr;
        Routine::Handle handle;
        Wait wait = Wait::None;
        double due = 0;
        double resumeAt = 0;
        uint64_t frame = 0;
        std::shared_ptr<AsyncOp> op;
        bool finished = false;
        bool running = false;
    };
    void resume(Entry& e);

    Log& log_;
    std::vector<std::unique_ptr<Entry>> entries_;
    Entry* running_ = nullptr;
    uint64_t nextId_ = 1;
    uint64_t frame_ = 0;
};

}  // namespace eng
