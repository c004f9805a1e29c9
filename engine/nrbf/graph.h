// The object graph that the reader builds and the writer emits: libraries, class metadata,
// and nodes (objects, strings, arrays) whose member and element values live in flat pools.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/nrbf/types.h"

namespace eng::nrbf {

using NodeIndex = uint32_t;
inline constexpr NodeIndex kNoNode = 0xFFFFFFFFu;

// The declared type of a member or of an array's elements.
struct TypeRef {
    BinaryType binary = BinaryType::Object;
    PrimitiveType primitive = PrimitiveType::None;  // for Primitive and PrimitiveArray
    std::string className;                          // for SystemClass and Class
    int32_t library = -1;                           // for Class: index into Graph::libraries
    bool operator==(const TypeRef&) const = default;

    static TypeRef of(PrimitiveType p) { return {BinaryType::Primitive, p, {}, -1}; }
    static TypeRef string() { return {BinaryType::String, PrimitiveType::None, {}, -1}; }
    static TypeRef object() { return {}; }
    static TypeRef systemClass(std::string name) {
        return {BinaryType::SystemClass, PrimitiveType::None, std::move(name), -1};
    }
    static TypeRef appClass(std::string name, int32_t library) {
        return {BinaryType::Class, PrimitiveType::None, std::move(name), library};
    }
};

struct ClassInfo {
    std::string name;
    int32_t library = -1;  // index into Graph::libraries; -1 for a system class
    std::vector<std::string> memberNames;
    std::vector<TypeRef> memberTypes;  // one per member when hasTypes
    bool hasTypes = true;
    bool operator==(const ClassInfo&) const = default;
    // The declared type of member i (untyped members are records, as Object).
    const TypeRef& memberType(size_t i) const {
        static const TypeRef untyped = TypeRef::object();
        return hasTypes ? memberTypes[i] : untyped;
    }
};

struct ArrayInfo {
    ArrayRecordKind record = ArrayRecordKind::Binary;
    ArrayShape shape = ArrayShape::Single;
    std::vector<int32_t> lengths;      // one per dimension
    std::vector<int32_t> lowerBounds;  // one per dimension for the *Offset shapes, else empty
    TypeRef element;
    int64_t total = 0;  // product of lengths: the element count
};

enum class ValueKind : uint8_t { Null, Primitive, Node, Unresolved };

// A member or element value. A run of nulls in an array is one Null value with a count.
struct Value {
    ValueKind kind = ValueKind::Null;
    PrimitiveType type = PrimitiveType::None;
    BinaryType expect = BinaryType::Object;  // reader: the slot's declared kind, for checking
    uint32_t ref = 1;  // Node: node index; Null: run length; Decimal: index into decimals
    uint64_t bits = 0;

    static Value null(uint32_t count = 1) {
        return {ValueKind::Null, PrimitiveType::None, {}, count, 0};
    }
    static Value node(NodeIndex n) { return {ValueKind::Node, PrimitiveType::None, {}, n, 0}; }
    static Value primitive(PrimitiveType t, uint64_t bits) {
        return {ValueKind::Primitive, t, {}, 0, bits};
    }
    static Value boolean(bool b) { return primitive(PrimitiveType::Boolean, b ? 1 : 0); }
    static Value int32(int32_t v) {
        return primitive(PrimitiveType::Int32, static_cast<uint32_t>(v));
    }

    bool isNull() const { return kind == ValueKind::Null; }
    bool isNode() const { return kind == ValueKind::Node; }
    bool is(PrimitiveType t) const { return kind == ValueKind::Primitive && type == t; }
    bool asBool() const { return bits != 0; }
    int32_t asInt32() const { return static_cast<int32_t>(static_cast<uint32_t>(bits)); }
    int64_t asInt64() const { return static_cast<int64_t>(bits); }
};

enum class NodeKind : uint8_t { Object, String, Array };

struct Node {
    NodeKind kind = NodeKind::Object;
    bool valueType = false;  // written inline where it is used (a struct), not by reference
    uint32_t info = 0;       // Object: class index; Array: array-info index
    uint32_t first = 0;      // String: offset into the text pool; else offset into the values
    uint32_t count = 0;
};

class Graph {
  public:
    std::vector<std::string> libraries;
    std::vector<ClassInfo> classes;
    std::vector<ArrayInfo> arrays;
    std::vector<std::string> decimals;  // Decimal values as their text
    NodeIndex root = kNoNode;

