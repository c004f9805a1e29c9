// The MS-NRBF reader (see reader.h). One loop over the records with an explicit stack of the
// objects and arrays whose values are still being read.
#include "engine/nrbf/reader.h"

#include <unordered_map>
#include <vector>

#include "engine/nrbf/byte_io.h"
#include "engine/nrbf/id_map.h"

namespace eng::nrbf {

namespace {

// Turns a stream of records into a Graph, keeping nested objects on a heap stack so that depth
// costs no call stack. After the header, parse closes full frames, reads bare primitive members,
// or takes one record and hands it to topLevel or inSlot; class and array records push frames that
// later records fill. An id is registered as soon as its node exists, so references to known
// objects resolve at once and the rest wait for resolve at the message end. Failures travel up as
// false, with the text in error_ or in the byte reader.
constexpr int32_t kMaxRank = 32;

// The declared kind of a member or element slot.
struct Slot {
    BinaryType binary = BinaryType::Object;
    PrimitiveType primitive = PrimitiveType::None;
};

// An object or array whose values are still being read. An object's values are filled in place
// in the graph's pool; an array's go to the scratch stack first, as null runs make their number
// unknown until the array ends.
struct Frame {
    NodeIndex node;
    uint32_t total;   // values expected (elements for an array, at most 2^31-1)
    uint32_t filled;  // values read so far
    uint32_t start;   // object: first value in the pool; array: first value in the scratch stack
    uint32_t slots;   // object: its member kinds in Parser::slots_, or kUntyped
    bool array;
    Slot element;       // array: the element kind
    uint32_t refs = 0;  // array: references left to resolve after the whole stream
};

// Marks a frame without entries in slots_: an array, or an object whose class record gave no
// member types.
constexpr uint32_t kUntyped = 0xFFFFFFFFu;

// Good for one run, which moves the graph out and leaves the read position at the end.
class Parser {
  public:
    // An object takes at least five bytes, a type byte and an id, so ids numbered densely from 1
    // stay below a quarter of the input size and use the map's flat table.
    explicit Parser(std::span<const uint8_t> bytes)
        : r_(bytes), ids_(bytes.size() / 4 + 16), size_(bytes.size()) {}

    Result<ReadOutput> run() {
        // An empty error_ means the byte reader failed and holds the reason. The offset is where
        // reading stopped, which can lie just past the offending byte.
        if (!parse()) return Error{error_.empty() ? std::string(r_.why()) : error_, r_.offset()};
        // The offset is just past the message end record; bytes after it are left unread.
        ReadOutput out{std::move(g_), r_.offset()};
        return out;
    }

