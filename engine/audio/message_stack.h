// A lock-free hand-over of intrusive nodes between one producer thread and one consumer thread:
// push links a node on top, takeAll detaches the whole chain. Neither allocates, so the audio
// callback can use it freely.
#pragma once

#include <atomic>

namespace eng {

template <class Node>  // Node has a `Node* next` member
class MessageStack {
  public:
    void push(Node* n) noexcept {
        Node* top = head_.load(std::memory_order_relaxed);
        do {
            n->next = top;
        } while (!head_.compare_exchange_weak(top, n, std::memory_order_release,
                                              std::memory_order_relaxed));
    }

    // Every node pushed so far, oldest first.
    Node* takeAll() noexcept {
        Node* n = head_.exchange(nullptr, std::memory_order_acquire);
        Node* fifo = nullptr;
        while (n) {
            Node* next = n->next;
            n->next = fifo;
            fifo = n;
            n = next;
        }
        return fifo;
    }

    bool empty() const noexcept { return head_.load(std::memory_order_relaxed) == nullptr; }

  private:
    std::atomic<Node*> head_{nullptr};
};

}  // namespace eng