    int32_t addLibrary(std::string name);
    uint32_t addClass(ClassInfo info);
    NodeIndex addString(std::string_view text) {
        Node n;
        n.kind = NodeKind::String;
        n.first = static_cast<uint32_t>(chars_.size());
        n.count = static_cast<uint32_t>(text.size());
        chars_.append(text);
        nodes_.push_back(n);
        return static_cast<NodeIndex>(nodes_.size() - 1);
    }
    NodeIndex addObject(uint32_t classIndex, std::span<const Value> members,
                        bool valueType = false);
    NodeIndex addArray(ArrayInfo info, std::span<const Value> elements);

    // For builders that learn the values after the node must exist (the reader).
    NodeIndex newNode(NodeKind kind, uint32_t info, bool valueType) {
        Node n;
        n.kind = kind;
        n.info = info;
        n.valueType = valueType;
        nodes_.push_back(n);
        return static_cast<NodeIndex>(nodes_.size() - 1);
    }
    void setValues(NodeIndex n, std::span<const Value> values);
    std::span<Value> mutableValues(NodeIndex n) {
        return {values_.data() + nodes_[n].first, nodes_[n].count};
    }
    // Gives node n `count` null values at the end of the pool, to be filled in place through
    // pooled(); returns the position of the first.
    uint32_t allocValues(NodeIndex n, size_t count) {
        auto first = static_cast<uint32_t>(values_.size());
        nodes_[n].first = first;
        nodes_[n].count = static_cast<uint32_t>(count);
        if (count <= 8) {  // the usual few members: appended inline
            for (size_t i = 0; i < count; ++i)
                values_.emplace_back();
        } else {
            values_.resize(values_.size() + count);
        }
        return first;
    }
    Value& pooled(uint32_t i) { return values_[i]; }
    void reserve(size_t nodes, size_t values, size_t chars);

    size_t size() const { return nodes_.size(); }
    const Node& node(NodeIndex n) const { return nodes_[n]; }
    std::string_view text(NodeIndex n) const {
        return std::string_view(chars_).substr(nodes_[n].first, nodes_[n].count);
    }
    std::span<const Value> values(NodeIndex n) const {
        return {values_.data() + nodes_[n].first, nodes_[n].count};
    }
    const ClassInfo& classOf(NodeIndex n) const { return classes[nodes_[n].info]; }
    const ArrayInfo& arrayOf(NodeIndex n) const { return arrays[nodes_[n].info]; }
    bool isObject(NodeIndex n) const {
        return n < nodes_.size() && nodes_[n].kind == NodeKind::Object;
    }
    bool isString(NodeIndex n) const {
        return n < nodes_.size() && nodes_[n].kind == NodeKind::String;
    }
    bool isArray(NodeIndex n) const {
        return n < nodes_.size() && nodes_[n].kind == NodeKind::Array;
    }

    // The value of the named member of an object node, or null when there is no such member.
    const Value* member(NodeIndex object, std::string_view name) const;

  private:
    std::vector<Node> nodes_;
    std::vector<Value> values_;
    std::string chars_;
};

// Whether node `n` may stand where a value of kind `expect` (with element type `prim` for
// PrimitiveArray) is declared.
inline bool fitsDeclared(const Graph& g, BinaryType expect, PrimitiveType prim, NodeIndex n) {
    switch (expect) {
        case BinaryType::String:
            return g.isString(n);
        case BinaryType::Object:
            return n < g.size();
        case BinaryType::SystemClass:
        case BinaryType::Class:
            return g.isObject(n) || g.isArray(n);
        case BinaryType::ObjectArray:
            return g.isArray(n) && g.arrayOf(n).element.binary == BinaryType::Object;
        case BinaryType::StringArray:
            return g.isArray(n) && g.arrayOf(n).element.binary == BinaryType::String;
        case BinaryType::PrimitiveArray:
            return g.isArray(n) && g.arrayOf(n).element.binary == BinaryType::Primitive &&
                   g.arrayOf(n).element.primitive == prim;
        case BinaryType::Primitive:
            return false;
    }
    return false;
}

}  // namespace eng::nrbf
