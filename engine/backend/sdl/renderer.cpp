// Drawing the draw list (see renderer.h).
#include "engine/backend/sdl/renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/ui/shape.h"
#include "engine/ui/text.h"

namespace eng {

namespace {

// Turns a draw list into SDL calls for one frame. The canvas is first fitted into the current
// output, and clipping, images, texts and shapes all convert through that stored mapping, so it
// has to be set before they run. Images and texts end as a tinted texture placed by its centre,
// while shapes become coloured triangles. The textures come from the picture and text caches,
// which keep them between frames.
uint8_t channel(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
}

// A clip rectangle covers every pixel whose centre lies inside it.
SDL_Rect pixelRect(const Rect& r) {
    // The edges are rounded, not the size, so neighbours sharing an edge meet without gap or
    // overlap: x 0.4 with width 1.2 ends at 1.6 and covers pixels 0 to 2, two wide.
    int x0 = static_cast<int>(std::lround(r.x)), y0 = static_cast<int>(std::lround(r.y));
    int x1 = static_cast<int>(std::lround(r.x + r.w)),
        y1 = static_cast<int>(std::lround(r.y + r.h));
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// Rectangles that do not meet give a zero width or height, never a negative one; clipTo reads that
// as nothing to draw.
Rect intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

}  // namespace

Renderer::Renderer(SDL_Renderer* renderer, Vec2 canvas)
    : renderer_(renderer), canvas_(canvas), pictures_(renderer), texts_(renderer, fonts_) {
    // If the surface or the texture cannot be made, white_ stays null and drawImage skips plain
    // rectangles.
    SurfacePtr px(SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_ARGB8888));
    if (px) {
        SDL_FillRect(px.get(), nullptr, 0xFFFFFFFFu);
        white_.reset(SDL_CreateTextureFromSurface(renderer_, px.get()));
        if (white_) SDL_SetTextureBlendMode(white_.get(), SDL_BLENDMODE_BLEND);
    }
}

void Renderer::draw(const std::vector<DrawItem>& items, Log& log) {
    int w = 0, h = 0;
    // The size is read again for each frame, so the mapping follows a resized output.
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    mapping_ = CanvasMapping::fit(w, h, canvas_);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    for (const DrawItem& item : items) {
        if (item.color.a <= 0 || !clipTo(item.clip)) continue;
        if (item.kind == DrawItem::Kind::Image)
            drawImage(item, log);
        else if (item.kind == DrawItem::Kind::Shape)
            drawShape(item);
        else
            drawText(item, log);
    }
    // The last item's clip would otherwise stay set for later drawing with the same SDL_Renderer.
    SDL_RenderSetClipRect(renderer_, nullptr);
}

bool Renderer::clipTo(const Rect& canvasClip) {
    // Cutting to the canvas area as well keeps items out of the letterbox bars.
    Rect r = intersect(mapping_.toPixels(canvasClip), mapping_.canvasArea());
    SDL_Rect clip = pixelRect(r);
    if (clip.w <= 0 || clip.h <= 0) return false;
    SDL_RenderSetClipRect(renderer_, &clip);
    return true;
}

void Renderer::copy(SDL_Texture* t, Vec2 centre, float w, float h, float rotation, Color c) {
    // The tint is stored in the texture, and cached textures are shared between items, so it is
    // set before every copy; otherwise the previous item's colour would show.
    SDL_SetTextureColorMod(t, channel(c.r), channel(c.g), channel(c.b));
    SDL_SetTextureAlphaMod(t, channel(c.a));
    SDL_FRect dst{centre.x - w / 2, centre.y - h / 2, w, h};
    if (std::fabs(rotation) < 1e-3f) {
        SDL_RenderCopyF(renderer_, t, nullptr, &dst);
    } else {
        // Canvas angles turn counter-clockwise with y up; SDL turns clockwise with y down,
        // which looks the same on screen only with the sign flipped.
        SDL_RenderCopyExF(renderer_, t, nullptr, &dst, -rotation, nullptr, SDL_FLIP_NONE);
    }
}

void Renderer::drawImage(const DrawItem& item, Log& log) {
    Rect r = item.rect;
    if (r.w <= 0 || r.h <= 0) return;
    SDL_Texture* t = white_.get();
    if (item.sprite) {
        if (item.preserveAspect) {
            // The smaller ratio fits the picture inside: 200 x 100 in a 300 x 300 rectangle gives
            // s = 1.5, so it is drawn 300 x 150 about the same centre.
            if (auto n = pictures_.naturalSize(*item.sprite, log); n && n->w > 0 && n->h > 0) {
                float s = std::min(r.w / n->w, r.h / n->h);
                Vec2 c = r.center();
                r = {c.x - n->w * s / 2, c.y - n->h * s / 2, n->w * s, n->h * s};
            }
        }
        // The size after all scaling is passed on, so that an SVG is rasterised for the pixels it
        // will cover.
        float pw = r.w * item.scale.x * mapping_.scale, ph = r.h * item.scale.y * mapping_.scale;
        t = pictures_.get(*item.sprite, std::max(1, static_cast<int>(std::lround(pw))),
                          std::max(1, static_cast<int>(std::lround(ph))), log);
    }
    if (!t) return;
    float pw = r.w * item.scale.x * mapping_.scale, ph = r.h * item.scale.y * mapping_.scale;
    // Only the centre goes through the item's transform; its scale is already in pw and ph, and
    // its rotation is applied by copy.
    Vec2 centre = mapping_.toPixels(item.toCanvas.apply(r.center()));
    copy(t, centre, pw, ph, item.rotation, item.color);
}

const RenderedText* Renderer::layOutText(const DrawItem& item, Log& log, Rect& block) {
    const Text* text = item.text;
    if (!text || text->text.empty()) return nullptr;
    const Rect& r = item.rect;
    // The lower limit keeps the divisions by sx and sy below finite when an item is scaled to
    // nothing.
    float sx = std::max(item.scale.x * mapping_.scale, 1e-6f);
    float sy = std::max(item.scale.y * mapping_.scale, 1e-6f);
    // The alignment counts through a grid of three columns, row by row from the top: 5 gives
    // column 5 % 3 = 2 and row 5 / 3 = 1, right and vertically centred.
    int align = std::clamp(static_cast<int>(text->alignment), 0, 8);
    TextKey key;
    key.text = text->text;
    key.pixelSize = static_cast<int>(std::lround(text->fontSize * sy));
    key.bold = text->bold;
    // Zero stands for no wrapping, so a wrapped text in a very narrow box still asks for at least
    // 1.
    key.wrapWidth = text->wrap ? std::max(1, static_cast<int>(std::floor(r.w * sx + 0.5f))) : 0;
    key.lineSpacingPermille = static_cast<int>(std::lround(text->lineSpacing * 1000));
    key.horizontalAlign = align % 3;
    const RenderedText* rendered = texts_.get(key, log);
    if (!rendered) return nullptr;
    // The block's size in own space, placed in the rectangle by the alignment (y up).
    float bw = rendered->width / sx, bh = rendered->height / sy;
    int col = align % 3, row = align / 3;
    float x = col == 0 ? r.x : col == 1 ? r.x + (r.w - bw) / 2 : r.x + r.w - bw;
    // With y up, the top row starts one block height below the rectangle's upper edge.
    float y = row == 0 ? r.y + r.h - bh : row == 1 ? r.y + (r.h - bh) / 2 : r.y;
    block = Rect{x, y, bw, bh};
    return rendered;
}

std::optional<Rect> Renderer::textBlock(const DrawItem& item, Log& log) {
    Rect block;
    if (!layOutText(item, log, block)) return std::nullopt;
    return block;
}

void Renderer::drawText(const DrawItem& item, Log& log) {
    Rect b;
    const RenderedText* block = layOutText(item, log, b);
    if (!block) return;
    float bw = b.w, bh = b.h, x = b.x, y = b.y;
    Vec2 centre = mapping_.toPixels(item.toCanvas.apply(Vec2{x + bw / 2, y + bh / 2}));
    // The left and top edges are rounded, not the centre: a block 101 wide centred at 200.3 starts
    // at 149.8, moves to 150 and gets the centre 200.5. Rotated text has no edges along the pixel
    // grid and is left alone.
    if (std::fabs(item.rotation) < 1e-3f) {
        // Whole pixels keep glyphs sharp.
        centre.x = std::round(centre.x - block->width / 2.0f) + block->width / 2.0f;
        centre.y = std::round(centre.y - block->height / 2.0f) + block->height / 2.0f;
    }
    copy(block->texture.get(), centre, static_cast<float>(block->width),
         static_cast<float>(block->height), item.rotation, item.color);
}

}  // namespace eng

