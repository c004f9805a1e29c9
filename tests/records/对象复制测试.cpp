// 深拷贝 and 序列化/反序列化 keep a record's whole state — the dictionaries' history included —
// and 反序列化 stops at the stream's end, so the zeros 序列化 pads with are never read.
#include <gtest/gtest.h>

#include "records/对象复制.h"
#include "记录文本.h"

namespace {

// A record whose dictionaries were changed after they were filled, so their recorded versions
// differ from what adding the same entries afresh would give.
玩家 有历史的玩家() {
    玩家 p;
    p.音感关卡.设置(4, true);
    p.音感关卡.设置(4, false);
    p.节奏感关卡.设置(12, true);
    for (int i = 0; i < 20; ++i)
        p.闯关字典.添加("run-" + std::to_string(i), 闯关("run-" + std::to_string(i), i, 20 - i));
    p.闯关字典.查找("run-3")->音感测试最高成绩 = 9;
    p.当前闯关索引 = "run-7";
    return p;
}

TEST(对象复制, 深拷贝保留内容与字典历史) {
    玩家 p = 有历史的玩家();
    auto copy = 深拷贝(p);
    ASSERT_TRUE(copy) << copy.error().text();
    EXPECT_EQ(copy.value(), p);
    // Text form: versions and bucket counts as well as the entries.
    EXPECT_EQ(记录文本::文本(copy.value()), 记录文本::文本(p));

    auto runs = 深拷贝(p.闯关字典);
    ASSERT_TRUE(runs) << runs.error().text();
    EXPECT_EQ(记录文本::文本(runs.value()), 记录文本::文本(p.闯关字典));
}

TEST(对象复制, 反序列化读出序列化的整个缓冲) {
    玩家 p = 有历史的玩家();
    std::vector<uint8_t> 缓冲 = 序列化(p);
    ASSERT_GT(缓冲.size(), 写成字节(p).size());  // padded to the buffer's capacity
    auto back = 反序列化<玩家>(缓冲);
    ASSERT_TRUE(back) << back.error().text();
    EXPECT_EQ(记录文本::文本(back.value()), 记录文本::文本(p));
}

TEST(对象复制, 反序列化拒绝别的记录) {
    std::vector<uint8_t> 一个闯关 = 序列化(闯关("a", 1, 2));
    auto r = 反序列化<玩家>(一个闯关);
    ASSERT_FALSE(r);
    EXPECT_NE(r.error().text().find("玩家"), std::string::npos) << r.error().text();
    EXPECT_FALSE(反序列化<闯关>(std::vector<uint8_t>(300, 0)));
}

}  // namespace
