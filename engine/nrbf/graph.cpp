// Object graph storage (see graph.h) and the small tables of the primitive types.
#include "engine/nrbf/graph.h"

namespace eng::nrbf {

// Appends classes, arrays and node values to growing lists and hands back indexes, which tie the
// graph together: a node holds the index of its class or array info and a range in the value pool.
// Objects and arrays get their node first and their values through setValues. The primitive tables
// tell which type bytes can carry a value, and their sizes and names.
bool isValuePrimitive(PrimitiveType t) {
    auto v = static_cast<uint8_t>(t);
    return v >= 1 && v <= 16 && v != 4;
}

size_t primitiveSize(PrimitiveType t) {
    switch (t) {
        case PrimitiveType::Boolean:
        case PrimitiveType::Byte:
        case PrimitiveType::SByte:
            return 1;
        case PrimitiveType::Int16:
        case PrimitiveType::UInt16:
            return 2;
        case PrimitiveType::Int32:
        case PrimitiveType::UInt32:
        case PrimitiveType::Single:
            return 4;
        case PrimitiveType::Int64:
        case PrimitiveType::UInt64:
        case PrimitiveType::Double:
        case PrimitiveType::TimeSpan:
        case PrimitiveType::DateTime:
            return 8;
        // Char and Decimal vary in length, so they share 0 with invalid types.
        default:
            return 0;
    }
}

const char* primitiveName(PrimitiveType t) {
    static const char* const names[] = {"None",    "Boolean", "Byte",     "Char",     "?",
                                        "Decimal", "Double",  "Int16",    "Int32",    "Int64",
                                        "SByte",   "Single",  "TimeSpan", "DateTime", "UInt16",
                                        "UInt32",  "UInt64",  "Null",     "String"};
    auto v = static_cast<size_t>(t);
    return v < std::size(names) ? names[v] : "?";
}

std::string Error::text() const {
    // Offset 0 counts as no position, and the message then stands alone.
    return offset ? message + " (at byte " + std::to_string(offset) + ")" : message;
}

int32_t Graph::addLibrary(std::string name) {
    libraries.push_back(std::move(name));
    return static_cast<int32_t>(libraries.size() - 1);
}

uint32_t Graph::addClass(ClassInfo info) {
    classes.push_back(std::move(info));
    return static_cast<uint32_t>(classes.size() - 1);
}

// The count is of stored values, not elements: an array of one item and four nulls may hold two. A
// second call for a node appends a new range and leaves the old one in the pool.
void Graph::setValues(NodeIndex n, std::span<const Value> values) {
    nodes_[n].first = static_cast<uint32_t>(values_.size());
    nodes_[n].count = static_cast<uint32_t>(values.size());
    values_.insert(values_.end(), values.begin(), values.end());
}

NodeIndex Graph::addObject(uint32_t classIndex, std::span<const Value> members, bool valueType) {
    NodeIndex n = newNode(NodeKind::Object, classIndex, valueType);
    setValues(n, members);
    return n;
}

NodeIndex Graph::addArray(ArrayInfo info, std::span<const Value> elements) {
    // Lengths 3 and 4 give 12.
    int64_t total = 1;
    for (int32_t l : info.lengths)
        total *= l;
    info.total = total;
    arrays.push_back(std::move(info));
    NodeIndex n = newNode(NodeKind::Array, static_cast<uint32_t>(arrays.size() - 1), false);
    setValues(n, elements);
    return n;
}

void Graph::reserve(size_t nodes, size_t values, size_t chars) {
    nodes_.reserve(nodes);
    values_.reserve(values);
    chars_.reserve(chars);
}

// The search is linear and the first match wins. The pointer leads into the value pool, so adding
// values may invalidate it.
const Value* Graph::member(NodeIndex object, std::string_view name) const {
    if (!isObject(object)) return nullptr;
    const ClassInfo& c = classOf(object);
    auto vals = values(object);
    for (size_t i = 0; i < c.memberNames.size() && i < vals.size(); ++i)
        if (c.memberNames[i] == name) return &vals[i];
    return nullptr;
}

}  // namespace eng::nrbf
