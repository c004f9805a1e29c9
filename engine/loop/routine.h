// Resumable routines as C++20 coroutines. A function returning Routine may co_await
//   waitSeconds(s)   resumes on the first frame at or after its due time,
//   nextFrame()      resumes on the next frame,
//   an AsyncOp       resumes in a later frame once the operation is done (asset loads, scenes).
// Every routine carries a due time: the ideal time of its current step. A wait counts from the
// due time, not from the possibly late frame that resumed it, and a routine started by a running
// routine inherits the due time, so chains of waits never drift.
#pragma once

#include <coroutine>
#include <exception>
#include <memory>
#include <utility>

namespace eng {

class Routine {
  public:
    struct promise_type {
        Routine get_return_object() { return Routine{Handle::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
        std::exception_ptr error;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    ~Routine() {
        if (h_) h_.destroy();
    }
    Handle release() { return std::exchange(h_, {}); }

  private:
    explicit Routine(Handle h) : h_(h) {}
    Handle h_;
};

// Something a routine can wait for; done is set on the main thread by whoever completes it.
struct AsyncOp {
    bool done = false;
    virtual ~AsyncOp() = default;
};

struct WaitSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<>) const;
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<>) const;
    void await_resume() const noexcept {}
};

// Waits for `op`; the value of the co_await is the operation itself.
template <class Op>
struct WaitOp {
    std::shared_ptr<Op> op;
    bool await_ready() const noexcept { return false; }  // always resumes in a later frame
    void await_suspend(std::coroutine_handle<>) const;
    std::shared_ptr<Op> await_resume() const noexcept { return op; }
};

inline WaitSeconds waitSeconds(double s) {
    return {s};
}
inline NextFrame nextFrame() {
    return {};
}
template <class Op>
WaitOp<Op> waitFor(std::shared_ptr<Op> op) {
    return {std::move(op)};
}

namespace detail {
void suspendOnOp(std::shared_ptr<AsyncOp> op);
}

template <class Op>
void WaitOp<Op>::await_suspend(std::coroutine_handle<>) const {
    detail::suspendOnOp(op);
}

}  // namespace eng
