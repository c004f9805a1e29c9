// Practice on the weak spots: how strongly each key and each drum-and-beat is drawn, from the
// log's figures and review schedule, and the weighted draws of a practice level. A key that goes
// wrong often, or is often confused with another, weighs more; one in box 0 of its schedule (just
// missed) more again; one answered right lately (its review not due yet) weighs little, until its
// interval has passed. With fewer than 最少作答 answers of a test nothing is known: all weigh 1.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <random>
#include <utility>
#include <vector>

#include "services/作答.h"
#include "services/复习计划.h"
#include "services/弱项统计.h"
#include "services/练习题.h"

namespace 弱项练习 {

inline constexpr int 最少作答 = 30;
inline constexpr int 音感音数 = 3;  // notes of a pitch practice level
inline constexpr int 节奏音数 = 6;  // drum-and-beat notes of a rhythm practice pattern

struct 权重 {
    bool 均匀 = true;                     // too few answers: every item alike
    std::array<double, 26> 琴键{};        // by key 1 to 25
    std::array<double, 节拍项数> 节拍{};  // by item
};

权重 算权重(const 弱项统计& s, const std::map<int, 复习项>& 音感表,
            const std::map<int, 复习项>& 节奏表, int64_t 现在毫秒);

// `个数` distinct keys (ascending), each drawn in proportion to its weight among those left.
std::vector<int> 抽琴键(const 权重& w, int 个数, std::mt19937& rng);
// `个数` distinct drum-and-beat items, as the rhythm test's pattern: drum name -> beats.
std::map<std::string, std::vector<int>> 抽节拍(const 权重& w, int 个数, std::mt19937& rng);

// Which test a practice round takes: the one whose items go wrong more (all time), pitch on a tie
// or with too few answers to tell.
测试种类 该练(const 弱项统计& s);

// An exercise's practice: each answer item (by 练习::记录项) weighs by how often it goes wrong
// and by its share in the exercise's confusions, on both sides of each pair (what was played and
// what was answered instead: the two are drilled together). Even below 最少作答 answers of it.
struct 练习权重 {
    bool 均匀 = true;
    std::array<double, 65> 项{};  // by answer item 1 to 64
};
练习权重 算练习权重(const 练习统计& s);

// A question of the exercise's own generator at `关卡`, drawn toward the heavy items: an answer
// item of the level drawn by weight, then questions drawn until one's answer holds it (the
// generator's last draw after 最多试 tries, when the level seldom asks it).
inline constexpr int 最多试 = 200;
练习::题目 出练习题(练习种类 种类, int 关卡, const 练习权重& w, const 练习::抽数& 抽);

}  // namespace 弱项练习
