#!/usr/bin/env python3
# Draws the staff's pictures (clefs, noteheads, accidentals) as white SVG shapes into
# assets/图片/五线谱/, so the game tints them; prints each picture's box for src/ui/记谱字形.h.
# Units: one staff space; y up; (0, 0) is the picture's reference point (a clef's line, a
# notehead's or an accidental's centre on the note's line or space). Run from the checkout:
#   python3 tools/notation/make_glyphs.py
import math
import os
import sys

OUT = os.path.join("assets", "图片", "五线谱")
S = 100  # SVG units per staff space


def catmull(points, per=24):
    """Points (x, y, w) through a Catmull-Rom spline, `per` samples a segment."""
    out = []
    n = len(points)
    for i in range(n - 1):
        p0 = points[max(i - 1, 0)]
        p1, p2 = points[i], points[i + 1]
        p3 = points[min(i + 2, n - 1)]
        for s in range(per):
            t = s / per
            t2, t3 = t * t, t * t * t
            out.append(tuple(0.5 * (2 * p1[k] + (-p0[k] + p2[k]) * t +
                                    (2 * p0[k] - 5 * p1[k] + 4 * p2[k] - p3[k]) * t2 +
                                    (-p0[k] + 3 * p1[k] - 3 * p2[k] + p3[k]) * t3)
                             for k in range(3)))
    out.append(points[-1])
    return out


class Glyph:
    def __init__(self, name, box):
        self.name = name
        self.box = box  # x0, y0, x1, y1 in spaces, y up
        self.polys = []

    def pt(self, x, y):
        x0, _, _, y1 = self.box
        return ((x - x0) * S, (y1 - y) * S)

    def polygon(self, pts):
        """A filled polygon, turned so every part winds the same way (they add up)."""
        p = [self.pt(x, y) for x, y in pts]
        area = sum(p[i][0] * p[(i + 1) % len(p)][1] - p[(i + 1) % len(p)][0] * p[i][1]
                   for i in range(len(p)))
        if area < 0:
            p.reverse()
        self.polys.append(p)

    def disc(self, cx, cy, rx, ry=None, turn=0.0, n=48):
        ry = rx if ry is None else ry
        c, s = math.cos(turn), math.sin(turn)
        self.polygon([(cx + rx * math.cos(a) * c - ry * math.sin(a) * s,
                       cy + rx * math.cos(a) * s + ry * math.sin(a) * c)
                      for a in (2 * math.pi * i / n for i in range(n))])

    def stroke(self, points, per=24, caps=True):
        """A line of varying width through (x, y, width) points, as quads that overlap."""
        pts = catmull(points, per)
        sides = []
        for i, (x, y, w) in enumerate(pts):
            a = pts[max(i - 1, 0)]
            b = pts[min(i + 1, len(pts) - 1)]
            dx, dy = b[0] - a[0], b[1] - a[1]
            ln = math.hypot(dx, dy) or 1
            nx, ny = -dy / ln * w / 2, dx / ln * w / 2
            sides.append(((x + nx, y + ny), (x - nx, y - ny)))
        for i in range(len(sides) - 1):
            (l0, r0), (l1, r1) = sides[i], sides[i + 1]
            self.polygon([l0, l1, r1, r0])
        if caps:
            for x, y, w in (pts[0], pts[-1]):
                self.disc(x, y, w / 2, n=24)

    def rect(self, x0, y0, x1, y1):
        self.polygon([(x0, y0), (x1, y0), (x1, y1), (x0, y1)])

    def svg(self):
        x0, y0, x1, y1 = self.box
        w, h = (x1 - x0) * S, (y1 - y0) * S
        d = " ".join("M" + " L".join(f"{x:.1f} {y:.1f}" for x, y in p) + " Z" for p in self.polys)
        return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w:.0f}" height="{h:.0f}" '
                f'viewBox="0 0 {w:.0f} {h:.0f}">\n'
                f'  <path fill="#FFFFFF" fill-rule="nonzero" d="{d}"/>\n</svg>\n')


