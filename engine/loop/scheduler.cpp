// Routine scheduling with due times (see scheduler.h and routine.h).
#include "engine/loop/scheduler.h"

#include <algorithm>
#include <limits>
#include <new>
#include <string>

#include "engine/core/log.h"

namespace eng {

namespace {
// Resumes coroutines one step at a time: start builds an entry and runs it to its first
// suspension, and tick later resumes entries whose wait has ended. While a step runs, tActive and
// running_ point at this scheduler and that entry, which is how an await_suspend, given no
// scheduler, records its wait in the right place. Stopping just marks an entry; purge, at the end
// of a tick, destroys the coroutine and drops the entry.
thread_local Scheduler* tActive = nullptr;
constexpr double kEpsilon = 1e-7;  // frame times are sums of float steps
}  // namespace

Scheduler* Scheduler::active() {
    return tActive;
}

void WaitSeconds::await_suspend(std::coroutine_handle<>) const {
    Scheduler::active()->suspendSeconds(seconds);
}
void NextFrame::await_suspend(std::coroutine_handle<>) const {
    Scheduler::active()->suspendFrame();
}
void detail::suspendOnOp(std::shared_ptr<AsyncOp> op) {
    Scheduler::active()->suspendOp(std::move(op));
}

Scheduler::~Scheduler() {
    for (auto& e : entries_)
        if (e->handle) e->handle.destroy();
}

uint64_t Scheduler::start(Component* owner, Routine r, double now, uint64_t frame) {
    auto e = std::make_unique<Entry>();
    e->id = nextId_++;
    e->owner = owner;
    e->handle = r.release();
    e->due = running_ ? running_->due : now;
    // Keeps a tick with the same frame number from resuming the routine again right after its
    // first step.
    e->frame = frame;
    frame_ = frame;
    // The entry lives on the heap, so this reference survives entries_ reallocating when the first
    // step starts further routines.
    Entry& ref = *e;
    entries_.push_back(std::move(e));
    if (!ref.handle) {
        ref.finished = true;
        return ref.id;
    }
    uint64_t id = ref.id;
    resume(ref);
    return id;
}

void Scheduler::resume(Entry& e) {
    // A step may start another routine, which nests a resume inside this one; the saved pointers
    // make the outer routine current again afterwards.
    Scheduler* prevActive = tActive;
    Entry* prevRunning = running_;
    tActive = this;
    running_ = &e;
    e.wait = Wait::None;
    e.running = true;
    e.handle.resume();
    e.running = false;
    running_ = prevRunning;
    tActive = prevActive;
    if (e.handle.done()) {
        // The promise stored whatever escaped the coroutine body, so a failed routine also counts
        // as done.
        if (auto err = e.handle.promise().error) {
            try {
                std::rethrow_exception(err);
            } catch (const std::bad_alloc&) {
                throw;  // out of memory ends the program (one line, see main)
            } catch (const std::exception& ex) {
                log_.error(std::string("routine failed: ") + ex.what());
            } catch (...) {
                log_.error("routine failed");
            }
        }
        e.finished = true;
    }
}

void Scheduler::suspendSeconds(double s) {
    running_->wait = Wait::Seconds;
    // With due 1.0 and s 0.5 this gives 1.5, even if the step really ran at 1.016.
    running_->resumeAt = running_->due + s;
}
void Scheduler::suspendFrame() {
    running_->wait = Wait::Frame;
    running_->frame = frame_;
}
void Scheduler::suspendOp(std::shared_ptr<AsyncOp> op) {
    running_->wait = Wait::Op;
    running_->op = std::move(op);
    running_->frame = frame_;
}

// Marking leaves entries_ unchanged, so a routine may call this during a tick, even on itself; it
// then runs on to its next suspension.
void Scheduler::stop(uint64_t id) {
    for (auto& e : entries_)
        if (e->id == id) e->finished = true;
}

void Scheduler::stopOwner(Component* owner) {
    for (auto& e : entries_)
        if (e->owner == owner) e->finished = true;
}

void Scheduler::tick(double now, uint64_t frame) {
    frame_ = frame;
    // Routines started during this pass are appended and wait for a later frame.
    size_t n = entries_.size();
    // Indexed because a resumed routine may append to entries_ and invalidate iterators.
    for (size_t i = 0; i < n; ++i) {
        Entry& e = *entries_[i];
        if (e.finished || e.frame >= frame) continue;
        switch (e.wait) {
            case Wait::Seconds:
                if (now + kEpsilon < e.resumeAt) continue;
                e.due = e.resumeAt;
                break;
            case Wait::Frame:
                e.due = now;
                break;
            case Wait::Op:
                if (!e.op || !e.op->done) continue;
                e.op.reset();
                break;
            case Wait::None:
                continue;
        }
        resume(e);
    }
    purge();
}

void Scheduler::purge() {
    std::erase_if(entries_, [](const std::unique_ptr<Entry>& e) {
        // A coroutine may be destroyed only while suspended, so a running one stays for a later
        // purge.
        if (!e->finished || e->running) return false;
        if (e->handle) e->handle.destroy();
        return true;
    });
}

double Scheduler::nextDue(double now) const {
    double due = std::numeric_limits<double>::infinity();
    for (const auto& e : entries_) {
        if (e->finished) continue;
        if (e->wait == Wait::Seconds)
            due = std::min(due, e->resumeAt);
        else if (e->wait != Wait::None)
            return now;
    }
    return due;
}

double Scheduler::dueTime(double now) const {
    return running_ ? running_->due : now;
}

size_t Scheduler::count() const {
    return static_cast<size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](auto& e) { return !e->finished; }));
}

}  // namespace eng
