// Reading the player record from any stream that holds its graph (see 存档格式.h). The walk
// follows the record's fixed shape only, so a hostile graph (cycles, deep nesting) cannot make
// it loop or recurse.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "engine/nrbf/reader.h"
#include "records/存档格式.h"

namespace {

using eng::nrbf::Error;
using eng::nrbf::Graph;
using eng::nrbf::NodeIndex;
using eng::nrbf::PrimitiveType;
using eng::nrbf::Result;
using eng::nrbf::Value;

// Thrown inside this file only, and turned into an error value at its edge.
struct 不符 {
    std::string 原因;
};

// Class names match whatever namespace or nesting a writer gave them.
bool 类名是(std::string_view 名, std::string_view 要) {
    if (名 == 要) return true;
    if (名.size() <= 要.size() || !名.ends_with(要)) return false;
    char 前 = 名[名.size() - 要.size() - 1];
    return 前 == '.' || 前 == '+';
}

// Where the members a walk reads sit in the objects of one class: looked up by name for the first
// object of a class, by position for the rest.
template <size_t N>
struct 成员位置 {
    uint32_t 类 = UINT32_MAX;
    size_t 最后 = 0;  // the largest position, for the bounds check
    std::array<uint32_t, N> 位{};
};

class 读图 {
  public:
    explicit 读图(const Graph& g) : g_(g) {}

    NodeIndex 对象(const Value& v, std::string_view 何) const {
        if (!v.isNode() || !g_.isObject(v.ref)) throw 不符{std::string(何) + " is not an object"};
        return v.ref;
    }
    NodeIndex 类对象(NodeIndex n, std::string_view 类) const {
        if (!g_.isObject(n) || !类名是(g_.classOf(n).name, 类))
            throw 不符{"expected a " + std::string(类) + " object"};
        return n;
    }
    const Value& 成员(NodeIndex n, std::string_view 名) const {
        const Value* v = g_.member(n, 名);
        if (!v) throw 不符{g_.classOf(n).name + " has no member " + std::string(名)};
        return *v;
    }
    // The named members of object n, in the order of the names. 类 (when not empty) is the class
    // name the object must have.
    template <size_t N>
    std::array<const Value*, N> 成员们(NodeIndex n, 成员位置<N>& 表,
                                       const std::array<std::string_view, N>& 名,
                                       std::string_view 类 = {}) const {
        uint32_t c = g_.node(n).info;
        auto vals = g_.values(n);
        if (c != 表.类 || 表.最后 >= vals.size()) {
            const auto& info = g_.classes[c];
            if (!类.empty() && !类名是(info.name, 类))
                throw 不符{"expected a " + std::string(类) + " object"};
            表.最后 = 0;
            for (size_t k = 0; k < N; ++k) {
                const Value* v = g_.member(n, 名[k]);
                if (!v) throw 不符{info.name + " has no member " + std::string(名[k])};
                表.位[k] = static_cast<uint32_t>(v - vals.data());
                表.最后 = std::max<size_t>(表.最后, 表.位[k]);
            }
            表.类 = c;
        }
        std::array<const Value*, N> 值;
        for (size_t k = 0; k < N; ++k)
            值[k] = &vals[表.位[k]];
        return 值;
    }
    int32_t 整数(const Value& v, std::string_view 何) const {
        if (!v.is(PrimitiveType::Int32)) throw 不符{std::string(何) + " is not an Int32"};
        return v.asInt32();
    }
    bool 布尔(const Value& v, std::string_view 何) const {
        if (!v.is(PrimitiveType::Boolean)) throw 不符{std::string(何) + " is not a Boolean"};
        return v.asBool();
    }
    std::string_view 文本(const Value& v, std::string_view 何) const {
        if (!v.isNode() || !g_.isString(v.ref)) throw 不符{std::string(何) + " is not a string"};
        return g_.text(v.ref);
    }

    闯关 读闯关(NodeIndex n) const {
        if (!g_.isObject(n)) throw 不符{"expected a 闯关 object"};
        auto [t, 音感, 节奏感] =
            成员们<3>(n, 闯关位置_, {"创建时间", "音感测试最高成绩", "节奏感测试最高成绩"}, "闯关");
        return 闯关(std::string(t->isNull() ? std::string_view() : 文本(*t, "创建时间")),
                    整数(*音感, "音感测试最高成绩"), 整数(*节奏感, "节奏感测试最高成绩"));
    }