namespace eng {

void Renderer::drawShape(const DrawItem& item) {
    const Shape* shape = item.shape;
    const Rect& r = item.rect;
    if (!shape || r.w <= 0 || r.h <= 0) return;
    auto toPixel = [&](Vec2 f) {
        // Path points are fractions of the rectangle, so (0.5, 0.5) is its middle whatever its
        // size.
        Vec2 p = mapping_.toPixels(item.toCanvas.apply({r.x + f.x * r.w, r.y + f.y * r.h}));
        return SDL_FPoint{p.x, p.y};
    };
    // A line has a single width, so unequal scales are averaged: 1 and 3 widen it by 2.
    float unit = mapping_.scale * (item.scale.x + item.scale.y) / 2;  // pixels per canvas unit
    std::vector<SDL_Vertex> v;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);  // untextured geometry uses it
    for (const Shape::Path& path : shape->paths()) {
        Color c = path.color * item.color;
        SDL_Color sc{channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
        if (sc.a == 0) continue;
        v.clear();
        auto put = [&](SDL_FPoint p) { v.push_back({p, sc, {0, 0}}); };
        if (path.kind == Shape::Path::Kind::Triangles) {
            v.reserve(path.points.size());
            for (Vec2 f : path.points)
                put(toPixel(f));
        } else {
            // Each segment is a quad of the line's width; a square at every inner vertex fills
            // the notch between segments that turn.
            float half = std::max(0.5f, path.width * unit / 2);
            // The points are converted before widening, so the width is measured in output pixels
            // and a thin line keeps at least one pixel.
            std::vector<SDL_FPoint> px;
            px.reserve(path.points.size());
            for (Vec2 f : path.points)
                px.push_back(toPixel(f));
            // Six vertices for each segment and six for each inner point stay within twelve per
            // point.
            v.reserve(px.size() * 12);
            for (size_t i = 0; i + 1 < px.size(); ++i) {
                SDL_FPoint a = px[i], b = px[i + 1];
                float dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
                // Points that coincide give no direction, and dividing by their length would fail.
                if (len < 1e-4f) continue;
                // This is the segment's normal scaled to half the width: from (0, 0) to (10, 0)
                // with half = 2 it is (0, 2), so the corners lie at y 2 and -2.
                float nx = -dy / len * half, ny = dx / len * half;
                SDL_FPoint q[4] = {{a.x + nx, a.y + ny},
                                   {b.x + nx, b.y + ny},
                                   {b.x - nx, b.y - ny},
                                   {a.x - nx, a.y - ny}};
                // Two triangles sharing the diagonal from corner 0 to corner 2 make up the quad.
                for (int k : {0, 1, 2, 0, 2, 3})
                    put(q[k]);
            }
            // The first and last points get no square, so the line ends flush with them.
            for (size_t i = 1; i + 1 < px.size(); ++i) {
                SDL_FPoint p = px[i];
                SDL_FPoint q[4] = {{p.x - half, p.y - half},
                                   {p.x + half, p.y - half},
                                   {p.x + half, p.y + half},
                                   {p.x - half, p.y + half}};
                for (int k : {0, 1, 2, 0, 2, 3})
                    put(q[k]);
            }
        }
        if (!v.empty())
            SDL_RenderGeometry(renderer_, nullptr, v.data(), static_cast<int>(v.size()), nullptr,
                               0);
    }
}

}  // namespace eng
