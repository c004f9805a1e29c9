// The MS-NRBF reader (see reader.h). One loop over the records with an explicit stack of the
// objects and arrays whose values are still being read.
#include "nrbf/reader.h"

#include <unordered_map>
#include <vector>

#include "nrbf/byte_io.h"
#include "nrbf/id_map.h"

namespace eng::nrbf {

namespace {

constexpr int32_t kMaxRank = 32;

struct Frame {
    NodeIndex node;
    bool array;
    uint32_t info;  // class index or array-info index
    int64_t total;  // values expected
    int64_t filled = 0;
    size_t start;  // where this frame's values begin in the scratch stack
};

class Parser {
  public:
    explicit Parser(std::span<const uint8_t> bytes)
        : r_(bytes), ids_(bytes.size() / 4 + 16), size_(bytes.size()) {}

    Result<ReadOutput> run() {
        if (!parse()) return Error{error_.empty() ? std::string(r_.why()) : error_, r_.offset()};
        ReadOutput out{std::move(g_), r_.offset()};
        return out;
    }

  private:
    bool fail(std::string why) {
        error_ = std::move(why);
        return false;
    }

    bool parse() {
        uint8_t b;
        if (!r_.u8(b)) return fail("empty input: no stream header");
        if (b != static_cast<uint8_t>(RecordType::SerializedStreamHeader))
            return fail("no stream header");
        int32_t rootId, headerId, major, minor;
        if (!r_.i32(rootId) || !r_.i32(headerId) || !r_.i32(major) || !r_.i32(minor)) return false;
        if (major != 1 || minor != 0) return fail("unsupported format version");
        g_.reserve(size_ / 16, size_ / 8, size_ / 8);

        for (;;) {
            if (!stack_.empty()) {
                Frame& f = stack_.back();
                if (f.filled == f.total) {
                    finish();
                    continue;
                }
                if (!f.array) {
                    const ClassInfo& c = g_.classes[f.info];
                    if (c.hasTypes && c.memberTypes[f.filled].binary == BinaryType::Primitive) {
                        Value v;
                        if (!primitive(c.memberTypes[f.filled].primitive, v)) return false;
                        scratch_.push_back(v);
                        ++f.filled;
                        continue;
                    }
                }
            }
            if (r_.remaining() == 0)
                return fail(stack_.empty() ? "no message end record"
                                           : "data ends inside an object");
            r_.u8(b);
            if (b > static_cast<uint8_t>(RecordType::ArraySingleString))
                return fail("unknown or unsupported record type " + std::to_string(b));
            auto rt = static_cast<RecordType>(b);
            switch (rt) {
                case RecordType::SerializedStreamHeader:
                    return fail("a second stream header");
                case RecordType::BinaryLibrary:
                    if (!library()) return false;
                    continue;
                case RecordType::MessageEnd:
                    if (!stack_.empty()) return fail("message end inside an object");
                    return resolve(rootId);
                default:
                    break;
            }
            if (!(stack_.empty() ? topLevel(rt) : inSlot(rt))) return false;
        }
    }

    // The declared kind of the slot the top frame fills next.
    std::pair<BinaryType, PrimitiveType> slotType() const {
        const Frame& f = stack_.back();
        const TypeRef* t;
        if (f.array) {
            t = &g_.arrays[f.info].element;
        } else {
            const ClassInfo& c = g_.classes[f.info];
            if (!c.hasTypes) return {BinaryType::Object, PrimitiveType::None};
            t = &c.memberTypes[static_cast<size_t>(f.filled)];
        }
        return {t->binary, t->primitive};
    }

    void finish() {
        Frame f = stack_.back();
        stack_.pop_back();
        g_.setValues(f.node,
                     std::span<const Value>(scratch_.data() + f.start, scratch_.size() - f.start));
        scratch_.resize(f.start);
    }

    bool library() {
        int32_t id;
        std::string_view name;
        if (!r_.i32(id) || !r_.string(name)) return false;
        if (!libraries_.emplace(id, g_.addLibrary(std::string(name))).second)
            return fail("duplicate library id " + std::to_string(id));
        return true;
    }

    bool libraryIndex(int32_t& lib) {
        int32_t id;
        if (!r_.i32(id)) return false;
        auto it = libraries_.find(id);
        if (it == libraries_.end())
            return fail("class names undefined library " + std::to_string(id));
        lib = it->second;
        return true;
    }

