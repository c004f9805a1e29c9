// libFuzzer target for the MS-NRBF reader and the player-record mapping. Besides not crashing,
// whatever is accepted must survive the way back: a graph the reader built is one the writer can
// express and that reads again, and a record read from any stream writes and reads as itself.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "engine/nrbf/reader.h"
#include "engine/nrbf/writer.h"
#include "records/存档格式.h"

namespace {

[[noreturn]] void broken(const std::string& what) {
    std::fprintf(stderr, "round trip broken: %s\n", what.c_str());
    std::abort();
}

template <class K, class V>
bool sameHistory(const 有序字典<K, V>& a, const 有序字典<K, V>& b) {
    return a == b && a.版本() == b.版本() && a.桶数() == b.桶数();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::span<const uint8_t> in(data, size);

    auto graph = eng::nrbf::read(in);
    if (graph) {
        auto bytes = eng::nrbf::write(graph->graph);
        if (!bytes) broken("the writer rejects a graph the reader built: " + bytes.error().text());
        auto again = eng::nrbf::read(bytes.value());
        if (!again) broken("the written graph does not read: " + again.error().text());
    }

    auto record = 读成玩家(in);
    if (record) {
        const 玩家& p = record.value();
        std::vector<uint8_t> bytes = 写成字节(p);
        if (bytes.empty()) broken("a record read from a stream cannot be written");
        auto back = 读成玩家(bytes);
        if (!back) broken("the written record does not read: " + back.error().text());
        const 玩家& q = back.value();
        if (!sameHistory(p.音感关卡, q.音感关卡) || !sameHistory(p.节奏感关卡, q.节奏感关卡) ||
            !sameHistory(p.闯关字典, q.闯关字典) || p.当前闯关索引 != q.当前闯关索引)
            broken("the written record reads as a different record");
    }

    // The other roots the mapping reads must not crash either.
    (void)读成闯关(in);
    (void)读成闯关数组(in);
    (void)读成闯关字典(in);
    return 0;
}
