// Vector graphic (see shape.h).
#include "engine/ui/shape.h"

#include <atomic>

#include "engine/scene/registry.h"

namespace eng {

namespace {
// Revisions are unique across shapes, so a shape replaced by another never looks unchanged.
uint64_t nextRevision() {
    // Atomic, so shapes edited on different threads still get different numbers. The first number
    // given is 1, which keeps 0 for a shape that was never edited.
    static std::atomic<uint64_t> n{0};
    return ++n;
}
}  // namespace

void Shape::clear() {
    paths_.clear();
    revision_ = nextRevision();
}

void Shape::addLine(std::vector<Vec2> points, Color c, float width) {
    // Returns before the revision changes, so a refused line causes no redraw.
    if (points.size() < 2) return;
    paths_.push_back({Path::Kind::Line, std::move(points), c, width});
    revision_ = nextRevision();
}

void Shape::addTriangles(std::vector<Vec2> points, Color c) {
    // Integer division rounds down to whole triangles: 7 points become 7 / 3 * 3 = 6.
    points.resize(points.size() / 3 * 3);
    if (points.empty()) return;
    paths_.push_back({Path::Kind::Triangles, std::move(points), c, 0});
    revision_ = nextRevision();
}

void Shape::addPolygon(const std::vector<Vec2>& points, Color c) {
    std::vector<Vec2> tris;
    // Four points give the triangles 0-1-2 and 0-2-3; fewer than three give none, and addTriangles
    // then leaves the shape as it was.
    for (size_t i = 1; i + 1 < points.size(); ++i)
        tris.insert(tris.end(), {points[0], points[i], points[i + 1]});
    addTriangles(std::move(tris), c);
}

size_t Shape::pointCount() const {
    size_t n = 0;
    for (auto& p : paths_)
        n += p.points.size();
    return n;
}

void Shape::read(const nlohmann::json& fields, ReadContext& ctx) {
    FieldReader r(fields, ctx);
    readGraphic(r);
    r.finish();
}

}  // namespace eng
