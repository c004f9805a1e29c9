// A map that enumerates in insertion order and keeps the history the save file records for the
// reference dictionary: its modification counter ("Version") and bucket count ("HashSize").
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "records/字典桶数.h"

// The slot hash: std::hash, except for the string keys (run stamps of about 14 bytes), which go
// in eight bytes at a time (the last word overlapping), each multiplied in, then a 64-bit mix.
template <class K>
struct 键哈希 {
    size_t operator()(const K& k) const { return std::hash<K>{}(k); }
};
template <>
struct 键哈希<std::string> {
    size_t operator()(const std::string& s) const {
        constexpr uint64_t 乘 = 0x9E3779B97F4A7C15ull;
        const char* p = s.data();
        size_t n = s.size();
        uint64_t h = n * 乘, w = 0;
        if (n >= 8) {
            for (size_t i = 0; i + 8 < n; i += 8) {
                std::memcpy(&w, p + i, 8);
                h = (h ^ w) * 乘;
                h ^= h >> 29;
            }
            std::memcpy(&w, p + n - 8, 8);  // the last eight bytes, overlapping the word before
        } else {
            for (size_t i = 0; i < n; ++i)
                w |= static_cast<uint64_t>(static_cast<uint8_t>(p[i])) << (8 * i);
        }
        h = (h ^ w) * 乘;
        h ^= h >> 33;
        h *= 0xFF51AFD7ED558CCDull;
        h ^= h >> 33;
        h *= 0xC4CEB9FE1A85EC53ull;
        return h ^ (h >> 33);
    }
};

template <class K, class V>
class 有序字典 {
  public:
    using 条目 = std::pair<K, V>;

    // Adds a new key; false (and nothing changes) when the key is already there.
    bool 添加(K 键, V 值) { return 就地添加(std::move(键), std::move(值)); }
    // The same with the key and the value made in place from the given arguments.
    template <class 键参数, class... 值参数>
    bool 就地添加(键参数&& 键, 值参数&&... 值) {
        // One hash and one probe of the key where it will stay: the free slot the search ends
        // on is where it goes.
        if ((条目_.size() + 1) * 2 > 槽_.size()) 扩槽();
        条目_.emplace_back(std::piecewise_construct,
                           std::forward_as_tuple(std::forward<键参数>(键)),
                           std::forward_as_tuple(std::forward<值参数>(值)...));
        const K& 新键 = 条目_.back().first;
        size_t mask = 槽_.size() - 1;
        size_t s = 键哈希<K>{}(新键)&mask;
        for (; 槽_[s] != 空槽; s = (s + 1) & mask)
            if (条目_[槽_[s]].first == 新键) {
                条目_.pop_back();
                return false;
            }
        计桶(条目_.size() - 1);
        槽_[s] = static_cast<uint32_t>(条目_.size() - 1);
        ++版本_;
        return true;
    }
    // Sets the value under the key, adding the key when it is new (the indexer's assignment).
    void 设置(const K& 键, V 值) {
        size_t i = 查找位置(键);
        if (i == 无)
            插入新键(K(键), std::move(值));
        else
            条目_[i].second = std::move(值);
        ++版本_;
    }

    V* 查找(const K& 键) {
        size_t i = 查找位置(键);
        return i == 无 ? nullptr : &条目_[i].second;
    }
    const V* 查找(const K& 键) const { return const_cast<有序字典*>(this)->查找(键); }
    bool 包含(const K& 键) const { return 查找位置(键) != 无; }
    size_t 大小() const { return 条目_.size(); }
    bool 为空() const { return 条目_.empty(); }

    auto begin() const { return 条目_.begin(); }
    auto end() const { return 条目_.end(); }
    auto begin() { return 条目_.begin(); }
    auto end() { return 条目_.end(); }
    const 条目& 第(size_t i) const { return 条目_[i]; }

    int32_t 版本() const { return 版本_; }
    // 0 until the first entry, as the reference allocates its buckets on first insertion.
    int32_t 桶数() const { return 桶数_; }

    // Rebuilds the map as the reference does when it reads one back: buckets for the recorded
    // count, the pairs inserted in order, then the recorded counter. False on a repeated key.
    bool 恢复(int32_t 版本, int32_t 记录桶数, std::vector<条目> 条目们) {
        开始恢复(记录桶数, 条目们.size());
        for (auto& [k, v] : 条目们)
            if (!添加(std::move(k), std::move(v))) return false;
        版本_ = 版本;
        return true;
    }
    // The same one pair at a time, for readers that make the pairs as they go: 开始恢复, then
    // 添加 for each pair, then 设版本.
    void 开始恢复(int32_t 记录桶数, size_t 条目数) {
        *this = 有序字典();
        if (记录桶数 > 0) 桶数_ = 字典桶数::质数(记录桶数);
        条目_.reserve(条目数);
        size_t n = 16;
        while (n < 2 * 条目数)
            n *= 2;
        槽_.assign(n, 空槽);
    }
    void 设版本(int32_t 版本) { 版本_ = 版本; }

    bool operator==(const 有序字典& o) const { return 条目_ == o.条目_; }

  private:
    static constexpr size_t 无 = static_cast<size_t>(-1);

    // The reference's bucket count as one more entry joins the `已有` there are.
    void 计桶(size_t 已有) {
        if (桶数_ == 0)
            桶数_ = 字典桶数::质数(0);
        else if (已有 == static_cast<size_t>(桶数_))
            桶数_ = 字典桶数::扩容(桶数_);
    }
    void 插入新键(K 键, V 值) {
        计桶(条目_.size());
        条目_.emplace_back(std::move(键), std::move(值));
        索引加入(条目_.size() - 1);
    }
    // Doubles the index (at least 16 slots) and places every entry again.
    void 扩槽() {
        std::vector<uint32_t> 新(std::max<size_t>(16, 槽_.size() * 2), 空槽);
        槽_.swap(新);
        for (size_t i = 0; i < 条目_.size(); ++i)
            放入(i);
    }

    // Open addressing over entry positions: the index stores no second copy of the keys.
    size_t 查找位置(const K& 键) const {
        if (槽_.empty()) return 无;
        size_t mask = 槽_.size() - 1;
        for (size_t s = 键哈希<K>{}(键)&mask;; s = (s + 1) & mask) {
            uint32_t p = 槽_[s];
            if (p == 空槽) return 无;
            if (条目_[p].first == 键) return p;
        }
    }
    void 索引加入(size_t 位置) {
        if ((条目_.size()) * 2 > 槽_.size()) {
            std::vector<uint32_t> 旧(std::max<size_t>(16, 槽_.size() * 2), 空槽);
            槽_.swap(旧);
            for (size_t i = 0; i + 1 < 条目_.size(); ++i)
                放入(i);
        }
        放入(位置);
    }
    void 放入(size_t 位置) {
        size_t mask = 槽_.size() - 1;
        size_t s = 键哈希<K>{}(条目_[位置].first) & mask;
        while (槽_[s] != 空槽)
            s = (s + 1) & mask;
        槽_[s] = static_cast<uint32_t>(位置);
    }

    static constexpr uint32_t 空槽 = 0xFFFFFFFFu;
    std::vector<条目> 条目_;
    std::vector<uint32_t> 槽_;
    int32_t 版本_ = 0;
    int32_t 桶数_ = 0;
};
