// Shared services: loading and scene switching, the object pool, keyboard input, audio players.
#include <gtest/gtest.h>

#include "frame/事件.h"
#include "services/方法.h"
#include "services/音效.h"
#include "services/音色表.h"
#include "support/engine_fixture.h"
#include "toolkit/切换场景.h"
#include "toolkit/加载资源.h"
#include "toolkit/对象池.h"
#include "toolkit/输入.h"

// Passes a single key check straight to 输入, so a test can ask about a key without switching the
// regular polling on. It stands outside the unnamed namespace, which gives it a name that other
// files can refer to, for instance in a friend declaration.
class 输入测试 {
  public:
    static void 检测(eng::KeyCode k) { 输入::单例().检测键盘按下(k); }
};

namespace {

class ServicesTest : public testsupport::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The tests name these files without extension, and the scene also without its folder:
        // "第二" stands for scenes/第二.json.
        asset("UI/测试/行.json", R"({"name": "行", "children": [{"name": "字"}]})");
        asset("图片/方块.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='4' height='4'/>");
        asset("scenes/第二.json", R"({"objects": [{"name": "新场景物体"}]})");
    }
};

TEST_F(ServicesTest, SyncLoadsCloneTemplatesAndShareOthers) {
    auto& l = 加载资源::单例();
    auto* a = l.加载<eng::GameObject>("UI/测试/行");
    auto* b = l.加载<eng::GameObject>("UI/测试/行");
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a, b);
    // A clone arrives as a root object, and placing it in the tree is left to the caller. Sprites,
    // by contrast, come back as the same shared pointer on each load.
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_EQ(l.加载<eng::Sprite>("图片/方块"), l.加载<eng::Sprite>("图片/方块"));
    EXPECT_EQ(l.加载<eng::Sprite>("图片/没有"), nullptr);
    EXPECT_EQ(方法::单例().加载<eng::GameObject>("UI/没有"), nullptr);
}

TEST_F(ServicesTest, AsyncLoadsCallBackInALaterFrameAlsoWithNothing) {
    struct Case {
        const char* what;
        bool onMethods;
        const char* path;
        bool expectObject;
    };
    const Case cases[] = {
        {"loader, template", false, "UI/测试/行", true},
        {"loader, missing", false, "UI/没有", false},
        {"methods, template", true, "UI/测试/行", true},
        {"methods, missing", true, "UI/没有", false},
    };
    for (const auto& c : cases) {
        int calls = 0;
        eng::GameObject* got = nullptr;
        eng::Callback<eng::GameObject*> cb([&](eng::GameObject* o) {
            ++calls;
            got = o;
        });
        // With the template already in the cache, an implementation could call back at once.
        // Warming it first makes the zero calls checked below a real test of the promise that the
        // callback waits for a later frame.
        加载资源::单例().加载<eng::GameObject>("UI/测试/行");  // cached: still later
        if (c.onMethods)
            方法::单例().加载<eng::GameObject>(c.path, cb);
        else
            加载资源::单例().异步加载<eng::GameObject>(c.path, cb);
        EXPECT_EQ(calls, 0) << c.what;
        e().frame();
        // A missing asset still calls back exactly once, with null, so a caller waiting for the
        // answer is not left hanging.
        EXPECT_EQ(calls, 1) << c.what;
        EXPECT_EQ(got != nullptr, c.expectObject) << c.what;
    }
}

TEST_F(ServicesTest, SceneSwitchSyncCallsBackAtOnceAsyncLater) {
    world().create("旧物体");
    bool syncDone = false, asyncDone = false;
    // The callback has already run when this call returns, while the old scene's objects are
    // looked for only after the next frame.
    切换场景::单例().同步加载场景("第二", [&] { syncDone = true; });
    EXPECT_TRUE(syncDone);
    e().frame();
    EXPECT_EQ(world().findRoot("旧物体"), nullptr);
    EXPECT_NE(world().findRoot("新场景物体"), nullptr);
    方法::单例().切换场景("第二", [&] { asyncDone = true; });
    EXPECT_FALSE(asyncDone);
    e().runFrames(2);
    EXPECT_TRUE(asyncDone);
    EXPECT_NE(world().findRoot("方法"), nullptr);  // kept across loads
}

TEST_F(ServicesTest, PoolHandsOutOldestFirstAndLoadsWhenEmpty) {
    auto& pool = 对象池::单例();
    auto* a = world().create("A");
    auto* b = world().create("B");
    // The bucket now holds A and then B, and it is emptied from the front: A goes to the first
    // request and B to the second.
    pool.存入对象("k", a);
    pool.存入对象("k", b);
    auto* container = world().findRoot("对象池");
    ASSERT_NE(container, nullptr);
    ASSERT_EQ(container->childCount(), 1u);
    EXPECT_EQ(container->child(0)->name(), "A");  // parking object named after the first put
    EXPECT_FALSE(a->activeSelf());
    EXPECT_EQ(a->parent(), container->child(0));
    EXPECT_EQ(pool.取出对象("k"), a);
    // Taking an object out undoes both effects of putting it in: it is active again and no longer
    // sits under the parking object.
    EXPECT_TRUE(a->activeSelf());
    EXPECT_EQ(a->parent(), nullptr);
    eng::GameObject* viaCallback = nullptr;
    pool.取出对象("k",
                  eng::Callback<eng::GameObject*>([&](eng::GameObject* o) { viaCallback = o; }));
    EXPECT_EQ(viaCallback, b);  // an idle object comes at once
    // Empty bucket: the synchronous form clones now; the callback form clones later, renamed.
    auto* fresh = pool.取出对象("UI/测试/行");
    // The bucket's key is also used as the asset path, which is how an empty bucket can still
    // deliver. A key such as "k", which names no asset, works only while objects are stored under
    // it.
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->name(), "行");
    viaCallback = nullptr;
    pool.取出对象("UI/测试/行",
                  eng::Callback<eng::GameObject*>([&](eng::GameObject* o) { viaCallback = o; }));
    EXPECT_EQ(viaCallback, nullptr);
    e().frame();
    ASSERT_NE(viaCallback, nullptr);
    EXPECT_EQ(viaCallback->name(), "UI/测试/行");
}

