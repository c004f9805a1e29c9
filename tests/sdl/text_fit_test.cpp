// Every text box on every screen fits, in Chinese and in English, at 1280 x 720 and 1920 x 1080:
// each text is laid out with the real font as the renderer draws it and its block must lie
// within its own box and its parent's (a line's own leading aside); every character has a glyph
// in the font (no fallback boxes). Of the texts not hidden under a later screen: no two are drawn
// into each other, each keeps clear of the edges of the image it is written on (a button, a
// badge, a card), and a heading does not wrap. The screens: home, settings, level select, history
// with runs, both tests in each phase with every caption their buttons take, the weak-spots screen
// empty and with answers (its longest figures line), a practice level, the rewarded video, the
// consent question and the save notice (the save file's and the answer log's).
// TINGLI_TEXT_FIT_SHOTS=DIR keeps a screenshot of each.
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>

#include "ads/sdk/sim_screens.h"
#include "engine/backend/sdl/offscreen_renderer.h"
#include "engine/ui/canvas_bounds.h"
#include "engine/ui/draw_list.h"
#include "engine/ui/object_path.h"
#include "engine/ui/text.h"
#include "home/弱项分析.h"
#include "home/练习弱项.h"
#include "records/资源.h"
#include "services/作答记录.h"
#include "services/练习进度.h"
#include "services/语言.h"
#include "support/engine_fixture.h"
#include "support/game_start.h"
#include "ui/UI.h"
#include "ui/存档提示.h"
#include "ui/测试面板.h"

