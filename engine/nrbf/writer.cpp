// The MS-NRBF writer (see writer.h). Nested structs are written with an explicit stack, and the
// node-to-id table doubles as the visited set, so cycles and deep graphs are safe.
#include "engine/nrbf/writer.h"

#include <string>
#include <unordered_map>

#include "engine/nrbf/byte_io.h"

namespace eng::nrbf {

namespace {

// Turns a graph into NRBF bytes in one forward pass. run writes the header, then takes nodes from
// queue_ in order: top writes a node's record head, object and array push a Frame over its values,
// and drain writes those values until stack_ is empty. value decides whether a referenced node is
// written in place or queued behind a reference, so the queue grows while it is walked. Objects
// and libraries draw ids from one counter, which makes the order of calls part of the output. The
// first failure stays in error_, and run returns it in place of the bytes.
const TypeRef kUntyped = TypeRef::object();  // the type of an untyped class's members

// An object or array whose values are being written.
struct Frame {
    // Points into the graph's own storage, as types does, so the graph must stay unchanged while a
    // frame is on the stack.
    const Value* values;
    // Counts stored values, not elements: a run of nulls in an array takes one slot, so this can
    // be smaller than the array's total.
    uint32_t count;
    uint32_t index;
    uint32_t pendingNulls;  // arrays: nulls seen but not yet written as one run
    const TypeRef* types;   // array: its element type; object: its member types, null if untyped
    bool array;
};

// The class record that a later ClassWithId can point to: the id of the object that carried it,
// and the graph class it described. An id of 0 means no such record has been written yet.
struct Meta {
    int32_t id;
    uint32_t cls;
};

class Emitter {
  public:
    explicit Emitter(const Graph& g)
        : g_(g), ids_(g.size(), 0), libIds_(g.libraries.size(), 0), classReady_(g.classes.size()) {}

    Result<std::vector<uint8_t>> run() {
        // An empty graph fails here too, since no index is below a size of 0.
        if (g_.root >= g_.size()) return Error{"the graph has no root", 0};
        w_.reserve(64 + g_.size() * 20);
        bool isNew;
        // The root takes its id before anything is written because the header has to name it; as
        // the first draw from the counter it is 1.
        int32_t rootId = lookup(g_.root, isNew);
        w_.u8(static_cast<uint8_t>(RecordType::SerializedStreamHeader));
        w_.i32(rootId);
        w_.i32(-1);
        w_.i32(1);
        w_.i32(0);
        queue_.push_back(g_.root);
        // Walks by index because drain appends to queue_ through value, which can move the
        // vector's storage.
        for (size_t next = 0; next < queue_.size() && error_.empty(); ++next) {
            top(queue_[next]);
            drain();
        }
        if (!error_.empty()) return Error{error_, 0};
        w_.u8(static_cast<uint8_t>(RecordType::MessageEnd));
        return w_.take();
    }

  private:
    void fail(std::string why) {
        // Keeps the first message only. Work goes on until the next check of error_, and a
        // knock-on failure must not hide the cause.
        if (error_.empty()) error_ = std::move(why);
    }

    int32_t nextId() {
        // Stops before the increment, so the counter never overflows.
        if (next_ == INT32_MAX) {
            fail("more objects than a stream can number");
            return next_;
        }
        return next_++;
    }

    // The reference writer's id lookup: every call except a repeat of the previous object
    // advances the counter, whether or not the object already has an id.
    int32_t lookup(NodeIndex n, bool& isNew) {
        if (n == prev_) {
            isNew = false;
            return prevId_;
        }
        // Draws an id even if the node turns out to have one, which leaves a gap. For nodes A, B,
        // A, C the ids are 1, 2, 1, 4: the second A uses up 3 and still returns 1. For A, A the
        // shortcut above returns 1 and draws nothing.
        int32_t id = nextId();
        isNew = ids_[n] == 0;
        if (isNew)
            ids_[n] = id;
        else
            id = ids_[n];
        prev_ = n;
        prevId_ = id;
        return id;
    }

    int32_t library(int32_t lib) {
        if (lib < 0 || static_cast<size_t>(lib) >= libIds_.size()) {
            fail("a class names a library the graph does not have");
            return 0;
        }
        // The first use of a library writes its record on the spot, so this must run before the
        // record that refers to the library is begun.
        if (libIds_[lib] == 0) {
            libIds_[lib] = nextId();
            // Forgets the previous object, so a lookup of that same node after a library record
            // draws from the counter again.
            prev_ = kNoNode;
            w_.u8(static_cast<uint8_t>(RecordType::BinaryLibrary));
            w_.i32(libIds_[lib]);
            w_.string(g_.libraries[lib]);
        }
        return libIds_[lib];
    }

