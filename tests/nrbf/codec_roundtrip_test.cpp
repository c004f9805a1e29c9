// Every record kind through the writer and back through the reader: values, null runs, shared
// strings, structs, multi-dimensional and offset arrays, untyped classes and cycles survive.
#include <gtest/gtest.h>

#include "engine/nrbf/reader.h"
#include "engine/nrbf/writer.h"
#include "sample_graph.h"

using namespace eng::nrbf;

namespace {

using sample::everything;
using sample::Sample;

TEST(NrbfRoundTrip, EveryRecordKindSurvivesWriteAndRead) {
    Sample s = everything();
    auto first = write(s.g);
    ASSERT_TRUE(first) << first.error().text();
    auto back = read(first.value());
    ASSERT_TRUE(back) << back.error().text();
    const Graph& g = back->graph;
    EXPECT_EQ(back->consumed, first->size());

    // The writer is deterministic over what it read: the same bytes again.
    auto second = write(g);
    ASSERT_TRUE(second);
    EXPECT_EQ(second.value(), first.value());

    NodeIndex root = g.root;
    ASSERT_TRUE(g.isObject(root));
    EXPECT_EQ(g.classOf(root).name, "All");
    EXPECT_EQ(g.member(root, "self")->ref, root);
    EXPECT_EQ(g.member(root, "Char")->bits, 0xE99FB3u);
    EXPECT_EQ(g.decimals.at(g.member(root, "Decimal")->ref), "-12.50");
    EXPECT_EQ(g.member(root, "Int64")->bits, 0x8000000000000001ull);
    EXPECT_EQ(g.member(root, "boxed")->type, PrimitiveType::UInt16);
    EXPECT_TRUE(g.member(root, "nothing")->isNull());

    // One string object, reached from three places.
    NodeIndex str = g.member(root, "str")->ref;
    EXPECT_EQ(g.text(str), "shared 字符串");
    auto strings = g.values(g.member(root, "strings")->ref);
    EXPECT_EQ(strings[0].ref, str);
    EXPECT_EQ(strings[1].ref, str);

    // Null runs come back with their lengths (single, short run, long run).
    std::vector<uint32_t> runs;
    for (const Value& v : g.values(g.member(root, "objects")->ref))
        if (v.isNull()) runs.push_back(v.ref);
    EXPECT_EQ(runs, (std::vector<uint32_t>{1, 3, 300}));

    const ArrayInfo& grid = g.arrayOf(g.member(root, "grid")->ref);
    EXPECT_EQ(grid.lengths, (std::vector<int32_t>{2, 3}));
    EXPECT_EQ(grid.lowerBounds, (std::vector<int32_t>{1, -1}));
    EXPECT_EQ(g.values(g.member(root, "grid")->ref)[5].bits, 5u);

    auto points = g.values(g.member(root, "points")->ref);
    EXPECT_TRUE(g.node(points[0].ref).valueType);
    EXPECT_EQ(g.text(g.member(points[0].ref, "tag")->ref), "shared 字符串");
    EXPECT_FALSE(g.classOf(g.member(root, "loose")->ref).hasTypes);
}

TEST(NrbfRoundTrip, WriterRejectsValuesThatDoNotFitTheirType) {
    Graph g;
    uint32_t c = g.addClass(ClassInfo{"C", -1, {"n"}, {TypeRef::of(PrimitiveType::Int32)}});
    NodeIndex s = g.addString("not a number");
    g.root = g.addObject(c, std::vector<Value>{Value::node(s)});
    EXPECT_FALSE(write(g));

    Graph h;
    ArrayInfo a;
    a.record = ArrayRecordKind::SingleObject;
    a.lengths = {3};
    h.root = h.addArray(a, std::vector<Value>{Value::null()});
    auto r = write(h);
    ASSERT_FALSE(r);
    EXPECT_NE(r.error().message.find("declares 3"), std::string::npos);
}

}  // namespace
