// A short notice on the top layer when the progress cannot be saved ("进度未能保存" with the
// reason below it), and "进度已保存" once a save works again; it takes no clicks and goes away by
// itself after a few seconds of game time. The answer log's faults show on it too, and so do the
// short answers of controls that have nothing else to show (显示提示). In a browser a save counts
// once the page has written it to its storage, and the page's storage speaks here too: none at
// all, or a private window's, is said at the start.
#pragma once

#include <string>

#include "engine/backend/web/page_storage.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/ui/text.h"

class 存档提示 : public eng::Component {
  public:
    static constexpr double 显示秒数 = 5;
    // A notice at the start (progress will not be kept) stays a little longer.
    static constexpr double 开始提示秒数 = 10;

    存档提示() { wantUpdates(); }

    // Puts a notice under the canvas's top layer and has the save file report to it. Null when
    // there is no canvas.
    static 存档提示* 启用();

    // One save's outcome: a failure is always shown; a success only after a failure.
    void 存档结果(bool 成功, const std::string& 原因);
    // The answer log's outcome (see 作答记录::取状态): a failure, or working again after one.
    void 记录结果(bool 成功, const std::string& 说明);
    // A control's short answer ("感谢支持！"), shown and gone as a save's outcome is.
    void 通知(const std::string& 标题, const std::string& 说明 = {});
    // What a browser's page says about its storage.
    void 网页存储消息(eng::web::PageStorageNews 消息);
    bool 显示中() const { return 框 && 框->activeSelf(); }

    // The notice on the canvas's top layer; null when there is none.
    static 存档提示* 当前();

    void update() override;

  private:
    void 建框();
    void 显示(const std::string& 标题, const std::string& 说明, double 秒数 = 显示秒数);
    void 未能保存(const std::string& 说明);  // "进度未能保存" with a reason in the player's words

    eng::GameObject* 框 = nullptr;
    eng::Text* 标题行 = nullptr;
    eng::Text* 说明行 = nullptr;
    double 截止 = 0;
    bool 上次失败 = false;
};

// Shows a short answer on the notice, when there is one.
void 显示提示(const std::string& 标题, const std::string& 说明 = {});
