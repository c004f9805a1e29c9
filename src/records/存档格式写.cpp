// Writing the player record's graph as the reference serializer builds it (see 存档格式.h):
// the key of a run, its 创建时间 and the current key are one string object, as in the app,
// and both int-keyed dictionaries share the one default comparer.
#include <optional>

#include "engine/nrbf/graph.h"
#include "engine/nrbf/writer.h"
#include "records/存档格式.h"
#include "records/存档类型名.h"

namespace {

using eng::nrbf::ClassInfo;
using eng::nrbf::Graph;
using eng::nrbf::NodeIndex;
using eng::nrbf::PrimitiveType;
using eng::nrbf::TypeRef;
using eng::nrbf::Value;
namespace 名 = 存档类型名;

// Builds the object graph of one stream and hands back node indexes into 图. Each node method adds
// the children first, because a parent's member values hold their indexes, and then adds the
// parent itself. Class descriptions and the two comparers are remembered on first use, so later
// objects refer to the same entry. Those remembered indexes mean something only within this 图,
// which is why every 写成字节 starts a fresh builder, builds from the top record down and passes the
// resulting root to 写出.
class 图构建 {
  public:
    // 图 is declared before 库_ and so is constructed first; swapping the two would call addLibrary
    // on a graph that does not exist yet.
    图构建() : 库_(图.addLibrary(std::string(应用库名))) {}

    Graph 图;

    NodeIndex 玩家节点(const 玩家& p) {
        size_t 关卡数 = p.音感关卡.大小() + p.节奏感关卡.大小(), 闯关数 = p.闯关字典.大小();
        size_t 字数 = 0;
        // Counts the text to be stored: a 创建时间 equal to its key adds nothing, since 闯关字典 then uses
        // one string node for both.
        for (const auto& [k, c] : p.闯关字典)
            字数 += k.size() + (c.创建时间 == k ? 0 : c.创建时间.size());
        图.reserve(关卡数 + 3 * 闯关数 + 16, 2 * 关卡数 + 6 * 闯关数 + 32, 字数 + 64);
        NodeIndex 音感 = 整数字典(p.音感关卡);
        NodeIndex 节奏感 = 整数字典(p.节奏感关卡);
        // Has to start as kNoNode: 闯关字典 reads it to tell whether the key was already found.
        NodeIndex 当前键 = eng::nrbf::kNoNode;
        NodeIndex 闯关们 =
            闯关字典(p.闯关字典, p.当前闯关索引 ? &*p.当前闯关索引 : nullptr, &当前键);
        Value 当前 = Value::null();
        // The current key points at the string node of the matching dictionary key. An index that
        // names no run in the dictionary gets a string of its own, and no index at all is written
        // as null.
        if (p.当前闯关索引)
            当前 =
                Value::node(当前键 != eng::nrbf::kNoNode ? 当前键 : 图.addString(*p.当前闯关索引));
        Value 成员[] = {Value::node(音感), Value::node(节奏感), Value::node(闯关们), 当前};
        return 图.addObject(类(玩家类_,
                               [&] {
                                   std::string d = 名::字典(名::整数(), 名::布尔());
                                   return ClassInfo{
                                       "玩家",
                                       库_,
                                       {"音感关卡", "节奏感关卡", "闯关字典", "当前闯关索引"},
                                       {TypeRef::systemClass(d), TypeRef::systemClass(d),
                                        TypeRef::systemClass(闯关字典名()), TypeRef::string()}};
                               }),
                            成员);
    }

    // 键串, when given, stands in for 创建时间 without being compared, so a caller may pass it only if
    // the two texts are equal.
    NodeIndex 闯关节点(const 闯关& c, std::optional<NodeIndex> 键串 = std::nullopt) {
        NodeIndex 时间 = 键串 ? *键串 : 图.addString(c.创建时间);
        Value 成员[] = {Value::node(时间), Value::int32(c.音感测试最高成绩),
                        Value::int32(c.节奏感测试最高成绩)};
        return 图.addObject(类(闯关类_,
                               [&] {
                                   return ClassInfo{
                                       "闯关",
                                       库_,
                                       {"创建时间", "音感测试最高成绩", "节奏感测试最高成绩"},
                                       {TypeRef::string(), TypeRef::of(PrimitiveType::Int32),
                                        TypeRef::of(PrimitiveType::Int32)}};
                               }),
                            成员);
    }

