// Reads one MS-NRBF stream into an object graph. Safe on hostile input: no recursion on the
// input's depth, every enumeration byte and length checked before use, no allocation larger
// than the remaining input can fill, references resolved and kind-checked after the whole
// stream. Any malformed input gives an Error, never undefined behaviour.
#pragma once

#include <cstdint>
#include <span>

#include "engine/nrbf/graph.h"
#include "engine/nrbf/types.h"

namespace eng::nrbf {

struct ReadOutput {
    Graph graph;
    size_t consumed = 0;  // bytes up to and including the message end; later bytes are not read
};

Result<ReadOutput> read(std::span<const uint8_t> bytes);

}  // namespace eng::nrbf
