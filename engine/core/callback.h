// Comparable callbacks and callback chains.
// A callback bound to (object, member function) or to a free function compares equal to another
// bound to the same pair, so "remove this callback" has a meaning; a lambda equals only its copies.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

namespace eng {

namespace detail {
inline uint64_t nextCallbackId() {
    static std::atomic<uint64_t> next{1};
    return next++;
}
}  // namespace detail

template <class... Args>
class Callback {
  public:
    Callback() = default;

    // Any callable; equal only to copies of this callback.
    template <class F>
    requires(!std::is_same_v<std::decay_t<F>, Callback> && std::is_invocable_v<F&, Args...>)
        Callback(F f, std::string label = "lambda")  // NOLINT(google-explicit-constructor)
        : fn_(std::move(f)), lambdaId_(detail::nextCallbackId()), label_(std::move(label)) {}

    template <class T>
    static Callback member(T* obj, void (T::*method)(Args...), std::string label = {}) {
        Callback c;
        c.fn_ = [obj, method](Args... a) { (obj->*method)(std::forward<Args>(a)...); };
        c.obj_ = obj;
        c.type_ = &typeid(T);
        static_assert(sizeof(method) <= sizeof(c.method_));
        std::memcpy(c.method_.data(), &method, sizeof(method));
        c.label_ = label.empty() ? typeid(T).name() : std::move(label);
        return c;
    }

    // `label` is moved into label_ (clang-tidy 14 misses the move in this member template).
    // NOLINTNEXTLINE(performance-unnecessary-value-param)
    static Callback function(void (*fn)(Args...), std::string label = "function") {
        Callback c;
        c.fn_ = fn;
        c.obj_ = reinterpret_cast<const void*>(fn);
        c.type_ = &typeid(void (*)(Args...));
        c.label_ = std::move(label);
        return c;
    }

    void operator()(Args... args) const {
        if (fn_) fn_(std::forward<Args>(args)...);
    }
    explicit operator bool() const { return static_cast<bool>(fn_); }

    // A text naming what the callback calls, for log lines.
    const std::string& label() const { return label_; }

    friend bool operator==(const Callback& a, const Callback& b) {
        if (a.lambdaId_ || b.lambdaId_) return a.lambdaId_ == b.lambdaId_;
        return a.obj_ == b.obj_ && a.type_ == b.type_ && a.method_ == b.method_;
    }

  private:
    std::function<void(Args...)> fn_;
    const void* obj_ = nullptr;
    const std::type_info* type_ = nullptr;
    std::array<unsigned char, 16> method_{};
    uint64_t lambdaId_ = 0;
    std::string label_;
};

// An ordered list of callbacks. A pass runs over the chain as it stood when the pass began, so
// callbacks added or removed by a callback take effect from the next pass.
template <class... Args>
class CallbackChain {
  public:
    using Fn = Callback<Args...>;

    void add(Fn f) { items_.push_back(std::move(f)); }
    // Removes the last occurrence; returns whether one was found.
    bool removeLast(const Fn& f) {
        for (size_t i = items_.size(); i-- > 0;) {
            if (items_[i] == f) {
                items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i));
                return true;
            }
        }
        return false;
    }
    void invoke(Args... args) const {
        if (items_.empty()) return;
        auto snapshot = items_;
        for (auto& f : snapshot)
            f(args...);
    }
    bool empty() const { return items_.empty(); }
    size_t size() const { return items_.size(); }
    void clear() { items_.clear(); }

  private:
    std::vector<Fn> items_;
};

}  // namespace eng