    NodeIndex 闯关数组(const std::vector<闯关>& 们) {
        std::vector<Value> 元素;
        元素.reserve(们.size());
        for (const auto& c : 们)
            元素.push_back(Value::node(闯关节点(c)));
        eng::nrbf::ArrayInfo a;
        // One dimension; an empty vector gives an array of length 0.
        a.lengths = {static_cast<int32_t>(们.size())};
        a.element = TypeRef::appClass("闯关", 库_);
        return 图.addArray(std::move(a), 元素);
    }

    // Pairs are added in the dictionary's enumeration order, which becomes their order in the
    // file.
    NodeIndex 整数字典(const 有序字典<int, bool>& d) {
        const std::string 键 = 名::整数(), 值 = 名::布尔();
        std::vector<Value> 对;
        对.reserve(d.大小());
        for (const auto& [k, v] : d) {
            Value 成员[] = {Value::int32(k), Value::boolean(v)};
            对.push_back(Value::node(图.addObject(类(整数对类_,
                                                     [&] {
                                                         return ClassInfo{
                                                             名::键值对(键, 值),
                                                             -1,
                                                             {"key", "value"},
                                                             {TypeRef::of(PrimitiveType::Int32),
                                                              TypeRef::of(PrimitiveType::Boolean)}};
                                                     }),
                                                  成员, true)));
        }
        // The first int-keyed dictionary creates the comparer and the second reuses its node, so a
        // player record holds one comparer object referenced twice.
        if (整数比较器_ == eng::nrbf::kNoNode)
            整数比较器_ = 图.addObject(类(整数比较器类_,
                                          [&] {
                                              return ClassInfo{名::比较器(键), -1, {}, {}};
                                          }),
                                       {});
        return 字典节点(d.版本(), d.桶数(), 整数比较器_, 名::字典(键, 值), 名::比较器(键),
                        名::键值对(键, 值), 对, 整数字典类_);
    }

    // 找键 asks for the string node of that key, returned through 找到. When 找键 is set, 找到 must be
    // non-null and hold kNoNode; it is left so if no key matches.
    NodeIndex 闯关字典(const 有序字典<std::string, 闯关>& d, const std::string* 找键 = nullptr,
                       NodeIndex* 找到 = nullptr) {
        const std::string 键 = 名::字符串(), 值 = 名::闯关类(应用库名);
        std::vector<Value> 对;
        对.reserve(d.大小());
        for (const auto& [k, c] : d) {
            NodeIndex 键串 = 图.addString(k);
            if (找键 && *找到 == eng::nrbf::kNoNode && k == *找键) *找到 = 键串;
            // With key "a" and 创建时间 "a", the pair and the run both refer to one string node; with
            // different texts the run adds a second one.
            NodeIndex 值节点 = 闯关节点(c, c.创建时间 == k ? std::optional(键串) : std::nullopt);
            Value 成员[] = {Value::node(键串), Value::node(值节点)};
            对.push_back(Value::node(图.addObject(
                类(闯关对类_,
                   [&] {
                       return ClassInfo{名::键值对(键, 值),
                                        -1,
                                        {"key", "value"},
                                        {TypeRef::string(), TypeRef::appClass("闯关", 库_)}};
                   }),
                成员, true)));
        }
        if (字符串比较器_ == eng::nrbf::kNoNode)
            字符串比较器_ = 图.addObject(类(字符串比较器类_,
                                            [&] {
                                                return ClassInfo{名::比较器(键), -1, {}, {}};
                                            }),
                                         {});
        return 字典节点(d.版本(), d.桶数(), 字符串比较器_, 闯关字典名(), 名::比较器(键),
                        名::键值对(键, 值), 对, 闯关字典类_);
    }

