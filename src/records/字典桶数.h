// The bucket counts of the reference runtime's generic dictionary: the save file records them
// ("HashSize"), so a record that grew the same way must report the same count.
#pragma once

#include <cstdint>

namespace 字典桶数 {
// The smallest bucket count the reference dictionary uses that holds at least `最少` entries.
int32_t 质数(int32_t 最少);
// The bucket count after the dictionary outgrows `旧数` buckets.
int32_t 扩容(int32_t 旧数);
}  // namespace 字典桶数
