// Scene graph: deferred destruction, subtree order, life references, component lifecycle, scene
// loads, objects let go of while the engine goes.
#include <gtest/gtest.h>

#include "engine/loop/routine.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "support/engine_fixture.h"

namespace {

using testsupport::EngineTest;

// Counts the engine's lifecycle calls so that a test can compare the totals between frames.
// wantUpdates runs in the constructor, so it is in place before awake can be called.
struct Probe : eng::Component {
    Probe() { wantUpdates(); }
    int awakes = 0, starts = 0, updates = 0, destroys = 0;
    void awake() override { ++awakes; }
    void start() override { ++starts; }
    void update() override { ++updates; }
    void onDestroy() override { ++destroys; }
};

class SceneTest : public EngineTest {};

TEST_F(SceneTest, DestroyCompletesAtFrameEndWithChildren) {
    auto* parent = world().create("parent");
    auto* child = world().create("child", parent);
    auto* grandchild = world().create("grandchild", child);
    // The raw pointers dangle once the frame below frees the objects. After that only these two
    // Refs may be asked, and they turn false instead.
    eng::Ref<eng::GameObject> refParent = parent, refGrand = grandchild;
    static int destroyed;
    // A static is initialised once per process, so a repeated run of this test would start from 2
    // without this reset. It is static at all because a local struct cannot use the function's
    // automatic variables.
    destroyed = 0;
    struct Counter : eng::Component {
        void onDestroy() override { ++destroyed; }
    };
    // The parent gets no Counter. The 2 expected below can then only come from the destruction
    // reaching both the child and the grandchild.
    grandchild->addComponent<Counter>();
    child->addComponent<Counter>();
    parent->destroy();
    // Still in the hierarchy until the frame ends, and reported as dying.
    EXPECT_EQ(parent->childCount(), 1u);
    // Only the parent was asked to go, yet the mark shows on the whole subtree at once, two levels
    // down, while the memory stays valid until the frame ends.
    EXPECT_TRUE(grandchild->isDestroying());
    EXPECT_TRUE(refGrand);
    EXPECT_EQ(destroyed, 0);
    e().frame();
    EXPECT_EQ(destroyed, 2);
    EXPECT_FALSE(refParent);
    EXPECT_FALSE(refGrand);
    EXPECT_EQ(world().findRoot("parent"), nullptr);
}

TEST_F(SceneTest, LifecycleRunsAwakeAtOnceStartBeforeFirstUpdate) {
    auto* obj = world().create("o");
    auto* p = obj->addComponent<Probe>();
    // awake has run by the time addComponent returns, while start waits for a frame.
    EXPECT_EQ(p->awakes, 1);
    EXPECT_EQ(p->starts, 0);
    e().frame();
    // One frame gives both the start and the first update. The second frame adds an update but no
    // further start.
    EXPECT_EQ(p->starts, 1);
    EXPECT_EQ(p->updates, 1);
    e().frame();
    EXPECT_EQ(p->starts, 1);
    EXPECT_EQ(p->updates, 2);
    obj->setActive(false);
    e().frame();
    EXPECT_EQ(p->updates, 2);  // inactive objects get no frame calls
}

TEST_F(SceneTest, ControlsAreEnumeratedDepthFirstOverActiveObjectsOnly) {
    // root(Image, Text) -> a(Button) -> a1(Text); b [inactive] -> b1(Image); c(Image)
    auto* root = world().create("root");
    auto* rootImg = root->addComponent<eng::Image>();
    auto* rootText = root->addComponent<eng::Text>();
    auto* a = world().create("a", root);
    auto* aButton = a->addComponent<eng::Button>();
    auto* a1 = world().create("a1", a);
    auto* a1Text = a1->addComponent<eng::Text>();
    auto* b = world().create("b", root);
    // Only b is switched off. b1 below stays active itself and must be left out because of its
    // parent.
    b->setActive(false);
    world().create("b1", b)->addComponent<eng::Image>();
    auto* c = world().create("c", root);
    auto* cImg = c->addComponent<eng::Image>();

    auto found = root->getComponentsInChildren<eng::UIBehaviour>();
    // The order is part of the check: an object's own components as they were added, then each
    // child's whole subtree before the next child, so a1's text comes before c's image.
    std::vector<eng::UIBehaviour*> want = {rootImg, rootText, aButton, a1Text, cImg};
    EXPECT_EQ(found, want);
    // With true, inactive objects count as well: the five above and b1's image make 6.
    EXPECT_EQ(root->getComponentsInChildren<eng::UIBehaviour>(true).size(), 6u);
}

TEST_F(SceneTest, SetParentMovesAndRejectsCycles) {
    auto* a = world().create("a");
    auto* b = world().create("b", a);
    a->setParent(b);  // would be a cycle: ignored
    EXPECT_EQ(b->parent(), a);
    EXPECT_EQ(a->parent(), nullptr);
    auto* c = world().create("c");
    // A move takes b out of its old parent's list as well as putting it into the new one, so a is
    // left with no children.
    b->setParent(c);
    EXPECT_EQ(a->childCount(), 0u);
    EXPECT_EQ(c->child(0), b);
    // A null parent makes the object a root, which findRoot can then find by name.
    b->setParent(nullptr);
    EXPECT_NE(world().findRoot("b"), nullptr);
}

TEST_F(SceneTest, UnloadSceneKeepsMarkedObjects) {
    auto* kept = world().create("kept");
    kept->setKeepAcrossLoads(true);
    world().create("gone");
    world().unloadScene();
    // Destruction completes at the end of a frame, so the world is looked at only after one has
    // run.
    e().frame();
    EXPECT_NE(world().findRoot("kept"), nullptr);
    EXPECT_EQ(world().findRoot("gone"), nullptr);
}

TEST_F(SceneTest, LoadSceneIsFalseForAMissingSceneAndLeavesTheWorldAlone) {
    asset("scenes/测试场景.json", R"({"objects": [{"name": "新", "noRect": true}]})");
    world().create("旧");
    e().frame();
    // Names the roots that are staying. A destroyed root remains in the list until the frame ends,
    // so dying ones are skipped.
    auto rootNames = [&] {
        std::vector<std::string> names;
        for (auto& r : world().roots())
            if (!r->isDestroying()) names.push_back(r->name());
        return names;
    };
    const auto before = rootNames();
    // The log is compared as a whole below, so lines from the set-up must not be in it.
    e().log().clear();

    EXPECT_FALSE(e().loadScene("没有"));
    EXPECT_EQ(e().log().lines(), (std::vector<std::string>{"no scene named \"没有\""}));
    e().frame();
    EXPECT_EQ(rootNames(), before);

    e().log().clear();
    EXPECT_TRUE(e().loadScene("测试场景"));
    e().frame();
    // The list must match exactly: the new root is there, and the old one has gone with the load.
    EXPECT_EQ(rootNames(), (std::vector<std::string>{"新"}));
    EXPECT_EQ(e().log().lines(), std::vector<std::string>{});
}

TEST_F(SceneTest, DestroyingAComponentAloneKeepsItsObject) {
    auto* obj = world().create("o");
    auto* p = obj->addComponent<Probe>();
    e().frame();
    // Marks the component and not its object, so the object has to outlive it.
    world().markDestroy(p);
    e().frame();
    EXPECT_EQ(obj->getComponent<Probe>(), nullptr);
    EXPECT_NE(world().findRoot("o"), nullptr);
}

eng::Routine waitLong() {
    // Far longer than the single frame the test runs, so the routine is still waiting when the
    // engine is reset.
    co_await eng::waitSeconds(60);
}

TEST_F(SceneTest, ObjectsLetGoOfWhileTheEngineGoesAreNoFault) {
    // Frees, with itself, an object it made under another root (as the owner of an overlay does).
    struct Owner : eng::Component {
        eng::Ref<eng::GameObject> made;
        // This runs while the world is being freed. The Ref is asked again before the second call,
        // so an object that is already gone is skipped and never reached through an old pointer.
        ~Owner() override {
            if (auto* o = made.get()) o->destroy();
            if (auto* o = made.get()) o->world()->markDestroy(o->getComponent<Probe>());
        }
    };
    auto* owner = world().create("owner")->addComponent<Owner>();
    // Placed under a separate root, the object is not freed as part of the owner's subtree. Only
    // the owner's destructor ties the two together.
    auto* made = world().create("made", world().create("elsewhere"));
    made->addComponent<Probe>()->startRoutine(waitLong());  // the routines go before the scene
    owner->made = made;
    e().frame();
    // A destruction asked for now must not reach the routines: under the test build's
    // AddressSanitizer a use of them after they are freed ends this test as failed.
    engine.reset();
}

}  // namespace