    bool newId(int32_t id, NodeIndex n) {
        if (id == 0) return fail("object id 0");
        if (!ids_.insert(id, n)) return fail("duplicate object id " + std::to_string(id));
        return true;
    }

    bool primitiveType(PrimitiveType& t) {
        uint8_t b;
        if (!r_.u8(b)) return false;
        t = static_cast<PrimitiveType>(b);
        if (!isValuePrimitive(t)) return fail("invalid primitive type " + std::to_string(b));
        return true;
    }

    bool typeRef(BinaryType bt, TypeRef& t) {
        t = TypeRef{};
        t.binary = bt;
        switch (bt) {
            case BinaryType::Primitive:
            case BinaryType::PrimitiveArray:
                return primitiveType(t.primitive);
            case BinaryType::SystemClass: {
                std::string_view name;
                if (!r_.string(name)) return false;
                t.className = name;
                return true;
            }
            case BinaryType::Class: {
                std::string_view name;
                if (!r_.string(name) || !libraryIndex(t.library)) return false;
                t.className = name;
                return true;
            }
            default:
                return true;
        }
    }

    bool binaryType(BinaryType& bt) {
        uint8_t b;
        if (!r_.u8(b)) return false;
        if (b > static_cast<uint8_t>(BinaryType::PrimitiveArray))
            return fail("invalid binary type " + std::to_string(b));
        bt = static_cast<BinaryType>(b);
        return true;
    }

    bool primitive(PrimitiveType t, Value& v) {
        v = Value::primitive(t, 0);
        switch (t) {
            case PrimitiveType::Boolean: {
                uint8_t b;
                if (!r_.u8(b)) return false;
                v.bits = b != 0;
                return true;
            }
            case PrimitiveType::Char: {
                std::string_view rest;
                size_t avail = std::min<size_t>(4, r_.remaining());
                ByteReader peek = r_;
                peek.bytes(avail, rest);
                size_t n = utf8SequenceLength(rest);
                if (n == 0) return fail("a Char that is not one UTF-8 code point");
                std::string_view seq;
                r_.bytes(n, seq);
                for (char c : seq)
                    v.bits = (v.bits << 8) | static_cast<uint8_t>(c);
                return true;
            }
            case PrimitiveType::Decimal: {
                std::string_view text;
                if (!r_.string(text)) return false;
                v.ref = static_cast<uint32_t>(g_.decimals.size());
                g_.decimals.emplace_back(text);
                return true;
            }
            default: {
                size_t n = primitiveSize(t);
                std::string_view raw;
                if (n == 0 || !r_.bytes(n, raw))
                    return n == 0 ? fail("invalid primitive type") : false;
                std::memcpy(&v.bits, raw.data(), n);
                return true;
            }
        }
    }

    // Values of a primitive-typed array, read in one go.
    bool primitiveElements(NodeIndex n, PrimitiveType t, int64_t total) {
        size_t least = std::max<size_t>(1, primitiveSize(t));
        if (static_cast<uint64_t>(total) > r_.remaining() / least)
            return fail("array longer than the remaining data");
        size_t start = scratch_.size();
        scratch_.reserve(start + static_cast<size_t>(total));
        for (int64_t i = 0; i < total; ++i) {
            Value v;
            if (!primitive(t, v)) return false;
            scratch_.push_back(v);
        }
        g_.setValues(n, std::span<const Value>(scratch_.data() + start, scratch_.size() - start));
        scratch_.resize(start);
        return true;
    }