  private:
    // Out of line and cold, so that the checks cost the hot paths no more than a branch.
    [[gnu::cold, gnu::noinline]] bool fail(const char* why) {
        error_ = why;
        return false;
    }
    // The message with a number in it: why, the number, then after.
    [[gnu::cold, gnu::noinline]] bool fail(const char* why, int64_t number,
                                           const char* after = "") {
        error_ = why + std::to_string(number) + after;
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
        // Starting capacities, not limits: 1600 bytes reserve 100 nodes, 200 values and 200
        // characters of text.
        g_.reserve(size_ / 16, size_ / 8, size_ / 8);

        for (;;) {
            if (!stack_.empty()) {
                Frame& f = stack_.back();
                // Tested before reading anything, so that an object without members or an empty
                // array closes without taking a byte. The loop then starts over, because the frame
                // below may be full too.
                if (f.filled == f.total) {
                    finish();
                    continue;
                }
                if (!f.array && f.slots != kUntyped) {
                    // Primitive members stand without a record of their own.
                    const Slot* slot = &slots_[f.slots + f.filled];
                    if (slot->binary == BinaryType::Primitive) {
                        // Reading primitives adds nothing to stack_ or slots_, so f and slot stay
                        // valid for the whole run.
                        do {
                            Value& v = g_.pooled(f.start + f.filled);
                            if (!primitive(slot->primitive, v)) return false;
                            ++f.filled;
                            --pending_;
                            // This may step past the class's last kind; the loop condition tests
                            // f.filled first, so the slot is not read then.
                            ++slot;
                        } while (f.filled < f.total && slot->binary == BinaryType::Primitive);
                        continue;
                    }
                }
            }
            if (!r_.u8(b))
                return fail(stack_.empty() ? "no message end record"
                                           : "data ends inside an object");
            // Checked before the cast. Types within the range that have no handler are turned down
            // later, in topLevel or inSlot.
            if (b > static_cast<uint8_t>(RecordType::ArraySingleString))
                return fail("unknown or unsupported record type ", b);
            auto rt = static_cast<RecordType>(b);
            switch (rt) {
                case RecordType::SerializedStreamHeader:
                    return fail("a second stream header");
                case RecordType::BinaryLibrary:
                    // A library record fills no slot, so it may also stand between the values of
                    // an open object or array.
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
    Slot slotType() const {
        const Frame& f = stack_.back();
        if (f.array) return f.element;
        // The default slot declares Object, which accepts any node and also typed primitives.
        if (f.slots == kUntyped) return {};
        return slots_[f.slots + f.filled];
    }

    // Stores the next value of the top frame; references that cannot be resolved yet are noted.
    void put(const Value& v) {
        Frame& f = stack_.back();
        if (f.array) {
            // An array's values have no place in the pool yet, so an unresolved one is just
            // counted here; finish works out its position.
            scratch_.push_back(v);
            if (v.kind == ValueKind::Unresolved) ++f.refs;
        } else {
            // A pool position rather than an address is noted, since the pool may move as it
            // grows.
            uint32_t at = f.start + f.filled;
            g_.pooled(at) = v;
            if (v.kind == ValueKind::Unresolved) unresolved_.push_back(at);
            // Balances what classRecord added for the object's members; arrays are not part of
            // pending_.
            --pending_;
        }
        ++f.filled;
    }

    void finish() {
        // Copied, because pop_back ends the life of the frame in the stack.
        Frame f = stack_.back();
        stack_.pop_back();
        if (!f.array) return;
        // Everything from f.start up belongs to this array, as arrays nested in it have already
        // cut the scratch stack back to their own starts. If the outer array starts at 0 and holds
        // three values, one opened then starts at 3 and returns the size to 3.
        std::span<const Value> vals(scratch_.data() + f.start, scratch_.size() - f.start);
        g_.setValues(f.node, vals);
        // Saves a second scan of arrays that hold no open references.
        if (f.refs) {
            auto first = static_cast<uint32_t>(g_.node(f.node).first);
            for (uint32_t i = 0; i < vals.size(); ++i)
                if (vals[i].kind == ValueKind::Unresolved) unresolved_.push_back(first + i);
        }
        scratch_.resize(f.start);
    }

    bool library() {
        int32_t id;
        std::string_view name;
        if (!r_.i32(id) || !r_.string(name)) return false;
        // Stream ids may be sparse or negative, so they are mapped to positions in the graph's
        // library list.
        if (!libraries_.emplace(id, g_.addLibrary(std::string(name))).second)
            return fail("duplicate library id ", id);
        return true;
    }

    // Translates a stream's library id to the graph's index. The library record must come before
    // the class or type that names it.
    bool libraryIndex(int32_t& lib) {
        int32_t id;
        if (!r_.i32(id)) return false;
        auto it = libraries_.find(id);
        if (it == libraries_.end()) return fail("class names undefined library ", id);
        lib = it->second;
        return true;
    }

    // Objects, arrays and strings share one id space. Callers register the id right after making
    // the node and before its contents are read, so that a member can refer back to the object
    // around it.
    bool newId(int32_t id, NodeIndex n) {
        if (id == 0) return fail("object id 0");
        if (!ids_.insert(id, n)) return fail("duplicate object id ", id);
        return true;
    }

    bool primitiveType(PrimitiveType& t) {
        uint8_t b;
        if (!r_.u8(b)) return false;
        t = static_cast<PrimitiveType>(b);
        // Values 1 to 16 except 4 pass, so 0, 4 and anything from 17 up are refused.
        if (!isValuePrimitive(t)) return fail("invalid primitive type ", b);
        return true;
    }

    // Reads what follows a kind byte: a primitive type, a class name, or a class name and library
    // id. The kinds in the default branch have nothing after them and consume no input.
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
            return fail("invalid binary type ", b);
        bt = static_cast<BinaryType>(b);
        return true;
    }

    bool primitive(PrimitiveType t, Value& v) {
        // The save file's own two kinds first, inline.
        if (t == PrimitiveType::Int32) {
            int32_t x;
            if (!r_.i32(x)) return false;
            // The cast through uint32_t keeps the upper half clear: -1 becomes 0x00000000FFFFFFFF,
            // the same bits as Value::int32 makes.
            v = Value::primitive(t, static_cast<uint32_t>(x));
            return true;
        }
        if (t == PrimitiveType::Boolean) {
            uint8_t b;
            if (!r_.u8(b)) return false;
            // Any nonzero byte becomes 1, so equal booleans have equal bits.
            v = Value::primitive(t, b != 0);
            return true;
        }
        return otherPrimitive(t, v);
    }
    bool otherPrimitive(PrimitiveType t, Value& v) {
        v = Value::primitive(t, 0);
        switch (t) {
            case PrimitiveType::Char: {
                std::string_view rest;
                // Four bytes is the longest UTF-8 sequence. A copy of the reader looks ahead, so
                // that r_ moves just by the length found; at the end of the data the view is empty
                // and the length 0.
                size_t avail = std::min<size_t>(4, r_.remaining());
                ByteReader peek = r_;
                peek.bytes(avail, rest);
                size_t n = utf8SequenceLength(rest);
                if (n == 0) return fail("a Char that is not one UTF-8 code point");
                std::string_view seq;
                r_.bytes(n, seq);
                // The encoded bytes are packed, first byte highest, not the code point: C3 A9
                // gives 0xC3A9, not 0xE9.
                for (char c : seq)
                    v.bits = (v.bits << 8) | static_cast<uint8_t>(c);
                return true;
            }
            case PrimitiveType::Decimal: {
                std::string_view text;
                if (!r_.string(text)) return false;
                // The text is about to be appended, so the current size is its index; bits stays
                // 0.
                v.ref = static_cast<uint32_t>(g_.decimals.size());
                g_.decimals.emplace_back(text);
                return true;
            }
            default: {
                size_t n = primitiveSize(t);
                std::string_view raw;
                if (n == 0 || !r_.bytes(n, raw))
                    return n == 0 ? fail("invalid primitive type") : false;
                // Fills the low bytes and leaves the rest at the zero set above, without sign
                // extension: an Int16 of -2 gives 0xFFFE.
                std::memcpy(&v.bits, raw.data(), n);
                return true;
            }
        }
    }

    // Values of a primitive-typed array, read in one go into the pool.
    bool primitiveElements(NodeIndex n, PrimitiveType t, int64_t total) {
        // Char and Decimal report size 0 but take at least one byte. The bound is tested before
        // the pool grows, and by division so that nothing can overflow: with 20 bytes left, 20 / 4
        // = 5 Int32 elements fit and 6 fail.
        size_t least = std::max<size_t>(1, primitiveSize(t));
        if (static_cast<uint64_t>(total) > r_.remaining() / least)
            return fail("array longer than the remaining data");
        uint32_t first = g_.allocValues(n, static_cast<size_t>(total));
        for (int64_t i = 0; i < total; ++i)
            if (!primitive(t, g_.pooled(first + static_cast<uint32_t>(i)))) return false;
        return true;
    }

    // Makes the object's node, registers its id and pushes its frame; the member values are left
    // to the main loop. A record that defines a class also stores its metadata for later
    // ClassWithId records.
    bool classRecord(RecordType rt, bool valueType, NodeIndex& out) {
        int32_t id;
        if (!r_.i32(id)) return false;
        uint32_t cls;
        if (rt == RecordType::ClassWithId) {
            int32_t meta;
            if (!r_.i32(meta)) return false;
            // Metadata ids are the ids of the objects whose records defined a class; runs of
            // objects of one class repeat the last one.
            if (meta == lastMeta_ && meta != 0) {
                cls = lastMetaClass_;
            } else {
                uint32_t definer = ids_.find(meta);
                // The id must belong to the very object whose record defined the class. If object
                // 1 defined it and object 2 reused it, metadata id 2 is refused although both have
                // the same class.
                if (definer == IdMap::kNone || !g_.isObject(definer) ||
                    classDefiner_[g_.node(definer).info] != definer)
                    return fail("class metadata id ", meta, " not defined before use");
                cls = g_.node(definer).info;
                lastMeta_ = meta;
                lastMetaClass_ = cls;
            }
        } else {
            ClassInfo c;
            std::string_view name;
            int32_t count;
            if (!r_.string(name) || !r_.i32(count)) return false;
            c.name = name;
            // A name takes at least its length byte, so a count above the remaining bytes cannot
            // be met. Testing it here keeps a false count from reaching the reserve below.
            if (count < 0 || static_cast<uint64_t>(count) > r_.remaining())
                return fail("member count larger than the remaining data");
            c.memberNames.reserve(static_cast<size_t>(count));
            for (int32_t i = 0; i < count; ++i) {
                if (!r_.string(name)) return false;
                c.memberNames.emplace_back(name);
            }
            c.hasTypes = rt == RecordType::SystemClassWithMembersAndTypes ||
                         rt == RecordType::ClassWithMembersAndTypes;
            uint32_t slots = kUntyped;
            if (c.hasTypes) {
                if (static_cast<uint64_t>(count) > r_.remaining())
                    return fail("member types longer than the remaining data");
                slots = static_cast<uint32_t>(slots_.size());
                slots_.resize(slots_.size() + static_cast<size_t>(count));
                // The stream holds all the kind bytes first and then the extra type information,
                // hence two passes over the members.
                for (int32_t i = 0; i < count; ++i)
                    if (!binaryType(slots_[slots + i].binary)) return false;
                c.memberTypes.resize(static_cast<size_t>(count));
                for (int32_t i = 0; i < count; ++i) {
                    if (!typeRef(slots_[slots + i].binary, c.memberTypes[i])) return false;
                    // The slot gets a copy, so that the main loop can read members without going
                    // through the larger TypeRef.
                    slots_[slots + i].primitive = c.memberTypes[i].primitive;
                }
            }
            // The library id comes last and just for these two types; other classes keep -1, the
            // mark of a system class.
            if (rt == RecordType::ClassWithMembers || rt == RecordType::ClassWithMembersAndTypes) {
                if (!libraryIndex(c.library)) return false;
            }
            cls = g_.addClass(std::move(c));
            // classSlots_ and classDefiner_ run parallel to g_.classes, so all three must grow
            // together.
            classSlots_.push_back(slots);
            // The defining node is the one newNode makes below, so its index is the present node
            // count. No node may be added in between.
            classDefiner_.push_back(static_cast<NodeIndex>(g_.size()));
        }
        out = g_.newNode(NodeKind::Object, cls, valueType);
        if (!newId(id, out)) return false;
        size_t members = g_.classes[cls].memberNames.size();
        // Every member still to come takes at least one byte.
        if (pending_ + members > r_.remaining()) return fail("data ends inside an object");
        // The sum covers all open objects: with 3 members outstanding outside and 5 in this one, 8
        // bytes must remain. This ties the values reserved by nested objects to the size of the
        // input.
        pending_ += members;
        // Reserving the whole range now keeps an object's values together, even though nested
        // objects add theirs to the pool before this one is complete.
        uint32_t first = g_.allocValues(out, members);
        stack_.push_back(
            Frame{out, static_cast<uint32_t>(members), 0, first, classSlots_[cls], false, Slot{}});
        return true;
    }

    // Reads the array's shape and element type, then either reads primitive elements on the spot
    // or pushes a frame for the main loop to fill.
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
                return fail("invalid array shape ", shape);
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
                // Both factors are at most 2^31-1, so the 64-bit product cannot overflow before
                // the test that follows. Lengths 65536 and 32768 give 2^31 and fail.
                a.total *= len;
                if (a.total > INT32_MAX) return fail("array larger than 2^31-1 elements");
            }
            if (offsets)
                for (int32_t i = 0; i < rank; ++i) {
                    int32_t lb;
                    if (!r_.i32(lb)) return false;
                    a.lowerBounds.push_back(lb);
                }
            BinaryType bt = BinaryType::Object;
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
                // The element type stays at its default, Object.
                a.record = ArrayRecordKind::SingleObject;
            } else {
                a.record = ArrayRecordKind::SingleString;
                a.element.binary = BinaryType::String;
            }
        }
        // The node and its id must exist before the elements are read, so the info and node are
        // added separately instead of through addArray.
        g_.arrays.push_back(std::move(a));
        auto info = static_cast<uint32_t>(g_.arrays.size() - 1);
        out = g_.newNode(NodeKind::Array, info, false);
        if (!newId(id, out)) return false;
        const ArrayInfo& ai = g_.arrays[info];
        // Primitive elements carry no records of their own, so such an array is complete on return
        // and needs no frame.
        if (ai.element.binary == BinaryType::Primitive)
            return primitiveElements(out, ai.element.primitive, ai.total);
        // The total is not compared with the remaining bytes, because one short null run can stand
        // for a great many elements. The scratch stack grows with the records read, not with the
        // declared length.
        stack_.push_back(Frame{out, static_cast<uint32_t>(ai.total), 0,
                               static_cast<uint32_t>(scratch_.size()), kUntyped, true,
                               Slot{ai.element.binary, ai.element.primitive}});
        return true;
    }

