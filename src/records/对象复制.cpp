// The memory buffer's capacity rule behind 序列化 (see 对象复制.h).
#include "records/对象复制.h"

std::vector<uint8_t> 补足容量(std::vector<uint8_t> 流) {
    if (流.empty()) return 流;
    // The reference buffer starts at 256 bytes and doubles; its writer never writes a chunk
    // larger than 256 bytes, so no write jumps past the doubling.
    size_t 容量 = 256;
    while (容量 < 流.size())
        容量 *= 2;
    流.resize(容量, 0);
    return 流;
}