    bool classRecord(RecordType rt, bool valueType, NodeIndex& out) {
        int32_t id;
        if (!r_.i32(id)) return false;
        uint32_t cls;
        if (rt == RecordType::ClassWithId) {
            int32_t meta;
            if (!r_.i32(meta)) return false;
            auto it = metadata_.find(meta);
            if (it == metadata_.end())
                return fail("class metadata id " + std::to_string(meta) +
                            " not defined before use");
            cls = it->second;
        } else {
            ClassInfo c;
            std::string_view name;
            int32_t count;
            if (!r_.string(name) || !r_.i32(count)) return false;
            c.name = name;
            if (count < 0 || static_cast<uint64_t>(count) > r_.remaining())
                return fail("member count larger than the remaining data");
            c.memberNames.reserve(static_cast<size_t>(count));
            for (int32_t i = 0; i < count; ++i) {
                if (!r_.string(name)) return false;
                c.memberNames.emplace_back(name);
            }
            c.hasTypes = rt == RecordType::SystemClassWithMembersAndTypes ||
                         rt == RecordType::ClassWithMembersAndTypes;
            if (c.hasTypes) {
                std::vector<BinaryType> kinds(static_cast<size_t>(count));
                if (static_cast<uint64_t>(count) > r_.remaining())
                    return fail("member types longer than the remaining data");
                for (auto& k : kinds)
                    if (!binaryType(k)) return false;
                c.memberTypes.resize(kinds.size());
                for (size_t i = 0; i < kinds.size(); ++i)
                    if (!typeRef(kinds[i], c.memberTypes[i])) return false;
            }
            if (rt == RecordType::ClassWithMembers || rt == RecordType::ClassWithMembersAndTypes) {
                if (!libraryIndex(c.library)) return false;
            }
            cls = g_.addClass(std::move(c));
            if (!metadata_.emplace(id, cls).second)
                return fail("duplicate object id " + std::to_string(id));
        }
        out = g_.newNode(NodeKind::Object, cls, valueType);
        if (!newId(id, out)) return false;
        int64_t members = static_cast<int64_t>(g_.classes[cls].memberNames.size());
        stack_.push_back(Frame{out, false, cls, members, 0, scratch_.size()});
        return true;
    }

    bool arrayRecord(RecordType rt, NodeIndex& out) {
        int32_t id;
        if (!r_.i32(id)) return false;
        ArrayInfo a;
        if (rt == RecordType::BinaryArray) {
            a.record = ArrayRecordKind::Binary;
            uint8_t shape;
            int32_t rank;
            if (!r_.u8(shape) || !r_.i32(rank)) return false;
            if (shape > static_cast<uint8_t>(ArrayShape::RectangularOffset))
                return fail("invalid array shape " + std::to_string(shape));
            a.shape = static_cast<ArrayShape>(shape);
            if (rank < 1 || rank > kMaxRank) return fail("array rank out of range");
            bool offsets = a.shape == ArrayShape::SingleOffset ||
                           a.shape == ArrayShape::JaggedOffset ||
                           a.shape == ArrayShape::RectangularOffset;
            a.total = 1;
            for (int32_t i = 0; i < rank; ++i) {
                int32_t len;
                if (!r_.i32(len)) return false;
                if (len < 0) return fail("negative array length");
                a.lengths.push_back(len);
                a.total *= len;
                if (a.total > INT32_MAX) return fail("array larger than 2^31-1 elements");
            }
            if (offsets)
                for (int32_t i = 0; i < rank; ++i) {
                    int32_t lb;
                    if (!r_.i32(lb)) return false;
                    a.lowerBounds.push_back(lb);
                }
            BinaryType bt;
            if (!binaryType(bt) || !typeRef(bt, a.element)) return false;
        } else {
            int32_t len;
            if (!r_.i32(len)) return false;
            if (len < 0) return fail("negative array length");
            a.lengths = {len};
            a.total = len;
            if (rt == RecordType::ArraySinglePrimitive) {
                a.record = ArrayRecordKind::SinglePrimitive;
                a.element.binary = BinaryType::Primitive;
                if (!primitiveType(a.element.primitive)) return false;
            } else if (rt == RecordType::ArraySingleObject) {
                a.record = ArrayRecordKind::SingleObject;
            } else {
                a.record = ArrayRecordKind::SingleString;
                a.element.binary = BinaryType::String;
            }
        }
        g_.arrays.push_back(std::move(a));
        auto info = static_cast<uint32_t>(g_.arrays.size() - 1);
        out = g_.newNode(NodeKind::Array, info, false);
        if (!newId(id, out)) return false;
        const ArrayInfo& ai = g_.arrays[info];
        if (ai.element.binary == BinaryType::Primitive)
            return primitiveElements(out, ai.element.primitive, ai.total);
        stack_.push_back(Frame{out, true, info, ai.total, 0, scratch_.size()});
        return true;
    }

    bool stringRecord(NodeIndex& out) {
        int32_t id;
        std::string_view text;
        if (!r_.i32(id) || !r_.string(text)) return false;
        out = g_.addString(text);
        return newId(id, out);
    }

    static bool isClassRecord(RecordType rt) {
        return rt >= RecordType::ClassWithId && rt <= RecordType::ClassWithMembersAndTypes;
    }
    static bool isArrayRecord(RecordType rt) {
        return rt == RecordType::BinaryArray || rt >= RecordType::ArraySinglePrimitive;
    }