    // A dictionary's recorded history and its pairs, each pair as (key, value) values.
    template <class K, class V, class 读键, class 读值>
    有序字典<K, V> 读字典(NodeIndex d, 成员位置<2>& 对位置, 读键&& 键, 读值&& 值) const {
        int32_t 版本 = 整数(成员(d, "Version"), "Version");
        int32_t 桶数 = 整数(成员(d, "HashSize"), "HashSize");
        if (桶数 < 0) throw 不符{"negative HashSize"};
        std::span<const Value> 元素;
        if (const Value* 对 = g_.member(d, "KeyValuePairs"); 对 && !对->isNull()) {
            if (!对->isNode() || !g_.isArray(对->ref)) throw 不符{"KeyValuePairs is not an array"};
            元素 = g_.values(对->ref);
        }
        有序字典<K, V> 结果;
        结果.开始恢复(桶数, 元素.size());
        for (const Value& e : 元素) {
            auto [k, v] = 成员们<2>(对象(e, "a key/value pair"), 对位置, {"key", "value"});
            if (!结果.就地添加(键(*k), 值(*v))) throw 不符{"a key appears twice"};
        }
        结果.设版本(版本);
        return 结果;
    }

    有序字典<int, bool> 关卡(const Value& v, std::string_view 何) const {
        return 读字典<int, bool>(
            对象(v, 何), 整数对位置_,
            [&](const Value& k) { return static_cast<int>(整数(k, "a level")); },
            [&](const Value& x) { return 布尔(x, "an unlock flag"); });
    }

    有序字典<std::string, 闯关> 闯关们(const Value& v) const {
        return 读字典<std::string, 闯关>(
            对象(v, "闯关字典"), 闯关对位置_,
            [&](const Value& k) { return 文本(k, "a run's key"); },
            [&](const Value& x) { return 读闯关(对象(x, "a run")); });
    }

    玩家 读玩家(NodeIndex n) const {
        类对象(n, "玩家");
        玩家 p = 玩家::空记录();
        p.音感关卡 = 关卡(成员(n, "音感关卡"), "音感关卡");
        p.节奏感关卡 = 关卡(成员(n, "节奏感关卡"), "节奏感关卡");
        p.闯关字典 = 闯关们(成员(n, "闯关字典"));
        const Value& 当前 = 成员(n, "当前闯关索引");
        if (!当前.isNull()) p.当前闯关索引 = std::string(文本(当前, "当前闯关索引"));
        return p;
    }

    std::vector<闯关> 读闯关数组(NodeIndex n) const {
        if (!g_.isArray(n)) throw 不符{"the root is not an array"};
        std::vector<闯关> 结果;
        for (const Value& e : g_.values(n)) {
            if (e.isNull()) throw 不符{"a null run in the array"};
            结果.push_back(读闯关(对象(e, "an element")));
        }
        return 结果;
    }

  private:
    const Graph& g_;
    mutable 成员位置<3> 闯关位置_;
    mutable 成员位置<2> 整数对位置_, 闯关对位置_;
};

// `整个`: the bytes are one stream and nothing after it (a file); otherwise reading stops at the
// stream's end (a buffer with room to spare).
template <class T, class F>
Result<T> 读(std::span<const uint8_t> 字节, F&& 取, bool 整个 = false) {
    auto r = eng::nrbf::read(字节);
    if (!r) return r.error();
    if (整个 && r->consumed < 字节.size())
        return Error{
            std::to_string(字节.size() - r->consumed) + " byte(s) after the end of the record",
            r->consumed};
    try {
        return 取(读图(r->graph), r->graph.root);
    } catch (const 不符& e) {
        return Error{"not the expected record: " + e.原因, 0};
    }
}

}  // namespace

Result<玩家> 读成玩家(std::span<const uint8_t> 字节) {
    return 读<玩家>(字节, [](const 读图& g, NodeIndex root) { return g.读玩家(root); });
}

Result<玩家> 读存档文件(std::span<const uint8_t> 字节) {
    return 读<玩家>(
        字节, [](const 读图& g, NodeIndex root) { return g.读玩家(root); }, true);
}

Result<闯关> 读成闯关(std::span<const uint8_t> 字节) {
    return 读<闯关>(字节, [](const 读图& g, NodeIndex root) { return g.读闯关(root); });
}

Result<std::vector<闯关>> 读成闯关数组(std::span<const uint8_t> 字节) {
    return 读<std::vector<闯关>>(字节,
                                 [](const 读图& g, NodeIndex root) { return g.读闯关数组(root); });
}

Result<有序字典<std::string, 闯关>> 读成闯关字典(std::span<const uint8_t> 字节) {
    return 读<有序字典<std::string, 闯关>>(
        字节, [](const 读图& g, NodeIndex root) { return g.闯关们(Value::node(root)); });
}
