// The reader on malformed and hostile input: each defect gives an error naming it, and nothing
// (deep nesting, cycles, truncation anywhere, corrupted bytes) crashes or loops.
#include <gtest/gtest.h>

#include <string>

#include "engine/nrbf/reader.h"
#include "engine/nrbf/writer.h"
#include "sample_graph.h"
#include "stream_builder.h"

using namespace eng::nrbf;

namespace {

using B = StreamBuilder;

// A class "C" with one member "m" of the given binary type (and extra type byte, if any).
B classWith(uint8_t binaryType, std::initializer_list<uint8_t> extra = {}, int32_t id = 1) {
    B b;
    // The header gets the same id, which makes this object the root. The bytes stop after the
    // member's type, so the caller appends the value and then end(): classWith(1).ref(5) gives the
    // member a reference to id 5. Cases with a defect in the type itself append nothing.
    b.header(id).u8(4).i32(id).str("C").i32(1).str("m").u8(binaryType).raw(extra);
    return b;
}

// `bytes` is a copy, so a case outlives the builder chain that made it. `error` is matched as a
// case-sensitive substring, so rewording a message in the reader can fail a case.
struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* error;  // a fragment of the expected message
};

// A class of `members` object members whose first value is another of the same class, nested
// `depth` times: each level owes more members than the rest of the stream could ever hold.
B wideNesting(int members, int depth) {
    B b;
    b.header().u8(4).i32(1).str("W").i32(members);
    for (int i = 0; i < members; ++i)
        b.str("m" + std::to_string(i));
    for (int i = 0; i < members; ++i)
        b.u8(2);
    // Record 1 takes just an object id and the id of the class to reuse, 9 bytes in all.
    // wideNesting(20000, 1000) puts 999 objects inside the root, each the first value of the one
    // around it, so a stream of about 158 KB owes close to 20 million values. Setting aside room
    // for them at each level would be far out of proportion to the input.
    for (int i = 2; i <= depth; ++i)
        b.u8(1).i32(-i).i32(1);
    return b;
}