    // A record that stands on its own, outside any object: a referenceable object.
    bool topLevel(RecordType rt) {
        NodeIndex n;
        if (isClassRecord(rt)) return classRecord(rt, false, n);
        if (isArrayRecord(rt)) return arrayRecord(rt, n);
        if (rt == RecordType::BinaryObjectString) return stringRecord(n);
        return fail("record type " + std::to_string(static_cast<int>(rt)) + " outside an object");
    }

    // A record that gives the next value of the top frame.
    bool inSlot(RecordType rt) {
        auto [binary, prim] = slotType();
        size_t frameIndex = stack_.size() - 1;
        auto filled = [&](int64_t n) { stack_[frameIndex].filled += n; };
        switch (rt) {
            case RecordType::ObjectNull:
                scratch_.push_back(Value::null());
                filled(1);
                return true;
            case RecordType::ObjectNullMultiple256:
            case RecordType::ObjectNullMultiple: {
                if (!stack_.back().array) return fail("a null run among an object's members");
                int32_t count;
                if (rt == RecordType::ObjectNullMultiple256) {
                    uint8_t c;
                    if (!r_.u8(c)) return false;
                    count = c;
                } else if (!r_.i32(count)) {
                    return false;
                }
                const Frame& f = stack_.back();
                if (count < 1 || count > f.total - f.filled)
                    return fail("null run overruns its array");
                scratch_.push_back(Value::null(static_cast<uint32_t>(count)));
                filled(count);
                return true;
            }
            case RecordType::MemberReference: {
                int32_t id;
                if (!r_.i32(id)) return false;
                Value v;
                v.kind = ValueKind::Unresolved;
                v.expect = binary;
                v.type = prim;
                v.bits = static_cast<uint32_t>(id);
                scratch_.push_back(v);
                filled(1);
                return true;
            }
            case RecordType::MemberPrimitiveTyped: {
                if (binary != BinaryType::Object)
                    return fail("a typed primitive where a non-object type is declared");
                PrimitiveType pt;
                Value v;
                if (!primitiveType(pt) || !primitive(pt, v)) return false;
                scratch_.push_back(v);
                filled(1);
                return true;
            }
            default:
                break;
        }
        NodeIndex n;
        scratch_.push_back(Value{});
        size_t slot = scratch_.size() - 1;
        filled(1);
        if (rt == RecordType::BinaryObjectString) {
            if (!stringRecord(n)) return false;
        } else if (isClassRecord(rt)) {
            if (!classRecord(rt, true, n)) return false;
        } else if (isArrayRecord(rt)) {
            if (!arrayRecord(rt, n)) return false;
        } else {
            return fail("record type " + std::to_string(static_cast<int>(rt)) +
                        " cannot stand as a value");
        }
        if (!fitsDeclared(g_, binary, prim, n))
            return fail("a value of the wrong kind for its declared type");
        scratch_[slot] = Value::node(n);
        return true;
    }

    bool resolve(int32_t rootId) {
        for (NodeIndex n = 0; n < g_.size(); ++n) {
            if (g_.node(n).kind == NodeKind::String) continue;
            for (Value& v : g_.mutableValues(n)) {
                if (v.kind != ValueKind::Unresolved) continue;
                auto id = static_cast<int32_t>(static_cast<uint32_t>(v.bits));
                uint32_t target = ids_.find(id);
                if (target == IdMap::kNone)
                    return fail("reference to undefined object id " + std::to_string(id));
                if (!fitsDeclared(g_, v.expect, v.type, target))
                    return fail("reference to object id " + std::to_string(id) +
                                " of the wrong kind");
                v = Value::node(target);
            }
        }
        uint32_t root = ids_.find(rootId);
        if (root == IdMap::kNone)
            return fail("root object " + std::to_string(rootId) + " is not in the stream");
        g_.root = root;
        return true;
    }

    ByteReader r_;
    Graph g_;
    std::vector<Frame> stack_;
    std::vector<Value> scratch_;
    IdMap ids_;
    std::unordered_map<int32_t, uint32_t> metadata_;
    std::unordered_map<int32_t, int32_t> libraries_;
    size_t size_;
    std::string error_;
};

}  // namespace

Result<ReadOutput> read(std::span<const uint8_t> bytes) {
    return Parser(bytes).run();
}

}  // namespace eng::nrbf