namespace {

eng::Rect boxOf(const eng::Affine& m, const eng::Rect& r) {
    eng::Vec2 a = m.apply({r.x, r.y}), b = m.apply({r.x + r.w, r.y + r.h});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

std::u32string codePoints(const std::string& s) {
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
        char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        for (int k = 1; k <= extra && i + k < s.size(); ++k)
            cp = cp << 6 | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

// A laid-out text and its ink on the canvas.
struct Laid {
    const eng::Text* text;
    eng::Rect ink;
};

// Canvas units a text keeps from the sides and from the top and bottom of what it is written on,
// and the font size from which a text is a heading (one line unless it has more of its own).
constexpr float kSideMargin = 12, kEdgeMargin = 4;
constexpr int kHeadingSize = 40;

eng::Rect visible(const eng::Rect& r, const eng::Rect& clip) {
    const float x0 = std::max(r.x, clip.x), y0 = std::max(r.y, clip.y);
    const float x1 = std::min(r.x + r.w, clip.x + clip.w),
                y1 = std::min(r.y + r.h, clip.y + clip.h);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

bool inside(const eng::Rect& r, const eng::Rect& clip, float tol) {
    return r.x >= clip.x - tol && r.y >= clip.y - tol && r.x + r.w <= clip.x + clip.w + tol &&
           r.y + r.h <= clip.y + clip.h + tol;
}

class TextFit : public testsupport::EngineTest, public ::testing::WithParamInterface<const char*> {
  protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        EngineTest::SetUp();
        for (auto [w, h] : {std::pair{1280, 720}, std::pair{1920, 1080}}) {
            std::string why;
            auto r = eng::OffscreenRenderer::create(w, h, &why);
            ASSERT_NE(r, nullptr) << why;
            outputs.push_back(std::move(r));
        }
        EXPECT_EQ(e().useLanguage({GetParam()}, k语言目录名),
                  std::string(GetParam()) == "en" ? "en" : "");
        ASSERT_TRUE(testsupport::startTheGame(e())) << logText();
    }
    void TearDown() override {
        outputs.clear();
        EngineTest::TearDown();
    }

    void clickPath(const std::string& path) {
        auto p = eng::ObjectPath::parse(path);
        ASSERT_TRUE(p) << path;
        eng::GameObject* o = eng::pick(eng::findShown(world(), *p), *p);
        ASSERT_NE(o, nullptr) << path << " not shown";
        click(o);
    }

    // Every shown text on screen `name` at both sizes.
    void check(const std::string& name) {
        SCOPED_TRACE(std::string(GetParam()) + " " + name);
        ++screens;
        for (auto& out : outputs) {
            out->render(e());
            const float scale = out->renderer().mapping().scale;
            const float tol = 1.5f / scale;  // a pixel and a half
            SCOPED_TRACE(std::to_string(out->width()) + "x" + std::to_string(out->height()));
            const std::vector<eng::DrawItem> items = eng::buildDrawList(world());
            // The images drawn, by their place in the drawing order, bottom first.
            std::vector<std::pair<size_t, eng::Rect>> faces;
            for (size_t k = 0; k < items.size(); ++k)
                if (items[k].kind == eng::DrawItem::Kind::Image && items[k].color.a > 0.05f)
                    faces.push_back(
                        {k, visible(boxOf(items[k].toCanvas, items[k].rect), items[k].clip)});
            std::vector<Laid> laid;
            for (size_t k = 0; k < items.size(); ++k) {
                const eng::DrawItem& item = items[k];
                if (item.kind != eng::DrawItem::Kind::Text || !item.text) continue;
                const eng::Text& t = *item.text;
                auto block = out->renderer().textBlock(item, e().log());
                if (!block) continue;
                ++texts;
                const int px = static_cast<int>(std::lround(t.fontSize * item.scale.y * scale));
                TTF_Font* font = out->renderer().fonts().get(px, t.bold, e().log());
                ASSERT_NE(font, nullptr);
                for (char32_t cp : codePoints(t.text)) {
                    if (cp < 0x20) continue;  // line feeds
                    EXPECT_TRUE(TTF_GlyphIsProvided32(font, cp))
                        << "no glyph for U+" << std::hex << static_cast<uint32_t>(cp) << " in \""
                        << t.text << "\"";
                }
                // One line's leading (the font's height beyond the size) may stand out, above or
                // below, not both.
                const float lead = (TTF_FontHeight(font) - px) / scale / item.scale.y;
                eng::Rect b = boxOf(item.toCanvas, *block);
                eng::Rect own = boxOf(item.toCanvas, item.rect);
                const eng::GameObject* parent = t.gameObject()->parent();
                eng::Rect up = parent ? eng::canvasBounds(*parent) : own;
                for (auto [box, what] : {std::pair{own, "its box"}, std::pair{up, "its parent"}}) {
                    bool fits = b.x >= box.x - tol && b.x + b.w <= box.x + box.w + tol &&
                                b.y >= box.y - lead - tol &&
                                b.y + b.h <= box.y + box.h + lead + tol &&
                                b.h <= box.h + lead + tol;
                    EXPECT_TRUE(fits)
                        << "\"" << t.text << "\" (" << t.gameObject()->name() << ", size "
                        << t.fontSize << ") overflows " << what << ": text " << b.w << " x " << b.h
                        << " at " << b.x << "," << b.y << ", box " << box.w << " x " << box.h
                        << " at " << box.x << "," << box.y;
                }
                if (!inside(b, item.clip, tol)) continue;  // scrolled partly out of view
                // A screen shown over another hides the texts of the one below.
                const bool hidden = std::any_of(faces.begin(), faces.end(), [&](auto& f) {
                    return f.first > k && items[f.first].color.a >= 0.85f && inside(b, f.second, 0);
                });
                if (hidden) continue;
                // A heading (a single line at a heading's size) stays on its line: wrapped, it
                // pushes into what is below it. Texts of several lines are kept apart from the
                // rest by the overlap check below.
                const int advance = static_cast<int>(std::lround(
                    TTF_FontLineSkip(font) * std::lround(t.lineSpacing * 1000) / 1000.0));
                const float blockPx = b.h * scale * item.scale.y;
                const int lines = advance > 0 ? static_cast<int>(std::lround(
                                                    (blockPx - TTF_FontHeight(font)) / advance)) +
                                                    1
                                              : 1;
                const int given =
                    1 + static_cast<int>(std::count(t.text.begin(), t.text.end(), '\n'));
                if (given == 1 && t.fontSize >= kHeadingSize) {
                    EXPECT_LE(lines, given)
                        << "\"" << t.text << "\" (" << t.gameObject()->name() << ", size "
                        << t.fontSize << ") wraps onto " << lines << " lines";
                }
                // The ink: from the highest glyph's top on the first line to the lowest one's
                // bottom on the last (y up; the block's top is the first line's ascent).
                int high = 0, low = 0;
                for (char32_t cp : codePoints(t.text)) {
                    int minx = 0, maxx = 0, miny = 0, maxy = 0, adv = 0;
                    if (cp >= 0x20 && cp <= 0xFFFF &&
                        TTF_GlyphMetrics(font, static_cast<Uint16>(cp), &minx, &maxx, &miny, &maxy,
                                         &adv) == 0) {
                        high = std::max(high, maxy);
                        low = std::min(low, miny);
                    }
                }
                const float toCanvas = 1 / (scale * item.scale.y);
                eng::Rect ink = b;
                const float top = b.y + b.h - (TTF_FontAscent(font) - high) * toCanvas;
                const float bottom =
                    b.y + b.h -
                    (static_cast<float>((lines - 1) * advance) + TTF_FontAscent(font) - low) *
                        toCanvas;
                ink.y = bottom;
                ink.h = std::max(0.0f, top - bottom);
                // The face the text is written on: the topmost image under it that holds its
                // middle. The text keeps clear of its edges (a button's, a badge's border).
                const eng::Vec2 mid = b.center();
                const eng::Rect* face = nullptr;
                for (auto& [at, f] : faces)
                    if (at < k && f.contains(mid) && f.w * f.h >= b.w * b.h) face = &f;
                if (face) {
                    const bool clear = b.x >= face->x + kSideMargin - tol &&
                                       b.x + b.w <= face->x + face->w - kSideMargin + tol &&
                                       ink.y >= face->y + kEdgeMargin - tol &&
                                       ink.y + ink.h <= face->y + face->h - kEdgeMargin + tol;
                    EXPECT_TRUE(clear)
                        << "\"" << t.text << "\" (" << t.gameObject()->name() << ", size "
                        << t.fontSize << ") reaches the edge of what it is written on: text " << b.w
                        << " x " << ink.h << " at " << b.x << "," << ink.y << ", face " << face->w
                        << " x " << face->h << " at " << face->x << "," << face->y;
                }
                laid.push_back({&t, ink});
            }
            // No two texts are drawn into each other.
            for (size_t i = 0; i < laid.size(); ++i)
                for (size_t j = i + 1; j < laid.size(); ++j) {
                    const eng::Rect &a = laid[i].ink, &c = laid[j].ink;
                    const float w = std::min(a.x + a.w, c.x + c.w) - std::max(a.x, c.x);
                    const float h = std::min(a.y + a.h, c.y + c.h) - std::max(a.y, c.y);
                    EXPECT_FALSE(w > tol && h > tol)
                        << "\"" << laid[i].text->text << "\" ("
                        << laid[i].text->gameObject()->name() << ") and \"" << laid[j].text->text
                        << "\" (" << laid[j].text->gameObject()->name() << ") overlap by " << w
                        << " x " << h;
                }
            if (const char* dir = std::getenv("TINGLI_TEXT_FIT_SHOTS"))
                out->savePng(std::filesystem::path(dir) /
                                 (std::string(GetParam()[0] ? GetParam() : "zh") + "-" +
                                  std::to_string(out->height()) + "-" + name + ".png"),
                             e().log());
        }
    }

    // The test screen's two captions in every state and mode its buttons take.
    void checkEveryCaption(const char* panelPath, const char* praise, const std::string& name) {
        面板* panel = UI::单例().获取面板<面板>(panelPath);
        ASSERT_NE(panel, nullptr);
        // Answering, failed in a challenge run (the most points) and in free play, passed.
        const std::pair<std::string, std::string> captions[] = {
            {trf("再听一遍（剩余{0}遍）", 2), tr("确定提交")},
            {tr("看广告复活"), trnf("确定({0}分)", "确定({0}分)", 100, 100)},
            {tr("看广告复活"), tr("确定")},
            {tr(praise), tr("确定")}};
        int i = 0;
        for (auto& [one, two] : captions) {
            panel->UI对象.at("按钮1文本").对象->getComponent<eng::Text>()->text = one;
            panel->UI对象.at("按钮2文本").对象->getComponent<eng::Text>()->text = two;
            check(name + "-" + std::to_string(i++));
        }
    }

    std::vector<std::unique_ptr<eng::OffscreenRenderer>> outputs;
    int screens = 0, texts = 0;
};

TEST_P(TextFit, EveryTextOnEveryScreenFitsItsBox) {
    check("home");

    clickPath("首页/设置");
    e().runFor(0.5);
    check("settings");
    clickPath("设置/返回");
    e().runFor(0.5);

    clickPath("自由体验");
    e().runFor(1);  // every row
    check("levels");
    clickPath("选择关卡/返回");

    clickPath("设置");
    e().runFor(0.3);
    check("settings");
    clickPath("设置/关于");
    e().runFor(0.3);
    check("credits");
    clickPath("关于/返回");
    clickPath("设置/返回");

    // Twelve runs (the figures line then compares the last ten with the two before), the best
    // ones with three-digit totals; the newest two started in the same minute.
    for (int i = 0; i < 12; ++i) {
        std::time_t s = 1740787200 + static_cast<std::time_t>(std::min(i, 10)) * 60;
        std::tm tm{};
        gmtime_r(&s, &tm);
        闯关& r = 资源::单例().玩家->开始新闯关(tm);
        r.音感测试最高成绩 = i % 11;
        r.节奏感测试最高成绩 = 10 - i % 11;
    }
    clickPath("历史成绩");
    e().runFor(1);
    check("history");
    clickPath("历史成绩/返回");

    clickPath("弱项分析");
    e().runFor(0.5);
    check("weak-spots-empty");
    clickPath("弱项分析/返回");
    // Confusions of every kind, a rhythm item on an on-beat, and a three-note level.
    auto& log = 作答记录::单例();
    for (auto [played, picked] :
         {std::pair{7, 8}, std::pair{3, 5}, std::pair{1, 13}, std::pair{2, 20}}) {
        作答 a;
        a.关卡 = 1;
        a.播放 = 琴键掩码({played});
        a.回答 = 琴键掩码({picked});
        for (int i = 0; i < 12; ++i)
            log.记下(a);
    }
    作答 beat;
    beat.测试 = 测试种类::节奏感;
    beat.播放 = 节拍位(1, 13);
    log.记下(beat);
    作答 three;
    three.关卡 = 3;
    three.播放 = three.回答 = 琴键掩码({1, 5, 9});
    three.通过 = true;
    log.记下(three);
    ASSERT_TRUE(log.等写完(10));
    clickPath("弱项分析");
    e().runFor(0.5);
    auto* weak = UI::单例().获取面板<弱项分析>(弱项分析::模板);
    ASSERT_NE(weak, nullptr);
    auto* detail = weak->UI对象.at("详情").对象->getComponent<eng::Text>();
    detail->text = trf("{0}：出现 {1} 次，漏标 {2} 次；没有时被标 {3} 次；正确率 {4}",
                       trf("{0} 第{1}拍（重拍）", tr("踩镲"), 13), 88888, 88888, 88888, "100%");
    check("weak-spots");
    detail->text = trf("{0}：播放 {1} 次，漏选 {2} 次；没播时被选 {3} 次；正确率 {4}", "C#4", 88888,
                       88888, 88888, "100%");
    check("weak-spots-key");
    // The pass rates by number of notes at their widest: every level answered, all right.
    std::string rates;
    for (int l = 1; l <= 10; ++l)
        rates += trnf("{0}音 {1}", "{0}音 {1}", l, l, "100%") + (l == 5 ? "\n" : tr("\u3000"));
    weak->UI对象.at("音数文本").对象->getComponent<eng::Text>()->text = rates;
    check("weak-spots-rates");
    clickPath("弱项分析/练习弱项");
    e().runFor(0.5);
    if (auto* ex = UI::单例().获取面板<练习弱项>(练习弱项::模板)) {
        // Each row at its fullest: large counts, three confusions of the longest names.
        const std::string line =
            trnf("{0} 听成 {1}：{2} 次，占{0}的 {3}", "{0} 听成 {1}：{2} 次，占{0}的 {3}", 88888,
                 tr("半减七和弦"), tr("减七和弦"), 88888, "100%");
        for (const char* row : {"音程", "和弦", "音阶", "调内音级", "旋律听写"}) {
            ex->UI对象.at(std::string(row) + "数").对象->getComponent<eng::Text>()->text =
                trnf("{0} 次作答，答对 {1}", "{0} 次作答，答对 {1}", 88888, 88888, "100%");
            ex->UI对象.at(std::string(row) + "混淆").对象->getComponent<eng::Text>()->text =
                line + "\n" + line + "\n" + line;
        }
        check("exercise-weak-spots");
        ex->隐藏自己();
        e().runFor(0.5);
    } else {
        ADD_FAILURE() << "the exercises' weak spots did not open";
    }
    clickPath("弱项分析/弱项练习");
    e().runFor(1);
    check("practice");
    for (const char* test : {"UI/音感测试/音感测试", "UI/节奏感测试/节奏感测试"})
        if (auto* p = UI::单例().获取面板<面板>(test)) {
            // The caption of a practice level drawn evenly (too few answers to weigh).
            auto* t = dynamic_cast<测试面板*>(p);
            ASSERT_NE(t, nullptr);
            t->初始化练习(3, tr("练习：作答不到30次，均匀出题"), true);
            e().runFor(1);
            check("practice-even");
            p->隐藏自己();
        }
    e().runFor(0.5);
    if (auto* p = UI::单例().获取面板<面板>(弱项分析::模板)) p->隐藏自己();
    e().runFor(0.5);

    // The exercises at their top levels (the most names, the longest melody) and a verdict each.
    for (int i = 0; i < 练习::种类数; ++i)
        练习进度::通过(static_cast<练习种类>(i), 9);
    clickPath("更多练习");
    e().runFor(0.5);
    check("exercises");
    for (const char* name : {"音程", "和弦", "音阶", "调内音级", "旋律听写"}) {
        const std::string root = std::string(name) == "旋律听写" ? "听写" : "练习";
        clickPath(std::string("更多练习/") + name);
        e().runFor(9);  // the question has sounded
        check(std::string("exercise ") + name);
        clickPath("提交");  // nothing picked: wrong, the answer shown
        e().runFor(0.3);
        check(std::string("exercise verdict ") + name);
        clickPath(root + "/返回");
        e().runFor(0.3);
    }
    clickPath("更多练习/返回");
    e().runFor(0.3);

    clickPath("闯关模式");
    e().runFor(1);
    check("countdown");
    e().runFor(3);
    check("pitch");
    checkEveryCaption("UI/音感测试/音感测试", N_("您的音感很棒"), "pitch");
    clickPath("提交");
    e().runFor(0.3);
    clickPath("提交");
    e().runFor(1);
    check("rhythm-demo");
    e().runFor(7);
    check("rhythm");
    checkEveryCaption("UI/节奏感测试/节奏感测试", N_("您的节奏感很棒"), "rhythm");
    clickPath("提交");
    e().runFor(0.3);
    clickPath("提交");
    e().runFor(3);

    clickPath("支持一下作者");
    e().runFor(1);
    check("video");
    e().runFor(6);
    clickPath("广告视频/关闭广告");
    e().runFor(0.5);

    auto consent = adsdk::buildConsentScreen(world(), nullptr);
    e().frame();
    check("consent");
    world().markDestroy(consent.root->parent() ? consent.root->parent() : consent.root);
    e().frame();

    存档提示* notice = nullptr;
    for (auto& root : world().roots())
        for (auto* n : root->getComponentsInChildren<存档提示>(true))
            notice = n;
    ASSERT_NE(notice, nullptr);
    // The longest reasons a failed save tells.
    for (const char* why : {"cannot write cd.txt: Not a directory",
                            "cannot write cd.txt: Too many levels of symbolic links",
                            "the data folder /d cannot be used: it is a file, not a folder",
                            "/d/cd.txt is a folder; it is not replaced"}) {
        notice->存档结果(false, why);
        e().frame();
        check("save-failed");
    }
    notice->存档结果(true, "");
    e().frame();
    check("save-works");
    for (const char* why :
         {N_("记录文件已损坏，已移到一旁并新建"), N_("记录文件不能写入（只读）")}) {
        notice->记录结果(false, why);
        e().frame();
        check("log-failed");
    }
    notice->记录结果(true, N_("作答记录又能写入了"));
    e().frame();
    check("log-works");

    EXPECT_GT(texts, 200) << screens << " screens";
}

INSTANTIATE_TEST_SUITE_P(Languages, TextFit, ::testing::Values("", "en"),
                         [](const auto& p) { return p.param[0] ? "English" : "Chinese"; });

}  // namespace
