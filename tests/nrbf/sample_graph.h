// A graph that needs every record the writer can emit: all primitive types, shared strings,
// null runs of each length class, structs, offset and jagged arrays, untyped classes, a cycle.
#pragma once

#include <algorithm>
#include <tuple>
#include <vector>

#include "engine/nrbf/graph.h"

namespace sample {

using namespace eng::nrbf;

struct Sample {
    Graph g;
    NodeIndex shared, objects, strings, self;
};

// Nodes are added from the leaves up, because Value::node needs the index that adding a node
// returns. The exception is the root's reference to itself, which starts as null and is patched in
// at the end.
inline Sample everything() {
    Sample s;
    Graph& g = s.g;
    int32_t lib = g.addLibrary("lib, Version=1.0.0.0");
    const PrimitiveType prims[] = {
        PrimitiveType::Boolean, PrimitiveType::Byte,     PrimitiveType::Char,
        PrimitiveType::Decimal, PrimitiveType::Double,   PrimitiveType::Int16,
        PrimitiveType::Int32,   PrimitiveType::Int64,    PrimitiveType::SByte,
        PrimitiveType::Single,  PrimitiveType::TimeSpan, PrimitiveType::DateTime,
        PrimitiveType::UInt16,  PrimitiveType::UInt32,   PrimitiveType::UInt64};
    ClassInfo all{"All", lib, {}, {}};
    std::vector<Value> vals;
    // The decimal's text lives in this table and its value holds the position, set to 0 below, so
    // this has to stay the first one added.
    g.decimals.push_back("-12.50");
    for (auto p : prims) {
        all.memberNames.push_back(primitiveName(p));
        all.memberTypes.push_back(TypeRef::of(p));
        // The pattern has its top and bottom bits set and is shifted down to the type's size: 8
        // bytes keep it whole, 4 give 0x80000000, 2 give 0x8000 and 1 gives 0x80, so a signed
        // integer comes out negative. The max keeps a size of 0 from asking for a shift by 64,
        // which is undefined. Char holds its UTF-8 bytes E9 9F B3, lead byte highest.
        uint64_t bits =
            p == PrimitiveType::Char ? 0xE99FB3 /* 音 */
            : p == PrimitiveType::Boolean
                ? 1
                : 0x8000000000000001ull >> (64 - 8 * std::max<size_t>(1, primitiveSize(p)));
        Value v = Value::primitive(p, p == PrimitiveType::Decimal ? 0 : bits);
        if (p == PrimitiveType::Decimal) v.ref = 0;
        vals.push_back(v);
    }
    s.shared = g.addString("shared 字符串");
    ClassInfo point{
        "Point", -1, {"x", "tag"}, {TypeRef::of(PrimitiveType::Int32), TypeRef::object()}};
    uint32_t pointClass = g.addClass(point);
    NodeIndex p1 = g.addObject(
        pointClass, std::vector<Value>{Value::int32(7), Value::primitive(PrimitiveType::Int64, 9)},
        true);
    NodeIndex p2 =
        g.addObject(pointClass, std::vector<Value>{Value::int32(8), Value::node(s.shared)}, true);

    ArrayInfo prim;
    prim.record = ArrayRecordKind::SinglePrimitive;
    prim.lengths = {3};
    prim.element = TypeRef::of(PrimitiveType::Int32);
    NodeIndex ints =
        g.addArray(prim, std::vector<Value>{Value::int32(1), Value::int32(-2), Value::int32(3)});

    ArrayInfo obj;
    obj.record = ArrayRecordKind::SingleObject;
    // The length counts elements, not Values: a null run stands for as many as it says, so the 7
    // Values below fill 308. A run of 300 is more than a one-byte count can hold. Change a run and
    // this sum has to change with it.
    obj.lengths = {1 + 1 + 1 + 3 + 1 + 300 + 1};
    s.objects = g.addArray(
        obj,
        std::vector<Value>{Value::node(s.shared), Value::null(), Value::node(ints), Value::null(3),
                           Value::primitive(PrimitiveType::Double, 0x3FF0000000000000ull),
                           Value::null(300), Value::node(p1)});
    ArrayInfo str;
    str.record = ArrayRecordKind::SingleString;
    str.lengths = {3};
    str.element = TypeRef::string();
    s.strings = g.addArray(
        str, std::vector<Value>{Value::node(s.shared), Value::node(s.shared), Value::null()});

    ArrayInfo rect;
    rect.shape = ArrayShape::RectangularOffset;
    rect.lengths = {2, 3};
    // The first index runs from 1 to 2 and the second from -1 to 1; lengths of 2 x 3 call for the
    // 6 cells added below.
    rect.lowerBounds = {1, -1};
    rect.element = TypeRef::of(PrimitiveType::Int16);
    std::vector<Value> cells;
    for (int i = 0; i < 6; ++i)
        cells.push_back(Value::primitive(PrimitiveType::Int16, static_cast<uint64_t>(i)));
    NodeIndex grid = g.addArray(rect, cells);

    ArrayInfo jag;
    jag.shape = ArrayShape::Jagged;
    jag.lengths = {2};
    // `ints` is also in the object array and in a member of the root, so one node is reached from
    // three places.
    jag.element = TypeRef{BinaryType::PrimitiveArray, PrimitiveType::Int32, {}, -1};
    NodeIndex jagged = g.addArray(jag, std::vector<Value>{Value::node(ints), Value::null()});

    ArrayInfo structs;
    structs.lengths = {2};
    structs.element = TypeRef::systemClass("Point");
    NodeIndex points = g.addArray(structs, std::vector<Value>{Value::node(p2), Value::node(p1)});

    // The `false` goes with an empty list of member types. This class has no library (-1) and the
    // next one has, so both forms are covered.
    ClassInfo untyped{"Loose", -1, {"a", "b"}, {}, false};
    NodeIndex loose = g.addObject(g.addClass(untyped),
                                  std::vector<Value>{Value::int32(5), Value::node(s.shared)});
    ClassInfo untypedLib{"LooseLib", lib, {"a"}, {}, false};
    NodeIndex looseLib = g.addObject(g.addClass(untypedLib), std::vector<Value>{Value::null()});

    // Spelling out std::tuple in the first entry fixes the type for the bare braces after it.
    // `self` has to stay last, as its null is replaced through back().
    for (auto [name, t, v] :
         {std::tuple{"str", TypeRef::string(), Value::node(s.shared)},
          {"nothing", TypeRef::string(), Value::null()},
          {"boxed", TypeRef::object(), Value::primitive(PrimitiveType::UInt16, 65535)},
          {"objects", TypeRef{BinaryType::ObjectArray, PrimitiveType::None, {}, -1},
           Value::node(s.objects)},
          {"strings", TypeRef{BinaryType::StringArray, PrimitiveType::None, {}, -1},
           Value::node(s.strings)},
          {"ints", TypeRef{BinaryType::PrimitiveArray, PrimitiveType::Int32, {}, -1},
           Value::node(ints)},
          {"grid", TypeRef::systemClass("System.Int16[,]"), Value::node(grid)},
          {"jagged", TypeRef::systemClass("System.Int32[][]"), Value::node(jagged)},
          {"points", TypeRef::systemClass("Point[]"), Value::node(points)},
          {"loose", TypeRef::systemClass("Loose"), Value::node(loose)},
          {"looseLib", TypeRef::appClass("LooseLib", lib), Value::node(looseLib)},
          {"self", TypeRef::appClass("All", lib), Value::null()}}) {
        // Names, types and values grow in step: entry i of each describes member i, the 15
        // primitives first and then these 12.
        all.memberNames.push_back(name);
        all.memberTypes.push_back(t);
        vals.push_back(v);
    }
    s.self = g.addObject(g.addClass(all), vals);
    g.mutableValues(s.self).back() = Value::node(s.self);  // a cycle through the root
    g.root = s.self;
    return s;
}

}  // namespace sample
