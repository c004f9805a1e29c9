// Object ids of a stream mapped to graph nodes. Ids of well-formed streams are small and dense,
// so they go into one flat table bounded by the input size (positive and negative ids
// interleaved: 1, -1, 2, -2, ...); any other id goes into a hash map.
#pragma once

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace eng::nrbf {

class IdMap {
  public:
    static constexpr uint32_t kNone = 0xFFFFFFFFu;

    // Ids up to `dense` in magnitude use the flat table.
    explicit IdMap(size_t dense) : limit_(2 * static_cast<uint64_t>(dense) + 1) {}

    // False when the id is already taken.
    bool insert(int32_t id, uint32_t value) {
        uint64_t k = key(id);
        if (k >= flat_.size()) [[unlikely]] {
            if (k >= limit_) return insertFar(id, value);
            grow(k);
        }
        if (flat_[k] != 0) return false;
        flat_[k] = value + 1;
        return true;
    }
    uint32_t find(int32_t id) const {
        uint64_t k = key(id);
        if (k < flat_.size()) return flat_[k] - 1;  // 0, for no entry, becomes kNone
        if (k < limit_ || far_.empty()) return kNone;
        return findFar(id);
    }

  private:
    // 1 -> 1, -1 -> 2, 2 -> 3, -2 -> 4, ... (0 -> 0 and INT32_MIN -> 2^32 fit too).
    static uint64_t key(int32_t id) {
        return id < 0 ? 2 * static_cast<uint64_t>(-static_cast<int64_t>(id))
                      : 2 * static_cast<uint64_t>(id) - (id != 0);
    }
    [[gnu::noinline]] void grow(uint64_t k) {
        size_t n = std::max<size_t>(1024, flat_.size() * 2);
        while (n <= k)
            n *= 2;
        flat_.resize(static_cast<size_t>(std::min<uint64_t>(n, limit_)));
    }
    [[gnu::noinline]] bool insertFar(int32_t id, uint32_t value) {
        return far_.emplace(id, value).second;
    }
    [[gnu::noinline]] uint32_t findFar(int32_t id) const {
        auto it = far_.find(id);
        return it == far_.end() ? kNone : it->second;
    }

    uint64_t limit_;              // keys below this go into the flat table
    std::vector<uint32_t> flat_;  // value + 1 by key; 0 where there is none
    std::unordered_map<int32_t, uint32_t> far_;
};

}  // namespace eng::nrbf
