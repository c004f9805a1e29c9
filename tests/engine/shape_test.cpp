// The vector graphic: what it keeps of lines, triangles and polygons, and how the draw list and
// the scene dump show it (its kind and point counts, readable by a test from outside).
#include <gtest/gtest.h>

#include "engine/ui/draw_list.h"
#include "engine/ui/scene_dump.h"
#include "engine/ui/shape.h"
#include "support/engine_fixture.h"

namespace {

using Kind = eng::Shape::Path::Kind;

TEST(Shape, KeepsWholeLinesAndTrianglesAndFansPolygons) {
    eng::Shape s;
    const eng::Color red{1, 0, 0, 1};
    uint64_t r0 = s.revision();
    s.addLine({{0, 0}}, red, 2);            // one point: no line
    s.addTriangles({{0, 0}, {1, 0}}, red);  // no whole triangle
    EXPECT_TRUE(s.paths().empty());
    s.addLine({{0, 0}, {0.5f, 1}, {1, 0}}, red, 3);
    s.addTriangles({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, red);  // the fourth point is dropped
    s.addPolygon({{0, 0}, {1, 0}, {1, 1}, {0.5f, 1.5f}, {0, 1}}, red);  // 5 corners: 3 triangles
    ASSERT_EQ(s.paths().size(), 3u);
    EXPECT_EQ(s.paths()[0].kind, Kind::Line);
    EXPECT_EQ(s.paths()[0].points.size(), 3u);
    EXPECT_FLOAT_EQ(s.paths()[0].width, 3);
    EXPECT_EQ(s.paths()[1].kind, Kind::Triangles);
    EXPECT_EQ(s.paths()[1].points.size(), 3u);
    EXPECT_EQ(s.paths()[2].points.size(), 9u);
    // Every fanned triangle starts at the first corner.
    for (size_t i = 0; i < 9; i += 3)
        EXPECT_EQ(s.paths()[2].points[i], (eng::Vec2{0, 0}));
    EXPECT_EQ(s.pointCount(), 15u);
    uint64_t r1 = s.revision();
    EXPECT_NE(r1, r0);
    s.clear();
    EXPECT_TRUE(s.paths().empty());
    EXPECT_NE(s.revision(), r1) << "a cleared shape must not look unchanged";
}

class ShapeScene : public testsupport::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        auto* canvas = world().create("画布");
        canvas->addComponent<eng::Canvas>();
        obj = world().create("图", canvas);
        obj->rect().sizeDelta = {400, 200};
        shape = obj->addComponent<eng::Shape>();
        shape->addLine({{0, 0}, {0.5f, 1}, {1, 0}}, eng::Color::white(), 2);
        shape->addTriangles({{0, 0}, {1, 0}, {1, 1}}, eng::Color::white());
    }
    eng::GameObject* obj = nullptr;
    eng::Shape* shape = nullptr;
};

TEST_F(ShapeScene, IsDrawnAsAShapeInItsOwnRectangle) {
    auto items = eng::buildDrawList(world());
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].kind, eng::DrawItem::Kind::Shape);
    EXPECT_EQ(items[0].shape, shape);
    EXPECT_EQ(items[0].rect, (eng::Rect{-200, -100, 400, 200}));
    shape->setEnabled(false);
    EXPECT_TRUE(eng::buildDrawList(world()).empty());
}

TEST_F(ShapeScene, TheSceneDumpListsEachPathsKindAndPointCount) {
    auto dump = eng::dumpScene(world(), 0, 0);
    ASSERT_EQ(dump["objects"].size(), 2u);
    const auto& o = dump["objects"][1];
    EXPECT_EQ(o["name"], "图");
    EXPECT_EQ(o["rect"], nlohmann::ordered_json::parse("[760, 440, 400, 200]"));
    EXPECT_EQ(o["shape"],
              nlohmann::ordered_json::parse(
                  R"([{"kind": "line", "points": 3}, {"kind": "triangles", "points": 3}])"));
    EXPECT_FALSE(dump["objects"][0].contains("shape"));
}

}  // namespace