    // The reference keeps one metadata entry per class name (the latest one written).
    Meta& metaFor(uint32_t cls) {
        if (metaSlot_.size() <= cls) metaSlot_.resize(g_.classes.size(), UINT32_MAX);
        // UINT32_MAX marks a class whose slot is not resolved yet; the key is built once per class
        // and the slot is reused afterwards.
        if (metaSlot_[cls] == UINT32_MAX) {
            const ClassInfo& c = g_.classes[cls];
            std::string key = c.name;
            // The NUL keeps name and library apart: without it, "AB" with "C" and "A" with "BC"
            // would share a key.
            key.push_back('\0');
            if (c.library >= 0) key += g_.libraries[c.library];
            auto [it, added] =
                metaIndex_.emplace(std::move(key), static_cast<uint32_t>(metas_.size()));
            // Classes with the same name and library share one entry even if their members differ;
            // object compares them before relying on it. The returned reference is good only until
            // a later call grows metas_.
            if (added) metas_.push_back(Meta{0, cls});
            metaSlot_[cls] = it->second;
        }
        return metas_[metaSlot_[cls]];
    }

    void typeInfo(const TypeRef& t) {
        switch (t.binary) {
            case BinaryType::Primitive:
            case BinaryType::PrimitiveArray:
                w_.u8(static_cast<uint8_t>(t.primitive));
                break;
            case BinaryType::SystemClass:
                w_.string(t.className);
                break;
            case BinaryType::Class:
                w_.string(t.className);
                // Writes the library's stream id, not its graph index. That id exists once library
                // has run, hence the ensureLibraries calls ahead of the record.
                w_.i32(libIds_[t.library]);
                break;
            default:
                break;
        }
    }

    void ensureLibraries(const TypeRef& t) {
        if (t.binary == BinaryType::Class) library(t.library);
    }

    void top(NodeIndex n) {
        const Node& node = g_.node(n);
        int32_t id = ids_[n];
        switch (node.kind) {
            case NodeKind::String:
                w_.u8(static_cast<uint8_t>(RecordType::BinaryObjectString));
                w_.i32(id);
                w_.string(g_.text(n));
                break;
            case NodeKind::Object:
                object(n, id);
                break;
            case NodeKind::Array:
                array(n, id);
                break;
        }
    }

    void object(NodeIndex n, int32_t id) {
        const ClassInfo& c = g_.classOf(n);
        auto vals = g_.values(n);
        // Readers take the member count from the class record, so one value too many or too few
        // would shift everything that follows.
        if (vals.size() != c.memberNames.size() ||
            (c.hasTypes && c.memberTypes.size() != c.memberNames.size())) {
            fail("object of class " + c.name + " does not hold one value per member");
            return;
        }
        uint32_t cls = g_.node(n).info;
        // The libraries a class names get their records before its first object; after that,
        // there is nothing more to do for them.
        if (!classReady_[cls]) {
            if (c.library >= 0) library(c.library);
            for (const TypeRef& t : c.memberTypes)
                ensureLibraries(t);
            // A bad library index ends here, before metaFor and typeInfo use it to index the
            // library tables.
            if (!error_.empty()) return;
            classReady_[cls] = 1;
        }
        Meta& m = metaFor(cls);
        // Equal classes under different indexes can share a record. If two layouts have one name,
        // the entry follows the latest: writing X, Y, X gives three full records, because Y
        // replaced X's entry before X came back.
        if (m.id != 0 && (m.cls == cls || g_.classes[m.cls] == c)) {
            w_.u8(static_cast<uint8_t>(RecordType::ClassWithId));
            w_.i32(id);
            w_.i32(m.id);
        } else {
            RecordType rt = c.library < 0 ? (c.hasTypes ? RecordType::SystemClassWithMembersAndTypes
                                                        : RecordType::SystemClassWithMembers)
                                          : (c.hasTypes ? RecordType::ClassWithMembersAndTypes
                                                        : RecordType::ClassWithMembers);
            w_.u8(static_cast<uint8_t>(rt));
            w_.i32(id);
            w_.string(c.name);
            w_.i32(static_cast<int32_t>(c.memberNames.size()));
            for (const auto& member : c.memberNames)
                w_.string(member);
            if (c.hasTypes) {
                for (const TypeRef& t : c.memberTypes)
                    w_.u8(static_cast<uint8_t>(t.binary));
                for (const TypeRef& t : c.memberTypes)
                    typeInfo(t);
            }
            if (c.library >= 0) w_.i32(libIds_[c.library]);
            // Overwrites the shared entry through the reference, so later objects of this class
            // name this one's id.
            m = Meta{id, cls};
        }
        // Only the record head is out so far; drain writes the members next. For a nested struct
        // this frame sits above its parent's, so its members finish before the parent goes on.
        stack_.push_back(Frame{vals.data(), static_cast<uint32_t>(vals.size()), 0, 0,
                               c.hasTypes ? c.memberTypes.data() : nullptr, false});
    }

