// A set of keys on a panel, found by name: the pitch keyboard (keys "1" to "25") and the rhythm
// grid ("clap1" ... "kick16") are two layouts of it. It gives each key its looks (at rest,
// picked, and after a verdict right, wrong or missed), keeps the picks in order, has a clickable
// switch, and places verdict marks: template clones put on a key in a later frame, dropped when
// they arrive after the next set-up, after their key is gone or after the panel is gone.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace eng {
class GameObject;
}
class 面板;

// One look's picture: a fixed asset path, or a prefix followed by the name of the key's parent
// (keys that look alike share a parent).
struct 键图 {
    std::string 路径;
    bool 接父名 = false;
};

class 按键组 {
  public:
    // 正确: judged right; 错误: picked where nothing sounded; 漏选: sounded but not picked.
    enum class 样子 { 静止, 选中, 错误, 漏选, 正确 };
    struct 外观 {
        键图 静止, 选中, 错误;
        键图 漏选{};  // none: the wrong look
        键图 正确{};  // none: the picked look
    };

    按键组(面板& 面板, std::vector<std::string> 键名, 外观 各样子);

    const std::vector<std::string>& 键名() const { return 键名_; }
    bool 有(const std::string& 名称) const;
    eng::GameObject* 键(const std::string& 名称) const;
    // The name of the key's parent object (the keyboard's key kind, the grid's timbre).
    std::string 所属(const std::string& 名称) const;
    void 设样子(const std::string& 名称, 样子 新样子) const;

    // Picks, in the order made.
    const std::vector<std::string>& 已选() const { return 已选_; }
    bool 选了(const std::string& 名称) const;
    // Picks an unpicked key or unpicks a picked one, with its look; true when now picked.
    bool 切换(const std::string& 名称);

    bool 可点 = false;  // whether clicks on keys are taken
    // Every key's button interactable or not (a key that takes no clicks looks it).
    void 设可交互(bool 可以) const;

    // A new set-up: every key at rest without picks, the marks already placed destroyed, the
    // marks still on their way dropped when they arrive.
    void 复位();
    // Puts a clone of `模板` on the key at `位置` (anchored, scale 1) when it arrives.
    void 加标记(const std::string& 名称, const std::string& 模板, eng::Vec2 位置);

  private:
    面板& 面板_;
    std::vector<std::string> 键名_;
    外观 外观_;
    std::vector<std::string> 已选_;
    // Held while this set-up lasts: a mark on its way keeps a weak reference to it.
    std::shared_ptr<int> 本轮_ = std::make_shared<int>(0);
};
