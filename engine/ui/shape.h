// Vector graphic: polylines and filled triangles drawn in the control's own rectangle. Points are
// fractions of that rectangle (0,0 bottom left, 1,1 top right), so the geometry is redrawn at the
// size it is shown, never stretched as a bitmap.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/ui/ui_behaviour.h"

namespace eng {

class Shape : public Cloneable<Shape, Graphic> {
  public:
    struct Path {
        enum class Kind { Line, Triangles };
        Kind kind = Kind::Line;
        std::vector<Vec2> points;  // a line's vertices in order; triangles three points each
        Color color;               // multiplied by the graphic's colour
        float width = 2;           // lines: thickness in canvas units
    };

    Shape() { raycastTarget = false; }

    void clear();
    // A polyline through `points` (two or more; fewer draws nothing).
    void addLine(std::vector<Vec2> points, Color c, float width);
    // Filled triangles, three points each (a trailing incomplete triangle is dropped).
    void addTriangles(std::vector<Vec2> points, Color c);
    // A filled convex polygon (fanned from its first point).
    void addPolygon(const std::vector<Vec2>& points, Color c);

    const std::vector<Path>& paths() const { return paths_; }
    size_t pointCount() const;
    // Changes on every edit, so a renderer can tell that an unchanged frame needs no redraw.
    uint64_t revision() const { return revision_; }

    void read(const nlohmann::json& fields, ReadContext& ctx) override;

  private:
    std::vector<Path> paths_;
    uint64_t revision_ = 0;
};

}  // namespace eng
