// Drawing the staff (see 五线谱.h).
#include "ui/五线谱.h"

#include <algorithm>

#include "engine/assets/asset_types.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/ui/image.h"
#include "engine/ui/shape.h"
#include "services/方法.h"
#include "ui/行窗口.h"

using namespace 记谱;

namespace {

// A picture's box in staff spaces about its reference point (y up), as
// tools/notation/make_glyphs.py draws it.
struct 字形 {
    const char* 名;
    float x0, y0, x1, y1;
};
constexpr 字形 高音谱号{"高音谱号", -1.35f, -2.9f, 1.35f, 4.75f};  // on the G line
constexpr 字形 低音谱号{"低音谱号", -1.05f, -2.55f, 1.5f, 1.2f};   // on the F line
constexpr 字形 符头形{"符头", -0.62f, -0.5f, 0.62f, 0.5f};
constexpr 字形 升号{"升号", -0.5f, -1.5f, 0.5f, 1.5f};
constexpr 字形 降号{"降号", -0.42f, -0.62f, 0.55f, 2.0f};
constexpr 字形 还原号{"还原号", -0.42f, -1.5f, 0.42f, 1.5f};

constexpr int 大谱表距 = 16;  // steps from the bass staff's bottom line to the treble's

const 字形& 记号形(记号 k) {
    return k == 记号::升 ? 升号 : k == 记号::降 ? 降号 : 还原号;
}

// A picture under 父, its reference point at 位置, one staff space 间 canvas units.
void 新图(eng::GameObject& 父, const std::string& 名, eng::Vec2 位置, float 间, const 字形& f,
          eng::Color 色) {
    eng::GameObject* o = 父.world()->create(名, &父);
    auto& r = o->rect();
    // Anchored to the parent's lower left corner, the origin from which 点 in 画 measures.
    r.anchorMin = r.anchorMax = {0, 0};
    r.sizeDelta = {(f.x1 - f.x0) * 间, (f.y1 - f.y0) * 间};
    // The pivot is the reference point as a fraction of the box. For 高音谱号 its height is 2.9 /
    // 7.65, about 0.38, which puts the picture's G line on 位置.
    r.pivot = {-f.x0 / (f.x1 - f.x0), -f.y0 / (f.y1 - f.y0)};
    r.anchoredPosition = 位置;
    auto* img = o->addComponent<eng::Image>();
    img->raycastTarget = false;
    img->sprite = 方法::单例().加载<eng::Sprite>(std::string("图片/五线谱/") + f.名);
    img->color = 色;
}

// Steps up from a system's (upper) bottom line of a note on staff 表, the system's clef 号.
float 步y(谱号 号, 谱表 表, float 位) {
    return 位 + (号 == 谱号::大谱表 && 表 == 谱表::低 ? -static_cast<float>(大谱表距) : 0);
}

// What each system's notation covers, in steps from its (upper) staff's bottom line: the
// staves, the clef, the noteheads with their accidentals, the stems.
struct 范围 {
    float 低, 高;
};
void 含(范围& r, float a, float b) {
    r.低 = std::min(r.低, a);
    r.高 = std::max(r.高, b);
}
std::vector<范围> 各行范围(const 排版& 版) {
    std::vector<范围> 行;
    for (int i = 0; i < static_cast<int>(std::max<size_t>(版.行数(), 1)); ++i) {
        const 谱号 号 = 版.号之于(i);
        范围 r{号 == 谱号::大谱表 ? -static_cast<float>(大谱表距) : 0, 8};
        if (号 != 谱号::低音) 含(r, 2 + 2 * 高音谱号.y0, 2 + 2 * 高音谱号.y1);
        if (号 != 谱号::高音) {
            float f = 步y(号, 谱表::低, 6);
            含(r, f + 2 * 低音谱号.y0, f + 2 * 低音谱号.y1);
        }
        行.push_back(r);
    }
    for (const 符头& h : 版.头) {
        范围& r = 行[static_cast<size_t>(h.行)];
        float y = 步y(版.号之于(h.行), h.表, static_cast<float>(h.位));
        含(r, y - 1, y + 1);
        if (h.变音 != 记号::无) 含(r, y + 2 * 记号形(h.变音).y0, y + 2 * 记号形(h.变音).y1);
    }
    for (const 符干& g : 版.干)
        含(行[static_cast<size_t>(g.行)],
           步y(版.号之于(g.行), g.表, static_cast<float>(std::min(g.起位, g.止位))),
           步y(版.号之于(g.行), g.表, static_cast<float>(std::max(g.起位, g.止位))));
    return 行;
}

constexpr float 边 = 0.6f;  // spaces of card round the notation

// The notation's height and width in spaces, card included.
eng::Vec2 所需(const 排版& 版) {
    float h = 2 * 边 + 五线谱::行距 * static_cast<float>(std::max<size_t>(版.行数(), 1) - 1);
    for (const 范围& r : 各行范围(版))
        h += (r.高 - r.低) / 2;
    return {版.宽 + 2 * 边, h};
}

}  // namespace

