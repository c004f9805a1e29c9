// Object ids of a stream mapped to graph nodes. Ids of well-formed streams are small and dense,
// so they go into flat tables bounded by the input size; any other id goes into a hash map.
#pragma once

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace eng::nrbf {

class IdMap {
  public:
    static constexpr uint32_t kNone = 0xFFFFFFFFu;

    // Ids up to `dense` in magnitude use the flat tables.
    explicit IdMap(size_t dense) : dense_(dense) {}

    // False when the id is already taken.
    bool insert(int32_t id, uint32_t value) {
        uint32_t* slot = flat(id, true);
        if (slot) {
            if (*slot != kNone) return false;
            *slot = value;
            return true;
        }
        return far_.emplace(id, value).second;
    }
    uint32_t find(int32_t id) const {
        if (const uint32_t* slot = const_cast<IdMap*>(this)->flat(id, false)) return *slot;
        if (magnitude(id) <= dense_) return kNone;
        auto it = far_.find(id);
        return it == far_.end() ? kNone : it->second;
    }

  private:
    static uint64_t magnitude(int32_t id) {
        return id < 0 ? static_cast<uint64_t>(-static_cast<int64_t>(id))
                      : static_cast<uint64_t>(id);
    }
    uint32_t* flat(int32_t id, bool grow) {
        uint64_t m = magnitude(id);
        if (m > dense_) return nullptr;
        auto& table = id < 0 ? neg_ : pos_;
        if (m >= table.size()) {
            if (!grow) return nullptr;
            size_t n = std::max<size_t>(64, table.size() * 2);
            while (n <= m)
                n *= 2;
            table.resize(std::min<size_t>(n, dense_ + 1), kNone);
        }
        return &table[m];
    }

    size_t dense_;
    std::vector<uint32_t> pos_, neg_;
    std::unordered_map<int32_t, uint32_t> far_;
};

}  // namespace eng::nrbf
