// Base of everything in the scene graph that can be destroyed, and a reference that notices it.
// A Ref<T> reads as null once its target has been freed (at the end of the frame of its destroy).
#pragma once

#include <memory>

namespace eng {

struct LifeToken {
    bool alive = true;
};

class Object {
  public:
    Object() = default;
    Object(const Object&) : life_(std::make_shared<LifeToken>()) {}  // a copy is a new object
    // Nothing is copied by an assignment: an object keeps its own life token.
    // NOLINTNEXTLINE(bugprone-unhandled-self-assignment)
    Object& operator=(const Object&) { return *this; }
    virtual ~Object() { life_->alive = false; }

    const std::shared_ptr<LifeToken>& lifeToken() const { return life_; }

  private:
    std::shared_ptr<LifeToken> life_ = std::make_shared<LifeToken>();
};

template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(T* p)
        : p_(p), token_(p ? p->lifeToken() : nullptr) {}  // NOLINT(google-explicit-constructor)
    T* get() const { return token_ && token_->alive ? p_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }

  private:
    T* p_ = nullptr;
    std::shared_ptr<LifeToken> token_;
};

}  // namespace eng