    bool stringRecord(NodeIndex& out) {
        int32_t id;
        std::string_view text;
        if (!r_.i32(id) || !r_.string(text)) return false;
        // The view points into the input; addString copies the characters, so the graph does not
        // depend on the input buffer.
        out = g_.addString(text);
        return newId(id, out);
    }

    // Depends on the class record types having consecutive values.
    static bool isClassRecord(RecordType rt) {
        return rt >= RecordType::ClassWithId && rt <= RecordType::ClassWithMembersAndTypes;
    }
    static bool isArrayRecord(RecordType rt) {
        // No upper bound is needed, as parse has already refused types above ArraySingleString.
        return rt == RecordType::BinaryArray || rt >= RecordType::ArraySinglePrimitive;
    }

    // A record that stands on its own, outside any object: a referenceable object.
    bool topLevel(RecordType rt) {
        NodeIndex n;
        // False marks an object reached by reference; inSlot passes true for one written where it
        // is used.
        if (isClassRecord(rt)) return classRecord(rt, false, n);
        if (isArrayRecord(rt)) return arrayRecord(rt, n);
        if (rt == RecordType::BinaryObjectString) return stringRecord(n);
        return fail("record type ", static_cast<int>(rt), " outside an object");
    }

    // A record that gives the next value of the top frame.
    bool inSlot(RecordType rt) {
        // Taken by value up front, since put moves the frame on and a nested class record may
        // reallocate stack_ and slots_.
        Slot slot = slotType();
        switch (rt) {
            case RecordType::ObjectNull:
                put(Value::null());
                return true;
            case RecordType::ObjectNullMultiple256:
            case RecordType::ObjectNullMultiple: {
                // An object has one pool place per member, so a run stored as a single value would
                // not line up with its member names.
                if (!stack_.back().array) return fail("a null run among an object's members");
                int32_t count;
                if (rt == RecordType::ObjectNullMultiple256) {
                    uint8_t c;
                    if (!r_.u8(c)) return false;
                    count = c;
                } else if (!r_.i32(count)) {
                    return false;
                }
                Frame& f = stack_.back();
                // Compared with the space left rather than added to filled, which avoids overflow.
                // With 7 of 10 elements filled, a run of 3 fits and 4 fails.
                if (count < 1 || static_cast<uint32_t>(count) > f.total - f.filled)
                    return fail("null run overruns its array");
                // One value stands for the whole run. It bypasses put, which would advance filled
                // by just one.
                scratch_.push_back(Value::null(static_cast<uint32_t>(count)));
                f.filled += static_cast<uint32_t>(count);
                return true;
            }
            case RecordType::MemberReference: {
                int32_t id;
                if (!r_.i32(id)) return false;
                // A reference to an object already read is resolved now; any other waits for
                // the end of the stream, whose checks then give the error.
                uint32_t target = ids_.find(id);
                if (target != IdMap::kNone &&
                    fitsDeclared(g_, slot.binary, slot.primitive, target)) {
                    put(Value::node(target));
                    return true;
                }
                Value v;
                // The value itself carries what resolve needs later: the declared kind, the
                // primitive type for a primitive array, and the id.
                v.kind = ValueKind::Unresolved;
                v.expect = slot.binary;
                v.type = slot.primitive;
                // A negative id survives the trip: -5 is stored as 0xFFFFFFFB and cast back to -5
                // in resolve.
                v.bits = static_cast<uint32_t>(id);
                put(v);
                return true;
            }
            case RecordType::MemberPrimitiveTyped: {
                // Such a value brings its own type byte, which is needed just where the
                // declaration says no more than Object.
                if (slot.binary != BinaryType::Object)
                    return fail("a typed primitive where a non-object type is declared");
                PrimitiveType pt;
                Value v;
                if (!primitiveType(pt) || !primitive(pt, v)) return false;
                put(v);
                return true;
            }
            default:
                break;
        }
        // An object of its own, written inline: its node fills the slot, then its own frame
        // (if any) goes on the stack.
        NodeIndex n;
        // Noted now, because a nested class or array record may put its own frame on top before
        // the value is stored.
        const bool array = stack_.back().array;
        const uint32_t at = array ? static_cast<uint32_t>(scratch_.size())
                                  : stack_.back().start + stack_.back().filled;
        // The placeholder must go in before the record is read. It advances the parent while that
        // is still the top frame, and it makes a nested array start above this place in the
        // scratch stack instead of on it.
        put(Value{});
        if (rt == RecordType::BinaryObjectString) {
            if (!stringRecord(n)) return false;
        } else if (isClassRecord(rt)) {
            if (!classRecord(rt, true, n)) return false;
        } else if (isArrayRecord(rt)) {
            if (!arrayRecord(rt, n)) return false;
        } else {
            return fail("record type ", static_cast<int>(rt), " cannot stand as a value");
        }
        // The node's class or element type is already known here, so the kind can be checked
        // before its contents are read.
        if (!fitsDeclared(g_, slot.binary, slot.primitive, n))
            return fail("a value of the wrong kind for its declared type");
        (array ? scratch_[at] : g_.pooled(at)) = Value::node(n);
        return true;
    }