// Streams without end() stop at the defect, so the reader has to object there. Those with end() go
// on to the message end, so running out of data cannot be what is reported. Give a new case a
// single defect, since the test looks for one fragment in one error.
std::vector<Case> cases() {
    // Some of the numbers: 65536 x 65536 elements is 2^32, which wraps to 0 in 32 bits, so the
    // product has to be checked in wider arithmetic. The prefix FF FF FF FF 0F carries 4 x 7 + 4 =
    // 32 set bits, 4294967295, too large although it has only 5 bytes; the 6-byte prefix fails
    // because its fifth byte still has the continuation bit. A null run of 3 in an array of 2
    // overruns it by one.
    return {
        {"empty input", {}, "no stream header"},
        {"no header", B().end().bytes, "no stream header"},
        {"header only", B().header().bytes, "no message end"},
        {"unsupported format version", B().u8(0).i32(1).i32(-1).i32(2).i32(0).end().bytes,
         "version"},
        {"unknown record type", B().header().u8(99).bytes, "record type 99"},
        {"method call record", B().header().u8(21).bytes, "record type 21"},
        {"second header", B().header().header().bytes, "second stream header"},
        {"invalid binary type", classWith(8).bytes, "invalid binary type 8"},
        {"unused primitive type 4", classWith(0, {4}).bytes, "invalid primitive type 4"},
        {"String as a primitive member", classWith(0, {18}).bytes, "invalid primitive type 18"},
        {"length prefix of 6 bytes",
         B().header().u8(6).i32(1).raw({0x80, 0x80, 0x80, 0x80, 0x80, 0x01}).bytes,
         "longer than 5 bytes"},
        {"length prefix over 2^31-1",
         B().header().u8(6).i32(1).raw({0xFF, 0xFF, 0xFF, 0xFF, 0x0F}).bytes, "over 2^31-1"},
        {"string past the end", B().header().u8(6).i32(1).u8(100).raw({'a', 'b', 'c'}).bytes,
         "longer than the remaining"},
        {"overlong UTF-8", B().header().u8(6).i32(1).u8(2).raw({0xC0, 0xAF}).end().bytes, "UTF-8"},
        {"UTF-8 surrogate", B().header().u8(6).i32(1).u8(3).raw({0xED, 0xA0, 0x80}).end().bytes,
         "UTF-8"},
        {"UTF-8 past U+10FFFF",
         B().header().u8(6).i32(1).u8(4).raw({0xF5, 0x80, 0x80, 0x80}).end().bytes, "UTF-8"},
        {"cut UTF-8 sequence", B().header().u8(6).i32(1).u8(2).raw({0xE9, 0x9F}).end().bytes,
         "UTF-8"},
        {"lone continuation byte", B().header().u8(6).i32(1).u8(1).raw({0x80}).end().bytes,
         "UTF-8"},
        {"object id 0", B().header().string(0, "a").end().bytes, "object id 0"},
        {"duplicate id", B().header().string(1, "a").string(1, "b").end().bytes,
         "duplicate object id 1"},
        {"reference to nothing", classWith(1).ref(5).end().bytes, "undefined object id 5"},
        {"reference of the wrong kind", classWith(1).ref(3).u8(15).i32(3).i32(0).u8(8).end().bytes,
         "wrong kind"},
        {"inline object where a string is declared",
         classWith(1).u8(4).i32(2).str("D").i32(0).end().bytes, "wrong kind"},
        {"typed primitive where a string is declared", classWith(1).u8(8).u8(8).i32(1).end().bytes,
         "typed primitive"},
        {"typed primitive of type Null", classWith(2).u8(8).u8(17).end().bytes,
         "invalid primitive type 17"},
        {"Char that is not UTF-8", classWith(0, {3}).u8(0xFF).end().bytes, "Char"},
        {"null run past the array", B().header().u8(16).i32(1).i32(2).u8(13).u8(3).end().bytes,
         "overruns"},
        {"empty null run", B().header().u8(16).i32(1).i32(2).u8(13).u8(0).end().bytes, "overruns"},
        {"long null run past the array",
         B().header().u8(16).i32(1).i32(2).u8(14).i32(0x7FFFFFFF).end().bytes, "overruns"},
        {"null run among members", classWith(2).u8(13).u8(1).end().bytes, "null run among"},
        {"primitive array longer than the data",
         B().header().u8(15).i32(1).i32(0x7FFFFFFF).u8(8).bytes, "longer than the remaining"},
        {"negative array length", B().header().u8(16).i32(1).i32(-1).bytes,
         "negative array length"},
        {"member count past the data", B().header().u8(4).i32(1).str("C").i32(0x7FFFFFFF).bytes,
         "member count"},
        {"rank 0", B().header().u8(7).i32(1).u8(0).i32(0).bytes, "rank"},
        {"rank 33", B().header().u8(7).i32(1).u8(2).i32(33).bytes, "rank"},
        {"invalid array shape", B().header().u8(7).i32(1).u8(6).i32(1).i32(1).bytes, "array shape"},
        {"element count over 2^31-1",
         B().header().u8(7).i32(1).u8(2).i32(2).i32(65536).i32(65536).bytes, "2^31-1"},
        {"metadata never defined", B().header().u8(1).i32(2).i32(9).bytes, "metadata id 9"},
        {"library never defined", B().header().u8(5).i32(1).str("C").i32(0).i32(7).bytes,
         "undefined library 7"},
        {"duplicate library", B().header().library(2, "a").library(2, "b").bytes,
         "duplicate library id 2"},
        {"message end inside an object", classWith(2).end().bytes, "message end inside"},
        {"data ends inside an object", classWith(1).bytes, "ends inside an object"},
        {"nested objects owing more members than the data holds", wideNesting(20000, 1000).bytes,
         "ends inside an object"},
        {"reference outside any object", B().header().ref(1).end().bytes, "outside an object"},
        {"typed primitive outside any object", B().header().u8(8).u8(8).i32(1).end().bytes,
         "outside an object"},
        {"root not in the stream", B().header(5).string(1, "a").end().bytes, "root object 5"},
    };
}

TEST(NrbfHostileInput, EachDefectIsAnErrorThatNamesIt) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        auto r = read(c.bytes);
        // ASSERT, because r.error() needs an error to be there. A stream that reads without one
        // ends the test here, and the cases after it do not run.
        ASSERT_FALSE(r);
        EXPECT_NE(r.error().message.find(c.error), std::string::npos) << r.error().message;
    }
}