float 五线谱::底线(谱表 表, int 行) const {
    float 零 =
        零_.empty() ? 0 : 零_[std::min(static_cast<size_t>(std::max(行, 0)), 零_.size() - 1)];
    return 角_.y + 零 +
           (版_.号之于(行) == 谱号::大谱表 && 表 == 谱表::低 ? -大谱表距 * 间_ / 2 : 0);
}

eng::Vec2 五线谱::符头中心(const 符头& h) const {
    return {角_.x + 左_ + h.x * 间_, 底线(h.表, h.行) + static_cast<float>(h.位) * 间_ / 2};
}

// Undoes the growth for the last notes, unless the owner has placed the card since.
void 五线谱::复原() {
    auto& r = gameObject()->rect();
    if (长了_ > 0 && r.sizeDelta == 长后大_ && r.anchoredPosition == 长后位_) {
        r.sizeDelta.y -= 长了_;
        r.anchoredPosition.y += 长了_ * (1 - r.pivot.y);
    }
    长了_ = 0;
}

// The fewest systems at which the noteheads are 最小间距 at least in the card; else the fewest
// that reach it with the card grown downward; else the largest noteheads the grown card holds.
void 五线谱::显示(const 谱面& 面) {
    复原();
    if (面.音.empty()) {
        版_ = 排(面);
        画();
        return;
    }
    const eng::Rect 框 = 布局矩形(*gameObject());
    auto 间于 = [&](const eng::Vec2& 需, float 高) {
        return std::min({高 / 需.y, 框.w / 需.x, 最大间距});
    };
    std::vector<排版> 候选;
    for (分行 分 : {分行::一行, 分行::两行, 分行::四行}) {
        候选.push_back(排(面, 分));
        if (间于(所需(候选.back()), 框.h) >= 最小间距) {
            版_ = std::move(候选.back());
            画();
            return;
        }
    }
    const 排版* 选 = nullptr;
    float 长 = 0;
    for (const 排版& v : 候选)
        if (间于(所需(v), 框.h + 可长_) >= 最小间距) {
            选 = &v;
            长 = 所需(v).y * 最小间距 - 框.h;
            break;
        }
    if (!选) {
        float 最好 = -1;
        for (const 排版& v : 候选)
            if (float 间 = 间于(所需(v), 框.h + 可长_); 间 > 最好 + 1e-3f) {
                最好 = 间;
                选 = &v;
                长 = 所需(v).y * 间 - 框.h;
            }
    }
    版_ = *选;
    长 = std::clamp(长, 0.f, 可长_);
    if (长 > 0) {
        auto& r = gameObject()->rect();
        r.sizeDelta.y += 长;
        r.anchoredPosition.y -= 长 * (1 - r.pivot.y);  // the top edge stays
        长了_ = 长;
        长后大_ = r.sizeDelta;
        长后位_ = r.anchoredPosition;
    }
    画();
}