    bool resolve(int32_t rootId) {
        // The stack is empty by now, so finished arrays have moved their values to the pool and a
        // single list of positions covers members and elements alike.
        for (uint32_t at : unresolved_) {
            Value& v = g_.pooled(at);
            auto id = static_cast<int32_t>(static_cast<uint32_t>(v.bits));
            uint32_t target = ids_.find(id);
            if (target == IdMap::kNone) return fail("reference to undefined object id ", id);
            // The kind is checked here as well, because a reference whose target was known but did
            // not fit was also put off to this point.
            if (!fitsDeclared(g_, v.expect, v.type, target))
                return fail("reference to object id ", id, " of the wrong kind");
            v = Value::node(target);
        }
        // Any object, array or string may be the root. A root id of 0 fails, as newId admits no
        // such id.
        uint32_t root = ids_.find(rootId);
        if (root == IdMap::kNone) return fail("root object ", rootId, " is not in the stream");
        g_.root = root;
        return true;
    }

    ByteReader r_;
    Graph g_;
    std::vector<Frame> stack_;
    // Holds the values of the open arrays, an inner array's above those of the array around it.
    std::vector<Value> scratch_;
    std::vector<Slot> slots_;              // member kinds of every typed class, class by class
    std::vector<uint32_t> classSlots_;     // per class: its first entry in slots_, or kUntyped
    std::vector<NodeIndex> classDefiner_;  // per class: the node whose record defined it
    std::vector<uint32_t> unresolved_;     // pool positions of references to resolve at the end
    int32_t lastMeta_ = 0;                 // the metadata id of the last ClassWithId (0: none yet)
    uint32_t lastMetaClass_ = 0;           // and its class
    size_t pending_ = 0;                   // members of the open objects still to be read
    IdMap ids_;
    // Library ids of the stream, mapped to indexes into the graph's libraries.
    std::unordered_map<int32_t, int32_t> libraries_;
    size_t size_;
    // Set by the parser's own checks; stays empty when the byte reader reports the failure.
    std::string error_;
};

}  // namespace

Result<ReadOutput> read(std::span<const uint8_t> bytes) {
    return Parser(bytes).run();
}

}  // namespace eng::nrbf