TEST(NrbfHostileInput, ForwardReferencesResolveAndTrailingBytesAreNotRead) {
    // The member refers to a string that only comes later, as the reference writer does.
    auto b = classWith(1).ref(2).string(2, "later").end().raw({0, 0, 0, 0xFF}).bytes;
    auto r = read(b);
    ASSERT_TRUE(r) << r.error().text();
    EXPECT_EQ(r->graph.text(r->graph.member(r->graph.root, "m")->ref), "later");
    // The message end is the last byte consumed, so the count leaves out the 4 bytes appended
    // after it.
    EXPECT_EQ(r->consumed, b.size() - 4);
}

TEST(NrbfHostileInput, DeepNestingNeedsNoDeepStack) {
    // 100 000 structs each holding the next inline: far deeper than any call stack would take.
    B b;
    b.header().u8(4).i32(1).str("N").i32(1).str("next").u8(2);
    const int depth = 100000;
    for (int i = 2; i <= depth; ++i)
        b.u8(1).i32(-i).i32(1);
    b.null().end();
    auto r = read(b.bytes);
    ASSERT_TRUE(r) << r.error().text();
    EXPECT_EQ(r->graph.size(), static_cast<size_t>(depth));
    auto again = write(r->graph);
    ASSERT_TRUE(again) << again.error().text();
    // Sizes are compared, not bytes, so the writer may number the objects in its own way: an id
    // takes 4 bytes whatever its value.
    EXPECT_EQ(again->size(), b.bytes.size());
}

TEST(NrbfHostileInput, CyclesReadAndWrite) {
    // Two objects that refer to each other, and a struct that refers to itself by its id.
    auto b = B().header()
                 .u8(4)
                 .i32(1)
                 .str("A")
                 .i32(2)
                 .str("other")
                 .str("me")
                 .u8(2)
                 .u8(2)
                 .ref(2)
                 .u8(1)
                 .i32(-5)
                 .i32(1)
                 .ref(2)
                 .ref(-5)
                 .u8(1)
                 .i32(2)
                 .i32(1)
                 .ref(1)
                 .null()
                 .end()
                 .bytes;
    // The root (id 1) holds a reference to 2 and, inline, object -5, which refers to 2 and to
    // itself while its own members are still being read. Object 2 comes last, refers back to 1 and
    // has a null `me`. So two references wait for an id not yet defined, one points to an open
    // object and one points back.
    auto r = read(b);
    ASSERT_TRUE(r) << r.error().text();
    const Graph& g = r->graph;
    NodeIndex other = g.member(g.root, "other")->ref;
    EXPECT_EQ(g.member(other, "other")->ref, g.root);
    NodeIndex me = g.member(g.root, "me")->ref;
    EXPECT_EQ(g.member(me, "me")->ref, me);
    auto w = write(g);
    ASSERT_TRUE(w) << w.error().text();
    EXPECT_TRUE(read(w.value()));
}

TEST(NrbfHostileInput, EveryTruncationIsRejected) {
    auto full = write(sample::everything().g);
    ASSERT_TRUE(full);
    for (size_t n = 0; n < full->size(); ++n) {
        // A vector of exactly n bytes, not a view into `full`: a read past the cut then leaves the
        // buffer, where a sanitizer can catch it, and does not find the real bytes.
        std::vector<uint8_t> cut(full->begin(), full->begin() + static_cast<std::ptrdiff_t>(n));
        EXPECT_FALSE(read(cut)) << "prefix of " << n << " bytes";
    }
}

TEST(NrbfHostileInput, CorruptedBytesNeverCrash) {
    auto full = write(sample::everything().g);
    ASSERT_TRUE(full);
    size_t rejected = 0, total = 0;
    // The values strain different fields: 0x80 and 0xFF set the continuation bit of a length
    // prefix, 0x7F is the largest one-byte length, and 0xFF in the top byte of an i32 makes it
    // negative.
    for (size_t i = 0; i < full->size(); ++i)
        for (uint8_t v :
             {uint8_t{0x00}, uint8_t{0x01}, uint8_t{0x7F}, uint8_t{0x80}, uint8_t{0xFF}}) {
            std::vector<uint8_t> bad = full.value();
            if (bad[i] == v) continue;
            bad[i] = v;
            auto r = read(bad);
            ++total;
            // Either outcome is fine for one byte, since a change within a number or a letter can
            // leave a valid stream. What fails the loop is a crash or a hang.
            if (!r) {
                ++rejected;
            } else {
                // Whatever it read is a consistent graph the writer can handle.
                (void)write(r->graph);
            }
        }
    // Most single-byte changes break the stream; the sanitizers watch the rest.
    EXPECT_GT(rejected, total / 2);
}

}  // namespace