void 五线谱::画() {
    eng::GameObject* 我 = gameObject();
    for (size_t i = 0; i < 我->childCount(); ++i) {
        我->child(i)->setActive(false);  // gone from this frame's drawing already
        我->child(i)->destroy();
    }
    if (版_.空()) return;
    eng::Rect 框 = 布局矩形(*我);
    角_ = {框.x, 框.y};
    const std::vector<范围> 行们 = 各行范围(版_);
    const eng::Vec2 需 = 所需(版_);
    间_ = std::min({框.h / 需.y, 框.w / 需.x, 最大间距});
    左_ = (框.w - 版_.宽 * 间_) / 2;
    // Systems top down, the whole centred in the card.
    零_.clear();
    float 顶 = (框.h + 需.y * 间_) / 2 - 边 * 间_;
    for (const 范围& r : 行们) {
        零_.push_back(顶 - r.高 * 间_ / 2);
        顶 -= ((r.高 - r.低) / 2 + 行距) * 间_;
    }
    auto 点 = [&](float x, 谱表 表, float 位, int 行 = 0) {
        return eng::Vec2{左_ + x * 间_,
                         零_[static_cast<size_t>(行)] + 步y(版_.号之于(行), 表, 位) * 间_ / 2};
    };

    auto* 纸 = 我->world()->create("纸", 我);
    纸->rect().anchorMin = {0, 0};
    纸->rect().anchorMax = {1, 1};
    纸->rect().sizeDelta = {0, 0};
    auto* 纸图 = 纸->addComponent<eng::Image>();
    纸图->color = 纸色;
    纸图->raycastTarget = false;

    auto* 线 = 我->world()->create("线", 我);
    线->rect().anchorMin = {0, 0};
    线->rect().anchorMax = {1, 1};
    线->rect().sizeDelta = {0, 0};
    auto* 形 = 线->addComponent<eng::Shape>();
    auto 分 = [&](eng::Vec2 p) { return eng::Vec2{p.x / 框.w, p.y / 框.h}; };
    auto 画线 = [&](eng::Vec2 a, eng::Vec2 b, eng::Color c, float 粗) {
        形->addLine({分(a), 分(b)}, c, std::max(粗 * 间_, 1.5f));  // a pixel at least
    };
    auto 谱表们 = [&](int 行) {
        std::vector<谱表> 表们;
        if (版_.号之于(行) != 谱号::低音) 表们.push_back(谱表::高);
        if (版_.号之于(行) != 谱号::高音) 表们.push_back(谱表::低);
        return 表们;
    };
    for (int 行 = 0; 行 < static_cast<int>(行们.size()); ++行) {
        const 谱号 号 = 版_.号之于(行);
        const float 长 = 版_.行宽.empty() ? 版_.宽 : 版_.行宽[static_cast<size_t>(行)];
        for (谱表 表 : 谱表们(行))
            for (int 位 = 0; 位 <= 8; 位 += 2)
                画线(点(0, 表, static_cast<float>(位), 行), 点(长, 表, static_cast<float>(位), 行),
                     墨色, 0.13f);
        if (号 == 谱号::大谱表) 画线(点(0, 谱表::低, 0, 行), 点(0, 谱表::高, 8, 行), 墨色, 0.16f);
        if (号 != 谱号::低音)
            新图(*我, "高音谱号", 点(版_.谱号x, 谱表::高, 2, 行), 间_, 高音谱号, 墨色);
        if (号 != 谱号::高音)
            新图(*我, "低音谱号", 点(版_.谱号x, 谱表::低, 6, 行), 间_, 低音谱号, 墨色);
    }
    for (float x : 版_.小节线)
        for (谱表 表 : 谱表们(0))
            画线(点(x, 表, 0), 点(x, 表, 8), 墨色, 0.16f);
    for (const 加线段& l : 版_.加线)
        画线(点(l.x0, l.表, static_cast<float>(l.位), l.行),
             点(l.x1, l.表, static_cast<float>(l.位), l.行), 墨色, 0.18f);
    for (const 符干& g : 版_.干)
        画线(点(g.x, g.表, static_cast<float>(g.起位) + (g.止位 > g.起位 ? 0.3f : -0.3f), g.行),
             点(g.x, g.表, static_cast<float>(g.止位), g.行), g.错 ? 错色 : 墨色, 0.12f);

    for (size_t i = 0; i < 版_.头.size(); ++i) {
        const 符头& h = 版_.头[i];
        eng::Color c = h.错 ? 错色 : 墨色;
        float 位 = static_cast<float>(h.位);
        新图(*我, "符头" + std::to_string(i), 点(h.x, h.表, 位, h.行), 间_, 符头形, c);
        if (h.变音 != 记号::无)
            新图(*我, "记号" + std::to_string(i), 点(h.记号x, h.表, 位, h.行), 间_, 记号形(h.变音),
                 c);
    }
}
