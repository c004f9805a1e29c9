// The save notice (see 存档提示.h).
#include "ui/存档提示.h"

#include "engine/loop/engine.h"
#include "engine/ui/image.h"
#include "records/存档.h"
#include "services/作答记录.h"
#include "services/语言.h"
#include "ui/UI.h"
#include "ui/写入原因.h"

namespace {
// Builds one full-width text line hung from the parent's top edge: y is negative downward, and the
// width of -40 against stretched anchors leaves 20 units free on each side, so 920 in the 960-wide
// frame.
eng::Text* 文字(eng::GameObject* 父, const char* 名称, float y, float 高, int 字号,
                eng::Color 颜色) {
    auto* o = eng::Engine::current().world().create(名称, 父);
    auto& r = o->rect();
    r.anchorMin = {0, 1};
    r.anchorMax = {1, 1};
    r.pivot = {0.5f, 1};
    r.anchoredPosition = {0, y};
    r.sizeDelta = {-40, 高};
    auto* t = o->addComponent<eng::Text>();
    t->fontSize = 字号;
    t->color = 颜色;
    return t;
}
}  // namespace

存档提示* 存档提示::启用() {
    eng::GameObject* 层 = UI::单例().获取层级对象(UI层级::弹层);
    if (!层) return nullptr;
    auto* o = eng::Engine::current().world().create("存档提示", 层);
    auto* 提示 = o->addComponent<存档提示>();
    提示->建框();
    // The listeners outlive this call, so they hold a Ref and test it each time: an outcome that
    // comes after the notice is gone is dropped.
    eng::Ref<存档提示> 引用(提示);
    存档::单例().监听结果([引用](bool 成功, const std::string& 原因) {
#ifdef __EMSCRIPTEN__
        // The file is in the page's memory only: the page's write to its storage says whether
        // the save is kept.
        if (成功) return;
#endif
        if (auto* p = 引用.get()) p->存档结果(成功, 原因);
    });
#ifdef __EMSCRIPTEN__
    eng::web::listenToPageStorage([引用](eng::web::PageStorageNews 消息) {
        if (auto* p = 引用.get()) p->网页存储消息(消息);
    });
#endif
    return 提示;
}

存档提示* 存档提示::当前() {
    // Looks the notice up afresh on each call by the object name given in 启用, so the two strings
    // must stay the same.
    eng::GameObject* 层 = UI::单例().获取层级对象(UI层级::弹层);
    eng::GameObject* o = 层 ? 层->findChild("存档提示") : nullptr;
    return o ? o->getComponent<存档提示>() : nullptr;
}

void 显示提示(const std::string& 标题, const std::string& 说明) {
    if (auto* 提示 = 存档提示::当前()) 提示->通知(标题, 说明);
}

void 存档提示::通知(const std::string& 标题, const std::string& 说明) {
    if (框) 显示(标题, 说明);
}

void 存档提示::建框() {
    框 = eng::Engine::current().world().create("框", gameObject());
    auto& r = 框->rect();
    r.anchorMin = r.anchorMax = {0.5f, 1};
    r.pivot = {0.5f, 1};
    r.anchoredPosition = {0, -24};
    r.sizeDelta = {960, 176};  // a reason of two lines
    auto* 底 = 框->addComponent<eng::Image>();
    底->color = {0.08f, 0.1f, 0.13f, 0.88f};
    底->raycastTarget = false;  // clicks go to what is under it
    // Both lines fit the 176-high frame: the title takes 14 to 70 below its top, the reason 74 to
    // 160.
    标题行 = 文字(框, "标题", -14, 56, 40, {0.96f, 0.97f, 0.98f, 1});
    说明行 = 文字(框, "原因", -74, 86, 26, {0.72f, 0.8f, 0.85f, 1});
    // Only the frame is switched off, not the object holding this component, whose update still
    // has to poll the answer log.
    框->setActive(false);
}

void 存档提示::显示(const std::string& 标题, const std::string& 说明, double 秒数) {
    标题行->text = 标题;
    说明行->text = 说明;
    框->setActive(true);
    // Nothing is queued: a new notice replaces the texts and the deadline. One shown at 3 for 5
    // seconds ends at 8; another at 6 moves the end to 11.
    截止 = eng::Engine::current().time() + 秒数;
}

void 存档提示::存档结果(bool 成功, const std::string& 原因) {
    if (!框) return;
    if (!成功) {
        // The reason in the player's words and what to do; the log keeps the system's text.
        写入原因 读懂 = 读懂写入原因(原因);
        未能保存(trf("{0}：{1}", 读懂.原因, 读懂.建议));
        return;
    }
    if (上次失败) 显示(tr("进度已保存"), tr("存档又能写入了"));
    上次失败 = false;
}

void 存档提示::未能保存(const std::string& 说明) {
    显示(tr("进度未能保存"), 说明);
    // Set for file and page failures alike, and cleared by the next success, which is then
    // announced once.
    上次失败 = true;
}

void 存档提示::网页存储消息(eng::web::PageStorageNews 消息) {
    using enum eng::web::PageStorageNews;
    if (!框) return;
    switch (消息) {
        case Unavailable:
            // The two start notices leave 上次失败 alone, so a first successful write after them stays
            // silent.
            显示(tr("进度不会被保存"), tr("浏览器不允许保存数据"), 开始提示秒数);
            break;
        case Private:
            显示(tr("关闭窗口后进度会丢失"), tr("这似乎是浏览器的隐私窗口，数据只保留到窗口关闭"),
                 开始提示秒数);
            break;
        case Written:
            存档结果(true, {});
            break;
        // The page's own reasons are already the player's words.
        case Full:
            未能保存(tr("浏览器的存储空间已满"));
            break;
        case TimedOut:
            未能保存(tr("浏览器几秒内没有写完，已放弃这次写入"));
            break;
        case Failed:
            未能保存(tr("浏览器的存储出错"));
            break;
    }
}

void 存档提示::记录结果(bool 成功, const std::string& 说明) {
    if (框) 显示(成功 ? tr("作答记录已保存") : tr("作答记录未能保存"), tr(说明));
}

void 存档提示::update() {
    // Polled before the visibility check below, because an outcome must be able to open a hidden
    // notice.
    if (作答记录::已创建())
        if (auto s = 作答记录::单例().取状态()) 记录结果(s->成功, s->说明);
    auto& e = eng::Engine::current();
    if (!显示中()) return;
    if (e.time() >= 截止)
        框->setActive(false);
    else
        e.requestFrameAt(截止);
}
