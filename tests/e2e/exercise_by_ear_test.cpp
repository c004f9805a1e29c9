// Each exercise played by ear on the real program, headless, from the list to level 3: a run
// hears a level's five questions in its rendered audio (where each note starts, which keys
// start there), and a run with the same seed answers them as a player would, clicking the name
// whose caption says what was heard (for dictation the heard notes' keys). Levels 1 and 2
// passed, level 3 open, and a new start of the program lists it. The game's state is never
// read: only its sound and what its screen shows. A new player's timbre is the piano, whose
// recordings the listener knows.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "pitch/heard_keys.h"
#include "pitch/key_clips.h"
#include "program_run.h"

namespace e2e {
namespace {

using Json = nlohmann::json;

constexpr double kRate = eng::kClipRate;
constexpr int kQuestions = 5;  // a round
constexpr int kLevels = 2;     // passed, to open level 3
constexpr size_t kNear = 360;  // samples (7.5 ms): how far a found note start may be off

// Key 1 of the 25 is F3 (MIDI 53).
int midiOf(int key) {
    return key + 52;
}
int keyOf(int midi) {
    return midi - 52;
}

std::string noteName(int midi) {
    static const char* names[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    return names[midi % 12] + std::to_string(midi / 12 - 1);
}

// What music calls what is heard, in the names the screens use.
// Intervals by their semitones.
const std::map<int, std::string> kIntervals = {
    {1, "小二度"},  {2, "大二度"},  {3, "小三度"},  {4, "大三度"},  {5, "纯四度"},  {6, "增四度"},
    {7, "纯五度"},  {8, "小六度"},  {9, "大六度"},  {10, "小七度"}, {11, "大七度"}, {12, "纯八度"},
    {13, "小九度"}, {14, "大九度"}, {15, "小十度"}, {16, "大十度"}};
// Chords in root position by their notes' semitones above the root.
const std::map<std::vector<int>, std::string> kChords = {
    {{0, 4, 7}, "大三和弦"},     {{0, 3, 7}, "小三和弦"},       {{0, 3, 6}, "减三和弦"},
    {{0, 4, 8}, "增三和弦"},     {{0, 4, 7, 10}, "属七和弦"},   {{0, 4, 7, 11}, "大七和弦"},
    {{0, 3, 7, 10}, "小七和弦"}, {{0, 3, 6, 10}, "半减七和弦"}, {{0, 3, 6, 9}, "减七和弦"}};
// Scales, ascending, by their notes' semitones above the tonic.
const std::map<std::vector<int>, std::string> kScales = {
    {{0, 2, 4, 5, 7, 9, 11, 12}, "大调"},     {{0, 2, 3, 5, 7, 8, 10, 12}, "自然小调"},
    {{0, 2, 3, 5, 7, 8, 11, 12}, "和声小调"}, {{0, 2, 3, 5, 7, 9, 11, 12}, "旋律小调"},
    {{0, 2, 3, 5, 7, 9, 10, 12}, "多利亚"},   {{0, 1, 3, 5, 7, 8, 10, 12}, "弗里几亚"},
    {{0, 2, 4, 6, 7, 9, 11, 12}, "利底亚"},   {{0, 2, 4, 5, 7, 9, 10, 12}, "混合利底亚"},
    {{0, 1, 3, 5, 6, 8, 10, 12}, "洛克里亚"}, {{0, 2, 4, 7, 9, 12}, "大调五声"},
    {{0, 3, 5, 7, 10, 12}, "小调五声"}};
// Degrees in a major key by their semitones above the tonic: movable do, and the degree.
const char* const kDegrees[12] = {"do (1)",  "ra (♭2)", "re (2)",  "me (♭3)", "mi (3)",  "fa (4)",
                                  "fi (♯4)", "sol (5)", "le (♭6)", "la (6)",  "te (♭7)", "ti (7)"};

// The notes that start at each note start of a question, lowest first.
using Notes = std::vector<std::vector<int>>;

// Hears mono[from, to): where notes start and, at each, the `together(i, starts)` notes that
// start there: of the six keys the listener ranks first (and a single note's octaves), those
// whose recordings, summed and started on one sample near there, sound most like the mix with
// the notes heard before taken out (the ranking alone may hear a note an octave off, its
// harmonics all risen). The notes heard are fitted and taken out in turn, so that their ring does
// not cover the next ones.
Notes hear(const std::vector<float>& mono, size_t from, size_t to,
           size_t (*together)(size_t, size_t)) {
    const std::vector<size_t> starts = pitch_test::noteStarts(mono, from, to);
    const size_t base = from > kNear ? from - kNear : 0;
    std::vector<double> rest(mono.begin() + long(base),
                             mono.begin() + long(std::min(mono.size(), to + size_t(kRate))));
    Notes heard;
    for (size_t i = 0; i < starts.size(); ++i) {
        const size_t n = together(i, starts.size());
        std::vector<int> ranked = pitch_test::keysStartingAt(mono, starts[i]);
        ranked.resize(std::min<size_t>(6, ranked.size()));
        if (n == 1 && !ranked.empty())  // and the first one's octaves
            for (int k : {ranked[0] - 12, ranked[0] + 12})
                if (k >= 1 && k <= 25 && std::find(ranked.begin(), ranked.end(), k) == ranked.end())
                    ranked.push_back(k);
        const auto [best, onset] =
            pitch_test::togetherNear(rest, starts[i] - base, ranked, n, kNear);
        if (best.empty()) return heard;
        const size_t at = size_t(onset.at);
        const size_t length = i + 1 < starts.size() ? starts[i + 1] - base - at : size_t(kRate) / 2;
        const std::vector<double> gains = pitch_test::fitGains(rest, at, length, best);
        for (size_t k = 0; k < best.size(); ++k)
            pitch_test::addClip(rest, at, best[k], -gains[k]);
        std::vector<int> notes;
        for (int k : best)
            notes.push_back(midiOf(k));
        std::sort(notes.begin(), notes.end());
        heard.push_back(notes);
    }
    return heard;
}

size_t oneEach(size_t, size_t) {
    return 1;
}

// What a player answers from what was heard: names to pick in order, or (dictation) the notes
// to play; `heard` says what was heard, for the failure messages and the report.
struct Answer {
    std::vector<std::string> names;
    std::vector<int> notes;
    std::string heard;
};

template <typename Table, typename Key>
std::string nameIn(const Table& table, const Key& key) {
    auto it = table.find(key);
    return it == table.end() ? std::string() : it->second;
}

std::vector<int> above(const std::vector<int>& notes) {
    std::vector<int> d;
    for (int n : notes)
        d.push_back(n - notes.front());
    return d;
}

std::string spelled(const std::vector<int>& notes) {
    std::string s;
    for (int n : notes)
        s += (s.empty() ? "" : " ") + (n < 0 ? std::string("?") : noteName(n));
    return s;
}

// Two notes one after the other: their distance.
Answer interval(const Notes& h) {
    Answer a;
    if (h.size() != 2) return a;
    const std::vector<int> notes = {h[0][0], h[1][0]};
    a.heard = spelled(notes);
    if (std::string n = nameIn(kIntervals, std::abs(notes[1] - notes[0])); !n.empty())
        a.names.push_back(n);
    return a;
}

// Three notes together, or one after the other: their stack.
size_t chordNotes(size_t, size_t starts) {
    return starts == 1 ? 3 : 1;
}
Answer chord(const Notes& h) {
    Answer a;
    std::vector<int> notes;
    for (const auto& s : h)
        notes.insert(notes.end(), s.begin(), s.end());
    if (notes.size() != 3) return a;
    std::sort(notes.begin(), notes.end());
    a.heard = spelled(notes) + (h.size() == 1 ? " together" : " broken");
    if (std::string n = nameIn(kChords, above(notes)); !n.empty()) a.names.push_back(n);
    return a;
}

// The notes of a scale climbing from its tonic: its steps.
Answer scale(const Notes& h) {
    Answer a;
    std::vector<int> notes;
    for (const auto& s : h)
        notes.push_back(s[0]);
    if (notes.empty()) return a;
    a.heard = spelled(notes);
    if (std::string n = nameIn(kScales, above(notes)); !n.empty()) a.names.push_back(n);
    return a;
}

// A cadence of four chords sets the key, its first the tonic's triad in root position; each
// note after it is named by its distance from the tonic.
size_t degreeNotes(size_t start, size_t) {
    return start < 4 ? 3 : 1;
}
Answer degree(const Notes& h) {
    Answer a;
    if (h.size() < 5) return a;
    const std::vector<int>& tonicChord = h[0];
    a.heard = "key of " + spelled(tonicChord) + ":";
    if (above(tonicChord) != std::vector<int>{0, 4, 7}) return a;
    const int tonic = tonicChord.front();
    for (size_t i = 4; i < h.size(); ++i) {
        const int n = h[i][0];
        a.heard += " " + spelled({n});
        a.names.push_back(kDegrees[((n - tonic) % 12 + 12) % 12]);
    }
    return a;
}

// The tonic chord, then the melody: its notes in order.
size_t dictationNotes(size_t start, size_t) {
    return start == 0 ? 3 : 1;
}
Answer dictation(const Notes& h) {
    Answer a;
    if (h.size() < 2) return a;
    a.heard = "after " + spelled(h[0]) + ":";
    for (size_t i = 1; i < h.size(); ++i)
        a.notes.push_back(h[i][0]);
    a.heard += " " + spelled(a.notes);
    return a;
}

struct Exercise {
    const char* name;  // its button in the list
    const char* id;    // for the test's name
    const char* root;  // the screen's template root
    double listen;     // game seconds from a question's start until it has sounded
    double replay;     // game seconds the verdict's playing of the answer takes
    size_t (*together)(size_t start, size_t starts);  // notes at each start: a chord's three
    Answer (*answer)(const Notes&);
};

// In the test list: the exercise's name, not its bytes.
void PrintTo(const Exercise& x, std::ostream* os) {
    *os << x.id;
}

Json readDump(const fs::path& f) {
    std::ifstream in(f);
    EXPECT_TRUE(in.good()) << f;
    return in.good() ? Json::parse(in) : Json::object();
}

// The text of the shown object `name` (the first of that name).
std::string textOf(const Json& dump, const std::string& name) {
    for (const auto& o : dump["objects"])
        if (o["name"] == name) return o.value("text", "");
    return {};
}

bool interactable(const Json& dump, const std::string& name) {
    for (const auto& o : dump["objects"])
        if (o["name"] == name && o.contains("button"))
            return o["button"].value("interactable", false);
    return false;
}

// The text of `child` under the shown button `button`.
std::string textUnder(const Json& dump, const std::string& button, const std::string& child) {
    int id = -1;
    for (const auto& o : dump["objects"])
        if (o["name"] == button && o.contains("button")) id = o["id"];
    for (const auto& o : dump["objects"])
        if (o["name"] == child && o["parent"] == id) return o.value("text", "");
    return {};
}

class ExerciseByEar : public ProgramRun, public ::testing::WithParamInterface<Exercise> {
  protected:
    fs::path file(const std::string& kind, size_t question) const {
        return scratch / (kind + std::to_string(question) + ".json");
    }

    // The clicks that give `a` on the screen dumped as `screen`: each name's key, the one whose
    // caption ("3  纯五度": its computer key, then the name) ends in the name; dictation each
    // note's key on the keyboard. Empty when something heard has no key to click.
    std::vector<std::string> clicksFor(const Answer& a, const Json& screen) const {
        const std::string root = GetParam().root;
        std::vector<std::string> out;
        for (int n : a.notes) {
            if (n < midiOf(1) || n > midiOf(25)) return {};
            out.push_back("click " + root + "/键盘/" + std::to_string(keyOf(n)));
        }
        for (const std::string& name : a.names) {
            const std::string tail = "  " + name, suffix = "字";
            std::string button;
            for (const auto& o : screen["objects"]) {
                const std::string n = o["name"], text = o.value("text", "");
                if (n.size() > suffix.size() && n.ends_with(suffix) && text.ends_with(tail))
                    button = n.substr(0, n.size() - suffix.size());
            }
            if (button.empty()) return {};
            out.push_back("click " + root + "/" + button);
        }
        return out;
    }

    // The script: the list dumped, the exercise opened; the questions answered with `answers`
    // (their clicks), then `unanswered` more submitted without an answer. Each question dumped
    // as it starts, once it has sounded and at its verdict.
    std::vector<std::string> lines(const std::vector<std::vector<std::string>>& answers,
                                   size_t unanswered) const {
        const Exercise& x = GetParam();
        std::vector<std::string> s = {"click 首页/更多练习",
                                      "dump " + (scratch / "list.json").string(),
                                      std::string("click 更多练习/") + x.name};
        const std::string submit = std::string("click ") + x.root + "/提交";
        for (size_t i = 0; i < answers.size() + unanswered; ++i) {
            s.push_back("dump " + file("start", i).string());
            s.push_back("wait " + std::to_string(x.listen));
            s.push_back("dump " + file("heard", i).string());
            if (i < answers.size()) s.insert(s.end(), answers[i].begin(), answers[i].end());
            s.push_back(submit);
            s.push_back("wait " + std::to_string(x.replay));
            s.push_back("dump " + file("verdict", i).string());
            s.push_back(submit);  // the next question, or the round's next step
        }
        s.insert(s.end(), {"wait 0.5", "dump " + (scratch / "end.json").string(), "quit"});
        return s;
    }

    // A run with the seed; `fresh`: a new player's data folder.
    RunResult play(const std::vector<std::string>& s, bool fresh) {
        if (fresh) {
            fs::remove_all(scratch / "data");
            fs::create_directories(scratch / "data");
        }
        auto r = runProgram({"--headless", "--seed", "11", "--audio-out",
                             (scratch / "run.wav").string(), "--script", script(s).string()},
                            kHeadlessEnv);
        EXPECT_EQ(r.out.find("script line"), std::string::npos) << "every line went well:\n"
                                                                << r.out;
        return r;
    }

    // Questions [first, first + kQuestions) as heard in the last run's audio.
    std::vector<Answer> hearRound(size_t first) {
        const std::vector<float> mono = monoOf(scratch / "run.wav");
        std::vector<Answer> out;
        for (size_t i = first; i < first + kQuestions; ++i) {
            const Json start = readDump(file("start", i)), heard = readDump(file("heard", i));
            EXPECT_TRUE(interactable(heard, "提交")) << "question " << i + 1 << " still sounds";
            // From a little before the question's start (the click that began it came a frame
            // earlier) to the moment it has sounded; game time is the audio's clock.
            const auto from = size_t(std::max(0.0, start.value("time", 0.0) - 0.05) * kRate);
            const auto to = size_t(heard.value("time", 0.0) * kRate);
            const Notes notes = hear(mono, from, to, GetParam().together);
            Answer a = GetParam().answer(notes);
            a.heard = std::to_string(notes.size()) + " note starts, " + a.heard;
            out.push_back(std::move(a));
        }
        return out;
    }
};

TEST_P(ExerciseByEar, IsPlayedByEarToLevelThreeWhichANewStartKeeps) {
    const Exercise& x = GetParam();
    std::vector<std::vector<std::string>> answers;  // the clicks of each question so far
    std::vector<std::string> heard;
    for (int level = 1; level <= kLevels; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        // The levels before answered, this one's questions heard.
        play(lines(answers, kQuestions), true);
        ASSERT_FALSE(HasFailure());
        if (level == 1) {
            EXPECT_EQ(textUnder(readDump(scratch / "list.json"), x.name, "最高关卡"), "已到第1关");
        }
        const size_t first = answers.size();
        const std::vector<Answer> round = hearRound(first);
        for (size_t q = 0; q < round.size(); ++q) {
            const Json screen = readDump(file("heard", first + q));
            EXPECT_EQ(textOf(screen, "关卡"), "第" + std::to_string(level) + "关");
            auto clicks = clicksFor(round[q], screen);
            EXPECT_FALSE(clicks.empty())
                << "question " << q + 1 << ": no answer for " << round[q].heard;
            answers.push_back(clicks);
            heard.push_back(round[q].heard);
        }
        ASSERT_FALSE(HasFailure());
    }
    // Both levels answered from the start: every answer right, each round passed, level 3 on.
    play(lines(answers, 0), true);
    ASSERT_FALSE(HasFailure());
    int right = 0;
    for (size_t i = 0; i < answers.size(); ++i) {
        const Json verdict = readDump(file("verdict", i));
        const bool ok = textOf(verdict, "结果").starts_with("答对了");
        right += ok;
        EXPECT_TRUE(ok) << "question " << i + 1 << ", heard " << heard[i] << ": "
                        << textOf(verdict, "结果");
        if ((i + 1) % kQuestions == 0) {
            EXPECT_EQ(textOf(verdict, "进度"), "本轮答对5/5题，过关！") << "question " << i + 1;
            EXPECT_EQ(textOf(verdict, "按钮2文本"), "下一关");
        }
    }
    std::printf("[ by ear   ] %s: %d of %zu answered right from the audio\n", x.name, right,
                answers.size());
    EXPECT_EQ(textOf(readDump(scratch / "end.json"), "关卡"), "第3关");
    // A new start over the same data folder: the list says level 3.
    play({"click 首页/更多练习", "dump " + (scratch / "list.json").string(), "quit"}, false);
    EXPECT_EQ(textUnder(readDump(scratch / "list.json"), x.name, "最高关卡"), "已到第3关");
}

// Listen: until the last note has sounded (the buttons open then); replay: the verdict's
// playing of the answer, over before the next question starts.
INSTANTIATE_TEST_SUITE_P(
    Exercises, ExerciseByEar,
    ::testing::Values(Exercise{"音程", "Intervals", "练习", 2.0, 1.8, oneEach, interval},
                      Exercise{"和弦", "Chords", "练习", 2.0, 1.8, chordNotes, chord},
                      Exercise{"音阶", "Scales", "练习", 4.0, 3.8, oneEach, scale},
                      Exercise{"调内音级", "Degrees", "练习", 5.2, 1.0, degreeNotes, degree},
                      Exercise{"旋律听写", "Dictation", "听写", 4.4, 2.6, dictationNotes,
                               dictation}),
    [](const ::testing::TestParamInfo<Exercise>& c) { return std::string(c.param.id); });

}  // namespace
}  // namespace e2e