def treble():
    # The reference is the G line; the lines are at y = -1 ... 3.
    g = Glyph("高音谱号", (-1.35, -2.9, 1.35, 4.75))
    g.stroke([(-0.62, -2.05, 0.15), (-0.35, -2.55, 0.15), (0.12, -2.6, 0.16),
              (0.38, -2.25, 0.15), (0.34, -1.3, 0.15), (0.22, 0.2, 0.15), (0.05, 1.6, 0.15),
              (-0.05, 2.7, 0.15), (0.05, 3.6, 0.15), (0.3, 4.4, 0.15), (0.35, 4.55, 0.15),
              (0.1, 4.25, 0.15), (-0.45, 3.5, 0.24), (-0.88, 2.5, 0.32), (-1.05, 1.4, 0.38),
              (-1.0, 0.3, 0.40), (-0.6, -0.72, 0.32), (0.15, -1.02, 0.20), (0.82, -0.55, 0.24),
              (0.95, 0.2, 0.30), (0.58, 0.82, 0.20), (-0.05, 0.92, 0.15), (-0.45, 0.45, 0.15),
              (-0.32, -0.12, 0.15), (0.0, -0.28, 0.15)])
    g.disc(-0.6, -2.05, 0.3)  # the ball at the tail's end
    return g


def bass():
    # The reference is the F line (fourth from the bottom); the lines are at y = -3 ... 1.
    g = Glyph("低音谱号", (-1.05, -2.55, 1.5, 1.2))
    g.disc(-0.62, -0.02, 0.30)
    g.stroke([(-0.8, 0.1, 0.12), (-0.62, 0.65, 0.12), (-0.15, 0.98, 0.16), (0.45, 0.85, 0.26),
              (0.78, 0.3, 0.36), (0.72, -0.55, 0.38), (0.35, -1.35, 0.30), (-0.25, -1.95, 0.18),
              (-0.9, -2.35, 0.12)])
    g.disc(1.22, 0.5, 0.14)
    g.disc(1.22, -0.5, 0.14)
    return g


def notehead():
    g = Glyph("符头", (-0.62, -0.5, 0.62, 0.5))
    g.disc(0, 0, 0.6, 0.4, turn=math.radians(21))
    return g


def sharp():
    g = Glyph("升号", (-0.5, -1.5, 0.5, 1.5))
    g.rect(-0.29, -1.3, -0.15, 1.2)
    g.rect(0.15, -1.2, 0.29, 1.3)
    for y in (-0.42, 0.42):
        g.polygon([(-0.48, y - 0.28), (0.48, y - 0.02), (0.48, y + 0.2), (-0.48, y - 0.06)])
    return g


def flat():
    # The bowl sits on the note's line or space; the stem rises two spaces above it.
    g = Glyph("降号", (-0.42, -0.62, 0.55, 2.0))
    g.rect(-0.4, -0.55, -0.26, 1.95)
    g.stroke([(-0.33, 0.1, 0.1), (0.0, 0.45, 0.16), (0.32, 0.45, 0.22), (0.45, 0.12, 0.26),
              (0.2, -0.25, 0.24), (-0.1, -0.45, 0.14), (-0.33, -0.55, 0.1)], caps=False)
    return g


def natural():
    g = Glyph("还原号", (-0.42, -1.5, 0.42, 1.5))
    g.rect(-0.35, -0.7, -0.21, 1.35)
    g.rect(0.21, -1.35, 0.35, 0.7)
    for y in (-0.38, 0.38):
        g.polygon([(-0.33, y - 0.2), (0.33, y), (0.33, y + 0.2), (-0.33, y)])
    return g


def main():
    os.makedirs(OUT, exist_ok=True)
    for g in (treble(), bass(), notehead(), sharp(), flat(), natural()):
        with open(os.path.join(OUT, g.name + ".svg"), "w", encoding="utf-8") as f:
            f.write(g.svg())
        x0, y0, x1, y1 = g.box
        print(f'{{"{g.name}", {x0:g}f, {y0:g}f, {x1:g}f, {y1:g}f}},')
    return 0


if __name__ == "__main__":
    sys.exit(main())
