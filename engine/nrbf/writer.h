// Writes an object graph as one MS-NRBF stream, choosing records and ids the way the reference
// serializer does (breadth-first from the root, one id counter advanced on every reference
// lookup, strings inline at first use, structs inline with negative ids, class metadata reused
// through ClassWithId), so a graph built like the reference's own gives the same bytes.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/nrbf/graph.h"
#include "engine/nrbf/types.h"

namespace eng::nrbf {

// Fails only for a graph that no stream can express (a value that does not fit its declared
// type, a member count that disagrees with its class, too many ids).
Result<std::vector<uint8_t>> write(const Graph& graph);

}  // namespace eng::nrbf
