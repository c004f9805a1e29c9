// The utility library: a scene-component singleton with loading and scene switching, random
// draws with stated bounds, small text, colour, rotation and time helpers, the display and
// application operations, and the data-file readers and object copying.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "frame/继承单例.h"
#include "toolkit/切换场景.h"
#include "toolkit/文本.h"
#include "toolkit/资源种类.h"

namespace pugi {
class xml_node;
}

// A thin front: the draws are 随机数's (where their bounds are stated), the text helpers 文本's,
// the readers 数据读取's; the display operations are in 方法_显示.cpp.
class 方法 : public 继承单例<方法> {
  public:
    static constexpr const char* 类名 = "方法";
    using 时刻 = std::chrono::system_clock::time_point;

    // --- loading and scene switching ---
    template <class T>
    资源结果<T> 加载(const std::string& 名称) {
        return 交出资源<T>(eng::Engine::current().assets().load<T>(名称));
    }
    // As 加载资源's asynchronous load, but the wait runs on this object.
    template <class T>
    void 加载(const std::string& 名称, eng::Callback<资源结果<T>> 事件) {
        startRoutine(异步加载例程<T>(名称, std::move(事件)));
    }
    void 切换场景(const std::string& 场景, eng::Callback<> 事件);

    // --- random draws (the app's one shared generator; bounds as in 随机数.h) ---
    int 随机数(int 最小值, int 最大值);         // both bounds included
    float 随机数(float 最小值, float 最大值);   // both bounds included
    int 随机数(const std::string& 怪物战斗力);  // "a-b": a to b - 1
    int 切割属性(const std::string& s);         // "a-b": a to b
    bool 命中(int v, int v1, int v2);           // r in [v1, v2], r < v
    bool 命中(float v, float v1, float v2);     // r in [v1, v2], r <= v
    std::string 随机名字();
    eng::Color 随机颜色();

    // --- text, colour, objects, rotation, time ---
    bool 判断数字(const std::string& f);
    void 清理(eng::GameObject* t, int v);
    eng::Color 颜色转换(const std::string& str);
    void 计算旋转角度(eng::GameObject* 旋转元素, eng::Vec2 指向位置);
    std::string 当前时间(const std::string& 时间);
    std::chrono::nanoseconds 计算当前时间与参数时间的差(时刻 dt);

    // --- display and application ---
    void 退出游戏();
    void 设置游戏帧数(int v);
    void 设置分辨率();
    void 设置分辨率(int 分辨率1, int 分辨率2, int 窗口化);
    void 初始化端游分辨率();
    void 初始化游戏();
    void 一键加群();

    // --- data files and object copying ---
    std::vector<std::vector<std::string>> 读取csv(const std::string& path);
    void 读取xml(const std::string& p, const eng::Callback<pugi::xml_node>& 事件);

    // The tables behind 随机名字.
    static const std::u16string& 姓氏表();  // 470 entries
    static const std::u16string& 名字库();  // 527 characters
};