    void array(NodeIndex n, int32_t id) {
        const ArrayInfo& a = g_.arrayOf(n);
        ensureLibraries(a.element);
        auto vals = g_.values(n);
        int64_t held = 0;
        // A null stands for v.ref elements and any other value for one: a value, a null run of 3
        // and a value make 5, which must equal the declared total.
        for (const Value& v : vals)
            held += v.isNull() ? v.ref : 1;
        if (a.lengths.empty() || held != a.total) {
            fail("array holds " + std::to_string(held) + " values but declares " +
                 std::to_string(a.total));
            return;
        }
        switch (a.record) {
            case ArrayRecordKind::SinglePrimitive:
                w_.u8(static_cast<uint8_t>(RecordType::ArraySinglePrimitive));
                w_.i32(id);
                w_.i32(static_cast<int32_t>(a.total));
                w_.u8(static_cast<uint8_t>(a.element.primitive));
                break;
            case ArrayRecordKind::SingleObject:
            case ArrayRecordKind::SingleString:
                w_.u8(static_cast<uint8_t>(a.record == ArrayRecordKind::SingleObject
                                               ? RecordType::ArraySingleObject
                                               : RecordType::ArraySingleString));
                w_.i32(id);
                w_.i32(static_cast<int32_t>(a.total));
                break;
            case ArrayRecordKind::Binary:
                w_.u8(static_cast<uint8_t>(RecordType::BinaryArray));
                w_.i32(id);
                w_.u8(static_cast<uint8_t>(a.shape));
                w_.i32(static_cast<int32_t>(a.lengths.size()));
                for (int32_t l : a.lengths)
                    w_.i32(l);
                // The lower bounds have no count of their own, and an empty list writes nothing.
                for (int32_t b : a.lowerBounds)
                    w_.i32(b);
                w_.u8(static_cast<uint8_t>(a.element.binary));
                typeInfo(a.element);
                break;
        }
        stack_.push_back(
            Frame{vals.data(), static_cast<uint32_t>(vals.size()), 0, 0, &a.element, true});
    }

    void raw(const Value& v) {
        switch (v.type) {
            case PrimitiveType::Int32:
                w_.scalar(static_cast<uint32_t>(v.bits));
                break;
            case PrimitiveType::Boolean:
                w_.u8(static_cast<uint8_t>(v.bits));
                break;
            case PrimitiveType::Char: {
                // Stored as the UTF-8 bytes packed big-end first.
                char buf[4];
                int len = 0;
                // Leading zero bytes are padding and are skipped; once a byte is out, the rest are
                // kept. Bits 0x0000C3A9 give C3 A9.
                for (int shift = 24; shift >= 0; shift -= 8) {
                    auto b = static_cast<uint8_t>(v.bits >> shift);
                    if (b || len) buf[len++] = static_cast<char>(b);
                }
                // The NUL character has no nonzero byte, yet must still take one byte on the wire.
                if (len == 0) buf[len++] = 0;
                w_.raw(std::string_view(buf, static_cast<size_t>(len)));
                break;
            }
            case PrimitiveType::Decimal:
                // A Decimal's ref is an index into the graph's table of decimal texts; the value
                // goes out as that string.
                if (v.ref >= g_.decimals.size()) {
                    fail("a Decimal value without its text");
                    return;
                }
                w_.string(g_.decimals[v.ref]);
                break;
            default: {
                size_t n = primitiveSize(v.type);
                if (n == 0) {
                    fail("a value of no primitive type");
                    return;
                }
                w_.raw(&v.bits, n);  // the low bytes, little-endian
            }
        }
    }

    void flushNulls(Frame& f) {
        // Object frames leave the count at 0, so for them this does nothing.
        if (f.pendingNulls == 0) return;
        if (f.pendingNulls == 1) {
            // The shortest record that fits is used: 1 null takes one byte, 2 to 255 take a
            // one-byte count, and 256 or more a four-byte count.
            w_.u8(static_cast<uint8_t>(RecordType::ObjectNull));
        } else if (f.pendingNulls < 256) {
            w_.u8(static_cast<uint8_t>(RecordType::ObjectNullMultiple256));
            w_.u8(static_cast<uint8_t>(f.pendingNulls));
        } else {
            w_.u8(static_cast<uint8_t>(RecordType::ObjectNullMultiple));
            w_.i32(static_cast<int32_t>(f.pendingNulls));
        }
        f.pendingNulls = 0;
    }

