// Engraving answers on a staff, read through the text dump: noteheads on the line or space of
// their step, the clef that fits the range, accidentals as a key spells them, ledger lines, seconds
// beside the stem, and the player's differing notes beside the right answer.
#include <gtest/gtest.h>

#include <random>

#include "ui/记谱.h"

using namespace 记谱;

namespace {

struct Case {
    const char* name;
    // Filled in order: the notes (60 is C4), stacked or one after the other, the key if there is
    // one, the player's notes, and the tonic of a scale.
    谱面 face;
    // The clef comes first, then one line per notehead: column, staff (高 treble, 低 bass), name,
    // step, ledger lines, accidental, and 正 for the right answer or 对/错 for the player's. Steps
    // count up from the bottom line, so even steps are lines and odd ones spaces. Ledger lines are
    // negative below the staff: G3 at step -5 needs the lines at -2 and -4, hence -2. A trailing 偏
    // marks a head moved sideways, 偏2 one moved further.
    const char* dump;
};

}  // namespace

TEST(StaffLayout, AnswersLandOnTheLinesAndSpacesOfTheirSteps) {
    // A chord fills one column and a melody takes one per note, with the player's columns
    // following: two right notes use 0 and 1, the player's three use 2 to 4. Melody notes are
    // judged by place, so a second C#4 where D4 belongs is 错, while chords compare without regard
    // to order. An accidental holds for later notes on its step: after F#4 in D major, F4 needs a
    // natural sign.
    const Case cases[] = {
        {"a harmonic major third from middle C: one ledger line below",
         {{60, 64}, 排法::同时, {}, {}},
         "谱号 高音\n"
         "列0 高 C4 位-2 加线-1 无 正\n"
         "列0 高 E4 位0 加线0 无 正\n"},
        {"a descending minor second, one note after the other",
         {{65, 64}, 排法::先后, {}, {}},
         "谱号 高音\n"
         "列0 高 F4 位1 加线0 无 正\n"
         "列1 高 E4 位0 加线0 无 正\n"},
        {"a first-inversion C major triad",
         {{64, 67, 72}, 排法::同时, {}, {}},
         "谱号 高音\n"
         "列0 高 E4 位0 加线0 无 正\n"
         "列0 高 G4 位2 加线0 无 正\n"
         "列0 高 C5 位5 加线0 无 正\n"},
        {"a dominant seventh in third inversion: the second's upper note beside the stem",
         {{65, 67, 71, 74}, 排法::同时, 调{0}, {}},
         "谱号 高音\n"
         "列0 高 F4 位1 加线0 无 正\n"
         "列0 高 G4 位2 加线0 无 正 偏\n"
         "列0 高 B4 位4 加线0 无 正\n"
         "列0 高 D5 位6 加线0 无 正\n"},
        {"a melody in D major: F# from the key, then F natural",
         {{62, 66, 64, 65, 67}, 排法::先后, 调{2}, {}},
         "谱号 高音\n"
         "列0 高 D4 位-1 加线0 无 正\n"
         "列1 高 F#4 位1 加线0 升 正\n"
         "列2 高 E4 位0 加线0 无 正\n"
         "列3 高 F4 位1 加线0 还原 正\n"
         "列4 高 G4 位2 加线0 无 正\n"},
        {"a melody in F major: B flat, B natural, and a black key outside the key as a flat",
         {{65, 70, 71, 73}, 排法::先后, 调{-1}, {}},
         "谱号 高音\n"
         "列0 高 F4 位1 加线0 无 正\n"
         "列1 高 Bb4 位4 加线0 降 正\n"
         "列2 高 B4 位4 加线0 还原 正\n"
         "列3 高 Db5 位6 加线0 降 正\n"},
        {"low notes: the bass clef",
         {{48, 52, 55}, 排法::同时, {}, {}},
         "谱号 低音\n"
         "列0 低 C3 位3 加线0 无 正\n"
         "列0 低 E3 位5 加线0 无 正\n"
         "列0 低 G3 位7 加线0 无 正\n"},
        {"two octaves apart round middle C: both staves",
         {{48, 72}, 排法::同时, {}, {}},
         "谱号 大谱表\n"
         "列0 低 C3 位3 加线0 无 正\n"
         "列0 高 C5 位5 加线0 无 正\n"},
        {"middle C and the B below it in a grand staff: C on the treble's ledger line, B over the "
         "bass",
         {{43, 59, 60, 79}, 排法::先后, {}, {}},
         "谱号 大谱表\n"
         "列0 低 G2 位0 加线0 无 正\n"
         "列1 低 B3 位9 加线0 无 正\n"
         "列2 高 C4 位-2 加线-1 无 正\n"
         "列3 高 G5 位9 加线0 无 正\n"},
        {"ledger lines above the treble staff",
         {{77, 81, 84, 88}, 排法::先后, {}, {}},
         "谱号 高音\n"
         "列0 高 F5 位8 加线0 无 正\n"
         "列1 高 A5 位10 加线1 无 正\n"
         "列2 高 C6 位12 加线2 无 正\n"
         "列3 高 E6 位14 加线3 无 正\n"},
        {"ledger lines below the treble staff",
         {{57, 55, 76}, 排法::先后, {}, {}},
         "谱号 高音\n"
         "列0 高 A3 位-4 加线-2 无 正\n"
         "列1 高 G3 位-5 加线-2 无 正\n"
         "列2 高 E5 位7 加线0 无 正\n"},
        {"ledger lines below the bass staff",
         {{40, 36, 50}, 排法::先后, {}, {}},
         "谱号 低音\n"
         "列0 低 E2 位-2 加线-1 无 正\n"
         "列1 低 C2 位-4 加线-2 无 正\n"
         "列2 低 D3 位4 加线0 无 正\n"},
        {"adjacent keys picked together with no key: F and G flat, a second",
         {{53, 54}, 排法::同时, {}, {}},
         "谱号 低音\n"
         "列0 低 F3 位6 加线0 无 正 偏\n"
         "列0 低 Gb3 位7 加线0 降 正\n"},
        {"three keys side by side: F and F# on one step across the stem from G, F further out",
         {{53, 54, 55}, 排法::同时, {}, {}},
         "谱号 低音\n"
         "列0 低 F3 位6 加线0 无 正 偏2\n"
         "列0 低 F#3 位6 加线0 升 正 偏\n"
         "列0 低 G3 位7 加线0 无 正\n"},
        {"the player's chord beside the right one: the differing note marked",
         {{60, 64, 67}, 排法::同时, {}, {60, 63, 67}},
         "谱号 高音\n"
         "列0 高 C4 位-2 加线-1 无 正\n"
         "列0 高 E4 位0 加线0 无 正\n"
         "列0 高 G4 位2 加线0 无 正\n"
         "列1 高 C4 位-2 加线-1 无 对\n"
         "列1 高 Eb4 位0 加线0 降 错\n"
         "列1 高 G4 位2 加线0 无 对\n"},
        {"the player's melody after the bar line: its accidentals start afresh",
         {{61, 62}, 排法::先后, {}, {61, 61, 64}},
         "谱号 高音\n"
         "列0 高 C#4 位-2 加线-1 升 正\n"
         "列1 高 D4 位-1 加线0 无 正\n"
         "列2 高 C#4 位-2 加线-1 升 对\n"
         "列3 高 C#4 位-2 加线-1 无 错\n"
         "列4 高 E4 位0 加线0 无 错\n"},
        {"the same answer twice: the player's is not drawn",
         {{67, 60}, 排法::同时, {}, {60, 67}},
         "谱号 高音\n"
         "列0 高 C4 位-2 加线-1 无 正\n"
         "列0 高 G4 位2 加线0 无 正\n"},
        {"a minor third from middle C with no key: a third, so E flat",
         {{60, 63}, 排法::先后, {}, {}},
         "谱号 高音\n"
         "列0 高 C4 位-2 加线-1 无 正\n"
         "列1 高 Eb4 位0 加线0 降 正\n"},
        {"E flat major with no key: stacked thirds",
         {{63, 67, 70}, 排法::同时, {}, {}},
         "谱号 高音\n"
         "列0 高 Eb4 位0 加线0 降 正\n"
         "列0 高 G4 位2 加线0 无 正\n"
         "列0 高 Bb4 位4 加线0 降 正\n"},
        {"C melodic minor from its tonic: one letter a note",
         {{60, 62, 63, 65, 67, 69, 71, 72}, 排法::先后, {}, {}, 60},
         "谱号 高音\n"
         "列0 高 C4 位-2 加线-1 无 正\n"
         "列1 高 D4 位-1 加线0 无 正\n"
         "列2 高 Eb4 位0 加线0 降 正\n"
         "列3 高 F4 位1 加线0 无 正\n"
         "列4 高 G4 位2 加线0 无 正\n"
         "列5 高 A4 位3 加线0 无 正\n"
         "列6 高 B4 位4 加线0 无 正\n"
         "列7 高 C5 位5 加线0 无 正\n"},
        {"A harmonic minor from its tonic: G sharp",
         {{69, 71, 72, 74, 76, 77, 80, 81}, 排法::先后, {}, {}, 69},
         "谱号 高音\n"
         "列0 高 A4 位3 加线0 无 正\n"
         "列1 高 B4 位4 加线0 无 正\n"
         "列2 高 C5 位5 加线0 无 正\n"
         "列3 高 D5 位6 加线0 无 正\n"
         "列4 高 E5 位7 加线0 无 正\n"
         "列5 高 F5 位8 加线0 无 正\n"
         "列6 高 G#5 位9 加线0 升 正\n"
         "列7 高 A5 位10 加线1 无 正\n"},
        {"nothing to show", {{}, 排法::同时, {}, {60}}, "谱号 高音\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Compares the whole dump, so a missing, extra or reordered notehead fails as surely as a
        // wrong step.
        EXPECT_EQ(文本(排(c.face)), c.dump);
    }
}

TEST(StaffLayout, KeysSpellTheirOwnNotesAndTheOthersBySharpsOrFlats) {
    struct Spelling {
        int note;
        // Counted in fifths: positive for sharps, negative for flats, so -2 is B flat major and
        // spells 61 as Db4. Empty means no key, which differs from 调{0}, C major.
        std::optional<调> key;
        // The octave number goes with the letter, not the sounding pitch: 71 in six flats is Cb5,
        // and 60 in seven sharps is B#3.
        const char* name;
    } cases[] = {
        {61, {}, "C#4"},     {70, {}, "A#4"},     {61, 调{-2}, "Db4"}, {65, 调{1}, "F4"},
        {66, 调{1}, "F#4"},  {71, 调{-6}, "Cb5"}, {60, 调{7}, "B#3"},  {64, 调{-7}, "Fb4"},
        {58, 调{-3}, "Bb3"}, {68, 调{4}, "G#4"},  {66, 调{-1}, "Gb4"}, {21, {}, "A0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(音名(拼写(c.note, c.key)), c.name) << c.note;
    EXPECT_EQ(调::主音(62).五度, 2);         // D major
    // The second argument asks for minor, which shares the signature of the major key three
    // semitones higher: A minor takes C major's 0, F minor takes A flat major's -4.
    EXPECT_EQ(调::主音(69, true).五度, 0);   // A minor
    EXPECT_EQ(调::主音(64, true).五度, 1);   // E minor
    EXPECT_EQ(调::主音(65, true).五度, -4);  // F minor
    EXPECT_EQ(调::主音(70).五度, -2);        // B flat major
}

TEST(StaffLayout, StemsPointAwayFromTheFarSideOfTheMiddleLine) {
    auto stems = [](const std::vector<int>& notes) {
        std::string s;
        // The loop binds a member of the temporary layout, which keeps the whole layout alive
        // until the loop ends.
        for (const 符干& g : 排({notes, 排法::先后, {}, {}}).干)
            s += g.止位 > g.起位 ? "up " : "down ";
        return s;
    };
    // E4 to A4 below the middle line B4 go up; B4 and above go down.
    EXPECT_EQ(stems({64, 69, 71, 77}), "up up down down ");
    // A note below the staff: its stem reaches the middle line.
    auto low = 排({{55}, 排法::先后, {}, {}});
    ASSERT_EQ(low.干.size(), 1u);
    // Step 4 is the middle line, B4. G3 sits at -5, so a stem of the customary octave, seven
    // steps, would stop short at 2.
    EXPECT_EQ(low.干[0].止位, 4);
}

// Many seeded chords and melodies: no two noteheads of a staff overlap, no accidental overlaps
// another or a notehead, and melody notes go strictly left to right.
TEST(StaffLayout, NothingOverlapsOverManyDrawnAnswers) {
    // The fixed seed repeats the same rounds on each run with one standard library; another
    // library's distributions may draw different notes from it.
    std::mt19937 rng(5);
    // C2 to E6 reaches both staves and their ledger lines. Draws are independent, so a note can
    // occur twice in one answer.
    std::uniform_int_distribution<int> note(36, 88), count(1, 8), key(-7, 7);
    for (int round = 0; round < 600; ++round) {
        std::vector<int> notes(static_cast<size_t>(count(rng)));
        for (int& n : notes)
            n = note(rng);
        bool chord = round % 2 == 0;
        std::optional<调> k;
        // Chords alternate with melodies and a key comes every third round, so both kinds are
        // tried with and without one: round 0 is a chord with a key, round 3 a melody with a key.
        if (round % 3 == 0) k = 调{key(rng)};
        // The player's notes stay empty, so the heads are the right answer's alone; the
        // left-to-right check below relies on that.
        排版 v = 排({notes, chord ? 排法::同时 : 排法::先后, k, {}});
        SCOPED_TRACE(文本(v));
        for (size_t i = 0; i < v.头.size(); ++i)
            for (size_t j = i + 1; j < v.头.size(); ++j) {
                const 符头 &a = v.头[i], &b = v.头[j];
                // Steps are counted per staff, so heads on different staves cannot be compared by
                // step; heads in different columns are left to the melody check at the end.
                if (a.表 != b.表 || a.列 != b.列) continue;
                // Two notes on one step (F and F# with Gb already taken) may only sit apart.
                EXPECT_TRUE(std::abs(a.x - b.x) >= 1.0f || std::abs(a.位 - b.位) >= 2)
                    << 音名(a.拼) << " and " << 音名(b.拼);
                if (a.变音 != 记号::无 && b.变音 != 记号::无) {
                    // Accidentals are taller than noteheads, so they need six steps between them,
                    // three staff spaces, where heads need only two steps to share an x.
                    EXPECT_TRUE(std::abs(a.记号x - b.记号x) >= 1.0f || std::abs(a.位 - b.位) >= 6)
                        << "accidentals of " << 音名(a.拼) << " and " << 音名(b.拼);
                }
                // Taken both ways round, since either head's accidental may run into the other
                // head.
                for (const 符头* h : {&a, &b}) {
                    const 符头* o = h == &a ? &b : &a;
                    if (h->变音 != 记号::无 && std::abs(h->位 - o->位) < 4) {
                        // Both x values are treated as centres of something one unit wide: the
                        // accidental's right edge may touch the head's left edge but not pass it.
                        EXPECT_LE(h->记号x + 0.5f, o->x - 0.5f)
                            << "accidental of " << 音名(h->拼) << " on " << 音名(o->拼);
                    }
                }
            }
        if (!chord) {
            // Starts at 1 so that there is a previous head; a one-note melody has nothing to
            // check. Neighbours are compared across staves too, so a melody that moves between
            // clefs must still advance by more than one notehead width.
            for (size_t i = 1; i < v.头.size(); ++i)
                EXPECT_GT(v.头[i].x, v.头[i - 1].x + 1.0f);
        }
    }
}