TEST_F(ServicesTest, KeyDownAndUpInOneFrameFireBothInOrder) {
    std::vector<std::pair<std::string, int>> got;
    事件::单例().添加监听事件<eng::KeyCode>("按下", eng::Callback<eng::KeyCode>([&](int k) {
                                                got.push_back({"按下", k});
                                            }));
    事件::单例().添加监听事件<eng::KeyCode>("抬起", eng::Callback<eng::KeyCode>([&](int k) {
                                                got.push_back({"抬起", k});
                                            }));
    // Press and release both arrive before the same frame, so the key is already up again when it
    // is checked. The check therefore has to go by what happened during the frame, not by whether
    // the key is held.
    e().keyboard().queueDown('a');
    e().keyboard().queueUp('a');
    e().frame();
    输入测试::检测('a');
    // This key was never queued, so it must add nothing to the list.
    输入测试::检测('b');
    EXPECT_EQ(got, (std::vector<std::pair<std::string, int>>{{"按下", 'a'}, {"抬起", 'a'}}));
    输入::单例().是否开启检测(true);
    EXPECT_TRUE(输入::单例().开启);
}

TEST_F(ServicesTest, AudioPlayersStoreDefaultVolumes) {
    auto& a = 音效::单例();
    a.初始化();
    EXPECT_FLOAT_EQ(a.音乐音量, 1);
    EXPECT_FLOAT_EQ(a.音效音量, 1);
    EXPECT_FLOAT_EQ(e().prefs().getFloat("音乐"), 1);
    EXPECT_FLOAT_EQ(e().prefs().getFloat("音效"), 1);
    EXPECT_NE(world().findRoot("音乐播放器"), nullptr);
    EXPECT_NE(world().findRoot("音效播放器"), nullptr);
    a.设置音效(0.5f);
    // Replaces the engine, and the singletons are fetched afresh afterwards. The 0.5 must
    // therefore come back from the stored preferences, not from memory.
    makeEngine();
    音效::单例().初始化();
    EXPECT_FLOAT_EQ(音效::单例().音效音量, 0.5f);
}

// Counts the objects of a tree and the components on them.
void countTree(const eng::GameObject& o, size_t& objects, size_t& components) {
    // Counts the object itself before going down, so calling this on each root covers the whole
    // world.
    ++objects;
    components += o.components().size();
    for (size_t i = 0; i < o.childCount(); ++i)
        countTree(*o.child(i), objects, components);
}

TEST_F(ServicesTest, AThousandClicksOfPreloadedClipsLeaveNoVoicesOrObjectsOnceTheyEnd) {
    // The fixture's first engine is replaced by one with a mixer, so this must come before any
    // service or clip is used.
    makeEngine(1.0 / 60.0, /*withMixer=*/true);
    音效::单例().初始化();
    音色表 clips;
    clips.载入({"音感/1", "音感/13"});
    auto census = [&] {
        size_t objects = 0, components = 0;
        for (auto& r : world().roots())
            countTree(*r, objects, components);
        return std::pair{objects, components};
    };
    // Lets the work left over from setting up finish, so that it does not show up later as a
    // difference from the first census.
    e().frame();
    const auto before = census();
    // Ten clicks a frame for a hundred frames, each a one-shot of its own.
    for (int f = 0; f < 100; ++f) {
        // The two clips alternate, five of each per frame, which makes 1000 plays over the hundred
        // frames.
        for (int i = 0; i < 10; ++i)
            ASSERT_TRUE(clips.播放(i % 2 ? "音感/1" : "音感/13"));
        e().frame();
    }
    EXPECT_EQ(playLog->played.size(), 1000u);
    // The last clicks are only a frame old, so some voices must still be sounding. That makes the
    // unchanged census below meaningful: it is taken while one-shots are playing, not after they
    // have been cleared away.
    EXPECT_GT(mixer->voiceCount(), 0u);
    EXPECT_GT(音效::单例().响着的短音(), 0u);
    EXPECT_EQ(census(), before) << "a click made an object or a component";
    EXPECT_TRUE(音效::单例().音效列表.empty());
    // Length in seconds of the longer clip, with the cast forcing a floating-point division. The
    // rate is read from 音感/1 alone, so the figure is right for both only if they share a sample
    // rate.
    const double longest = static_cast<double>(std::max(e().assets().audio("音感/1")->frames(),
                                                        e().assets().audio("音感/13")->frames())) /
                           e().assets().audio("音感/1")->sampleRate;
    // The extra half second is a margin, so that even a voice started in the last frame has ended
    // before the counts are expected to be zero.
    e().runFor(longest + 0.5);
    EXPECT_EQ(mixer->voiceCount(), 0u);
    EXPECT_EQ(音效::单例().响着的短音(), 0u);
    EXPECT_EQ(census(), before);
}

}  // namespace
