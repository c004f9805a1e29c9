// A list of rows cloned from one row template into a container (a vertical list, usually the
// content of a scroll view). Rows keep the order of their indexes whatever order their clones
// arrive in; in a scroll view taller lists keep only the rows that can be seen (余量 more each
// way) and re-bind them to other indexes as the list scrolls.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/callback.h"
#include "engine/scene/component.h"
#include "ui/列表行.h"
#include "ui/行窗口.h"

namespace eng {
class VerticalLayoutGroup;
}

// Put on the container: `容器->addComponent<行列表>("UI/历史成绩/成绩", 设置)`.
//
// Every row has the height of the template's rect (size times scale, read from the first clone
// that arrives); the container's vertical list (added when it has none) gives the spacing and
// padding. The list owns its container's children, their active flags and order, and the
// container's height, which is always that of the whole list, so the scroll range is right.
class 行列表 : public eng::Component {
  public:
    // Called with a row and the index it shows: when its clone arrives and whenever scrolling
    // re-binds a reused row to another index. It sets everything that differs between rows
    // (texts, covers, click handlers) and leaves the list itself alone.
    using 设置回调 = eng::Callback<列表行&, int>;
    // Where clones come from: asks for a clone of the template and hands it over (or null when
    // the path holds no template) in a later frame. Default: 方法's asynchronous load.
    using 克隆源 = eng::Callback<const std::string&, eng::Callback<eng::GameObject*>>;

    行列表(std::string 行模板, 设置回调 设置, 克隆源 源 = {});

    int 余量 = 1;  // rows kept beyond each edge of the viewport

    int 行数() const { return 行数_; }
    // Sets how many rows the list has and asks at once for the clones of those that can be seen.
    void 设置行数(int 行数);
    // Makes row 序号 part of the list (growing it) and asks for its clone if it can be seen.
    void 请求(int 序号);
    // The row bound to 序号 now, or null (its clone has not arrived, or it is scrolled away).
    列表行* 行(int 序号) const;
    // The rows that can be seen in the scroll view now, at least in part (no margin); every row
    // when the list is not in one, none until the first clone has told the rows' height.
    行范围 看见的行() const;

    void awake() override;
    void update() override;

  private:
    行排布 排布() const;
    行范围 算窗口() const;
    void 刷新();
    void 更新窗口();
    void 填充();
    void 排列();
    void 收起(列表行* 行);
    void 绑定(列表行* 行, int 序号);
    void 请求克隆(int 序号);
    void 收到(int 序号, eng::GameObject* 克隆);

    std::string 行模板;
    设置回调 设置;
    克隆源 源;
    eng::VerticalLayoutGroup* 竖排 = nullptr;
    float 基准上边距 = 0, 基准下边距 = 0;  // the vertical list's own padding

    int 行数_ = 0;
    std::optional<float> 行高;  // known once the first clone has arrived
    bool 无模板 = false;        // a request came back empty: ask no more
    行范围 窗口;                // the indexes that have (or will get) a row
    std::map<int, 列表行*> 活行;
    std::vector<列表行*> 备用;  // rows waiting, inactive, to be re-bound
    std::set<int> 待到;         // indexes whose clone was asked for and has not arrived
};
