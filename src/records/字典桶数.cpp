// Bucket counts of the reference dictionary (see 字典桶数.h): its table of primes, then odd
// primes p with (p - 1) not a multiple of 101 beyond the table.
#include "records/字典桶数.h"

#include <cstdint>
#include <iterator>

namespace 字典桶数 {
namespace {
// Must stay in ascending order: 质数 returns the first entry that is large enough, so 质数(8) gives
// 11.
constexpr int32_t 质数表[] = {
    3,       7,       11,      17,      23,      29,      37,      47,      59,
    71,      89,      107,     131,     163,     197,     239,     293,     353,
    431,     521,     631,     761,     919,     1103,    1327,    1597,    1931,
    2333,    2801,    3371,    4049,    4861,    5839,    7013,    8419,    10103,
    12143,   14591,   17519,   21023,   25229,   30293,   36353,   43627,   52361,
    62851,   75431,   90523,   108631,  130363,  156437,  187751,  225307,  270371,
    324449,  389357,  467237,  560689,  672827,  807403,  968897,  1162687, 1395263,
    1674319, 2009191, 2411033, 2893249, 3471899, 4166287, 4999559, 5999471, 7199369};
constexpr int32_t 散列质数 = 101;
constexpr int32_t 最大数组长度 = 0x7FEFFFFD;

// Trial division by odd numbers up to the square root; d is 64-bit so that d * d cannot overflow
// when n is near INT32_MAX.
bool 是质数(int32_t n) {
    if ((n & 1) == 0) return n == 2;
    for (int64_t d = 3; d * d <= n; d += 2)
        if (n % d == 0) return false;
    return true;
}
}  // namespace

int32_t 质数(int32_t 最少) {
    for (int32_t p : 质数表)
        if (p >= 最少) return p;
    // Past the table only odd candidates are tried; if none below INT32_MAX qualifies, 最少 itself
    // comes back.
    for (int64_t i = 最少 | 1; i < INT32_MAX; i += 2)
        if (是质数(static_cast<int32_t>(i)) && (i - 1) % 散列质数 != 0)
            return static_cast<int32_t>(i);
    return 最少;
}

// Doubles in 64 bits to avoid overflow, then rounds up through 质数: 7 becomes 14, then 17; 0
// becomes 3.
int32_t 扩容(int32_t 旧数) {
    int64_t 新数 = 2 * static_cast<int64_t>(旧数);
    // A doubling that passes the limit stops at it, as long as the old count was still below.
    if (新数 > 最大数组长度 && 最大数组长度 > 旧数) return 最大数组长度;
    return 质数(static_cast<int32_t>(新数 > INT32_MAX ? INT32_MAX : 新数));
}
}  // namespace 字典桶数