  private:
    static std::string 闯关字典名() { return 名::字典(名::字符串(), 名::闯关类(应用库名)); }

    // 做 runs only while 缓存 is empty, so the member lists and type names are put together once per
    // class, however many pairs there are.
    template <class F>
    uint32_t 类(std::optional<uint32_t>& 缓存, F&& 做) {
        if (!缓存) 缓存 = 图.addClass(做());
        return *缓存;
    }

    // The dictionary's own serialisation: Version, Comparer, HashSize and, once it has buckets,
    // the pairs in enumeration order.
    NodeIndex 字典节点(int32_t 版本, int32_t 桶数, NodeIndex 比较器, const std::string& 类名,
                       const std::string& 比较器名, const std::string& 对名,
                       const std::vector<Value>& 对, std::optional<uint32_t> (&缓存)[2]) {
        // Decided by the bucket count and not by the number of pairs: a dictionary with 3 buckets
        // and no entries still writes KeyValuePairs, as an array of length 0, while one with 0
        // buckets leaves the member out.
        bool 有对 = 桶数 != 0;
        // The two shapes have different member lists and need separate class entries. If 音感关卡 has
        // 0 buckets and 节奏感关卡 has 3, the graph holds two classes of the same name, with three and
        // four members.
        uint32_t c = 类(缓存[有对], [&] {
            ClassInfo info{类名,
                           -1,
                           {"Version", "Comparer", "HashSize"},
                           {TypeRef::of(PrimitiveType::Int32), TypeRef::systemClass(比较器名),
                            TypeRef::of(PrimitiveType::Int32)}};
            if (有对) {
                info.memberNames.push_back("KeyValuePairs");
                info.memberTypes.push_back(TypeRef::systemClass(对名 + "[]"));
            }
            return info;
        });
        // Values must follow the order of memberNames above, with the pair array last.
        std::vector<Value> 成员 = {Value::int32(版本), Value::node(比较器), Value::int32(桶数)};
        if (有对) {
            eng::nrbf::ArrayInfo a;
            a.lengths = {static_cast<int32_t>(对.size())};
            a.element = TypeRef::systemClass(对名);
            成员.push_back(Value::node(图.addArray(std::move(a), 对)));
        }
        return 图.addObject(c, 成员);
    }

    int32_t 库_;
    std::optional<uint32_t> 玩家类_, 闯关类_, 整数对类_, 闯关对类_, 整数比较器类_, 字符串比较器类_;
    // Indexed by 有对: [0] is the class without KeyValuePairs, [1] the one with it.
    std::optional<uint32_t> 整数字典类_[2], 闯关字典类_[2];
    NodeIndex 整数比较器_ = eng::nrbf::kNoNode, 字符串比较器_ = eng::nrbf::kNoNode;
};

// An empty result stands for failure; 写入存档文件 checks for it and then leaves the existing file
// alone.
std::vector<uint8_t> 写出(图构建& b, NodeIndex 根) {
    b.图.root = 根;
    auto r = eng::nrbf::write(b.图);
    // The graphs built here always fit their declared types; an error would be a bug above.
    return r ? std::move(r.value()) : std::vector<uint8_t>{};
}

}  // namespace

std::vector<uint8_t> 写成字节(const 玩家& 记录) {
    图构建 b;
    // The argument is evaluated before 写出 runs, so the graph is complete by the time its root is
    // set and it is encoded.
    return 写出(b, b.玩家节点(记录));
}

std::vector<uint8_t> 写成字节(const 闯关& 记录) {
    图构建 b;
    // No key string exists here, so the run adds its own 创建时间 string.
    return 写出(b, b.闯关节点(记录));
}

std::vector<uint8_t> 写成字节(const std::vector<闯关>& 记录们) {
    图构建 b;
    return 写出(b, b.闯关数组(记录们));
}

std::vector<uint8_t> 写成字节(const 有序字典<std::string, 闯关>& 记录们) {
    图构建 b;
    // No current key is looked up, so 找键 and 找到 keep their null defaults.
    return 写出(b, b.闯关字典(记录们));
}