    void drain() {
        while (!stack_.empty()) {
            Frame& f = stack_.back();
            // Nulls at the end of an array have no later value to trigger the flush, so they are
            // written before the frame goes.
            if (f.index == f.count) {
                flushNulls(f);
                stack_.pop_back();
                continue;
            }
            const Value& v = f.values[f.index];
            // An array has one type for all its elements, while an object has one per member.
            const TypeRef& t = f.array ? *f.types : f.types ? f.types[f.index] : kUntyped;
            // Advances before anything is written, because value may push a frame and leave f
            // dangling.
            ++f.index;
            // Values in a slot declared primitive have no record byte, so the type must match
            // exactly for a reader to find the next value.
            if (t.binary == BinaryType::Primitive) {
                if (!v.is(t.primitive)) {
                    fail("a value that is not the declared " +
                         std::string(primitiveName(t.primitive)));
                    return;
                }
                raw(v);
                if (!error_.empty()) return;
                continue;
            }
            if (v.isNull()) {
                // Adjacent runs merge in an array: 200 and 100 become one record for 300. An
                // object writes one null record per member.
                if (f.array)
                    f.pendingNulls += v.ref;
                else
                    w_.u8(static_cast<uint8_t>(RecordType::ObjectNull));
                continue;
            }
            // The nulls held back come before this value in the array, so they must go out first.
            flushNulls(f);
            if (v.kind == ValueKind::Primitive) {
                // A bare primitive fits only a slot declared Object, where the record carries its
                // type byte.
                if (t.binary != BinaryType::Object || !isValuePrimitive(v.type)) {
                    fail("a primitive value where " + std::string("an object is declared"));
                    return;
                }
                w_.u8(static_cast<uint8_t>(RecordType::MemberPrimitiveTyped));
                w_.u8(static_cast<uint8_t>(v.type));
                raw(v);
                if (!error_.empty()) return;
                continue;
            }
            if (v.kind != ValueKind::Node || !fitsDeclared(g_, t.binary, t.primitive, v.ref)) {
                fail("a value of the wrong kind for its declared type");
                return;
            }
            value(v.ref);  // may push a frame: f is not used after this
            if (!error_.empty()) return;
        }
    }

    void value(NodeIndex n) {
        const Node& node = g_.node(n);
        // A struct is written in place at its first use, under a negative id from the shared
        // counter: if the next id is 5 it gets -5 and the following object 6. The id is set before
        // its members are written, so a struct that leads back to itself finds it and becomes a
        // reference.
        if (node.valueType && node.kind == NodeKind::Object && ids_[n] == 0) {
            ids_[n] = -nextId();
            object(n, ids_[n]);
            return;
        }
        bool isNew = false;
        // A value type reads its id directly, so repeat uses do not move the counter.
        int32_t id = node.valueType ? ids_[n] : lookup(n, isNew);
        // A new string is written whole where it is first used and is not queued; later uses are
        // references.
        if (isNew && node.kind == NodeKind::String) {
            w_.u8(static_cast<uint8_t>(RecordType::BinaryObjectString));
            w_.i32(id);
            w_.string(g_.text(n));
            return;
        }
        // The reference goes out now and the node's own record later, at the top level. Only a new
        // node is queued, so it is not written twice.
        if (isNew) queue_.push_back(n);
        w_.u8(static_cast<uint8_t>(RecordType::MemberReference));
        w_.i32(id);
    }

    const Graph& g_;
    ByteWriter w_;
    // Per node: 0 until an id is given, negative for structs written in place.
    std::vector<int32_t> ids_;
    // Per library: its stream id, or 0 while its record is unwritten.
    std::vector<int32_t> libIds_;
    std::vector<NodeIndex> queue_;  // objects to write at the top level, in order
    std::vector<Frame> stack_;
    std::unordered_map<std::string, uint32_t> metaIndex_;
    std::vector<Meta> metas_;
    // Per class: its index in metas_. Sized at the first metaFor call.
    std::vector<uint32_t> metaSlot_;
    std::vector<uint8_t> classReady_;  // per class: its libraries are written
    // Starts at 1, which leaves 0 free to mean "no id" in the tables above.
    int32_t next_ = 1;
    NodeIndex prev_ = kNoNode;
    int32_t prevId_ = 0;
    // Empty means no failure so far, so each message passed to fail must have text.
    std::string error_;
};

}  // namespace

Result<std::vector<uint8_t>> write(const Graph& graph) {
    return Emitter(graph).run();
}

}  // namespace eng::nrbf
