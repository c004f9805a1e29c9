// A least-recently-used cache bounded by entry count and by a cost (bytes), for the renderer's
// rasterised pictures and texts. Values are dropped (destroyed) when the bounds are exceeded.
#pragma once

#include <cstddef>
#include <list>
#include <map>
#include <utility>

namespace eng {

template <class Key, class Value>
class LruCache {
  public:
    LruCache(size_t maxEntries, size_t maxCost) : maxEntries_(maxEntries), maxCost_(maxCost) {}

    // The value for `key`, marked as most recently used; null when absent.
    Value* find(const Key& key) {
        auto it = index_.find(key);
        if (it == index_.end()) return nullptr;
        order_.splice(order_.begin(), order_, it->second);
        return &it->second->value;
    }

    // Inserts (or replaces) and evicts the least recently used entries beyond the bounds; the
    // newest entry always stays, even when it alone exceeds the cost bound.
    Value& put(const Key& key, Value value, size_t cost) {
        erase(key);
        order_.push_front(Entry{key, std::move(value), cost});
        index_.emplace(key, order_.begin());
        cost_ += cost;
        while (order_.size() > 1 && (order_.size() > maxEntries_ || cost_ > maxCost_))
            erase(order_.back().key);
        return order_.front().value;
    }

    void erase(const Key& key) {
        auto it = index_.find(key);
        if (it == index_.end()) return;
        cost_ -= it->second->cost;
        order_.erase(it->second);
        index_.erase(it);
    }

    void clear() {
        index_.clear();
        order_.clear();
        cost_ = 0;
    }

    size_t size() const { return order_.size(); }
    size_t cost() const { return cost_; }

  private:
    struct Entry {
        Key key;
        Value value;
        size_t cost;
    };
    size_t maxEntries_, maxCost_;
    size_t cost_ = 0;
    std::list<Entry> order_;  // most recent first
    std::map<Key, typename std::list<Entry>::iterator> index_;
};

}  // namespace eng
