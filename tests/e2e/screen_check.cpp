// Screenshot checks (see screen_check.h).
#include "screen_check.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

namespace e2e {

// Straight-line distance in RGB with channels 0 to 255, so black to white is about 442. The radii
// given to shareNear and the contrast limit in lookAtButton are in this unit.
double distance(Rgb a, Rgb b) {
    double dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
    return std::sqrt(dr * dr + dg * dg + db * db);
}

// The weights sum to 1, so the result keeps the channels' 0 to 255 range.
double luma(Rgb c) {
    return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
}

std::optional<Rgb> parseColour(const std::string& hex) {
    unsigned r = 0, g = 0, b = 0;
    // The length is checked first, so short forms such as "#FFF" and forms with alpha are refused
    // before the scan; "#F4A3A3" gives 244, 163, 163.
    if (hex.size() != 7 || hex[0] != '#' ||
        std::sscanf(hex.c_str() + 1, "%2x%2x%2x", &r, &g, &b) != 3)
        return std::nullopt;
    return Rgb{static_cast<int>(r), static_cast<int>(g), static_cast<int>(b)};
}

std::string describe(Rgb c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X", c.r, c.g, c.b);
    return buf;
}

std::optional<Picture> Picture::load(const std::filesystem::path& file, std::string* error) {
    SDL_Surface* raw = IMG_Load(file.c_str());
    if (!raw) {
        if (error) *error = "cannot load " + file.string() + ": " + IMG_GetError();
        return std::nullopt;
    }
    // Converting to RGB24 gives three bytes per pixel in r, g, b order whatever the file held,
    // which is the layout at() indexes.
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGB24, 0);
    // Freed before the result is checked, so the failure path below has nothing left to release.
    SDL_FreeSurface(raw);
    if (!rgb) {
        if (error) *error = std::string("cannot convert the picture: ") + SDL_GetError();
        return std::nullopt;
    }
    Picture p;
    p.w_ = rgb->w;
    p.h_ = rgb->h;
    p.rgb_.resize(static_cast<size_t>(p.w_) * p.h_ * 3);
    SDL_LockSurface(rgb);
    for (int y = 0; y < p.h_; ++y) {
        // Surface rows may be padded to `pitch` bytes, so they are copied one by one into a buffer
        // without gaps.
        const auto* row = static_cast<const unsigned char*>(rgb->pixels) + y * rgb->pitch;
        std::copy(row, row + p.w_ * 3, p.rgb_.begin() + static_cast<size_t>(y) * p.w_ * 3);
    }
    SDL_UnlockSurface(rgb);
    SDL_FreeSurface(rgb);
    return p;
}

// Does no bounds check: mean and shareNear clip their box first, and other callers must stay
// inside the picture themselves.
Rgb Picture::at(int x, int y) const {
    const unsigned char* px = &rgb_[(static_cast<size_t>(y) * w_ + x) * 3];
    return {px[0], px[1], px[2]};
}

// The low edge is clamped first, then serves as the lower bound of the high edge. An inverted or
// wholly outside box thus becomes empty, never negative in size.
PixelBox Picture::clip(PixelBox b) const {
    b.x0 = std::clamp(b.x0, 0, w_);
    b.x1 = std::clamp(b.x1, b.x0, w_);
    b.y0 = std::clamp(b.y0, 0, h_);
    b.y1 = std::clamp(b.y1, b.y0, h_);
    return b;
}

Rgb Picture::mean(PixelBox b) const {
    b = clip(b);
    long r = 0, g = 0, bl = 0, n = 0;
    for (int y = b.y0; y < b.y1; ++y)
        for (int x = b.x0; x < b.x1; ++x, ++n) {
            Rgb c = at(x, y);
            r += c.r, g += c.g, bl += c.b;
        }
    // A box with no pixels in the picture reads as black instead of dividing by zero.
    if (n == 0) return {};
    return {static_cast<int>(r / n), static_cast<int>(g / n), static_cast<int>(bl / n)};
}

double Picture::shareNear(PixelBox b, Rgb c, double radius) const {
    b = clip(b);
    long near = 0, n = 0;
    for (int y = b.y0; y < b.y1; ++y)
        for (int x = b.x0; x < b.x1; ++x, ++n)
            if (distance(at(x, y), c) <= radius) ++near;
    // An empty box has share 0 here, and so share 1 in shareFar.
    return n ? static_cast<double>(near) / n : 0;
}

PixelBox Picture::toPixels(const eng::Rect& r) const {
    // The canvas keeps its aspect, centred, with bars on the long side; y flips.
    const double scale = std::min(w_ / 1920.0, h_ / 1080.0);
    // In a 1280 x 1024 picture the scale is 2/3 and the canvas is 720 pixels high, leaving bars of
    // 152 above and below. A rectangle with y 0 and h 90 then covers rows 812 to 872.
    const double ox = (w_ - 1920 * scale) / 2, oy = (h_ - 1080 * scale) / 2;
    const double left = ox + r.x * scale, top = oy + (1080 - (r.y + r.h)) * scale;
    // Edges are rounded, not sizes, so rectangles that touch on the canvas also touch in pixels.
    return {static_cast<int>(std::lround(left)), static_cast<int>(std::lround(top)),
            static_cast<int>(std::lround(left + r.w * scale)),
            static_cast<int>(std::lround(top + r.h * scale))};
}

std::optional<TemplateLayout> TemplateLayout::load(const std::filesystem::path& file,
                                                   std::string* error) {
    std::ifstream in(file);
    if (!in) {
        if (error) *error = "cannot read " + file.string();
        return std::nullopt;
    }
    TemplateLayout t;
    // With exceptions turned off, a syntax error comes back as a discarded value, tested next.
    t.root_ = nlohmann::json::parse(in, nullptr, false);
    if (t.root_.is_discarded()) {
        if (error) *error = file.string() + " is not JSON";
        return std::nullopt;
    }
    return t;
}

namespace {

// Among children of the same name the first wins, so later twins cannot be reached by path.
const nlohmann::json* childNamed(const nlohmann::json& n, const std::string& name) {
    auto it = n.find("children");
    if (it == n.end() || !it->is_array()) return nullptr;
    for (auto& c : *it)
        if (c.value("name", "") == name) return &c;
    return nullptr;
}

eng::Vec2 vec2(const nlohmann::json& j) {
    return {j.at(0).get<float>(), j.at(1).get<float>()};
}

// The node's rectangle inside its parent's (both in canvas units, y up); nullopt for placements
// this reader does not follow.
std::optional<eng::Rect> placeIn(const nlohmann::json& node, const eng::Rect& parent) {
    auto it = node.find("rect");
    if (it == node.end()) return parent;  // objects without a rectangle of their own
    const auto& r = *it;
    for (const char* unsupported : {"scale", "rotation", "offsetMin", "offsetMax"})
        if (r.contains(unsupported)) return std::nullopt;
    // A rect that sets nothing is a 100 x 100 box centred in its parent.
    eng::Vec2 aMin{0.5f, 0.5f}, aMax{0.5f, 0.5f}, pivot{0.5f, 0.5f}, pos{0, 0}, size{100, 100};
    // `fill` is applied before the explicit keys so that they can override it; likewise `anchor`
    // replaces both anchorMin and anchorMax.
    if (r.value("fill", false)) aMin = {0, 0}, aMax = {1, 1}, size = {0, 0};
    if (r.contains("anchorMin")) aMin = vec2(r["anchorMin"]);
    if (r.contains("anchorMax")) aMax = vec2(r["anchorMax"]);
    if (r.contains("anchor")) aMin = aMax = vec2(r["anchor"]);
    if (r.contains("pivot")) pivot = vec2(r["pivot"]);
    if (r.contains("pos")) pos = vec2(r["pos"]);
    if (r.contains("size")) size = vec2(r["size"]);
    // Each edge starts from its own anchor, so with anchors apart `size` is added to the parent's
    // span. Anchors 0 and 1, a centred pivot and size -40 in a 1920 wide parent give x 20 to 1900.
    const float x0 = parent.x + parent.w * aMin.x + pos.x - size.x * pivot.x;
    const float y0 = parent.y + parent.h * aMin.y + pos.y - size.y * pivot.y;
    const float x1 = parent.x + parent.w * aMax.x + pos.x + size.x * (1 - pivot.x);
    const float y1 = parent.y + parent.h * aMax.y + pos.y + size.y * (1 - pivot.y);
    return eng::Rect{x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

// An empty path gives the root itself.
const nlohmann::json* TemplateLayout::node(const std::vector<std::string>& path) const {
    const nlohmann::json* n = &root_;
    for (auto& name : path)
        if (!(n = childNamed(*n, name))) return nullptr;
    return n;
}

std::optional<eng::Rect> TemplateLayout::rect(const std::vector<std::string>& path) const {
    std::optional<eng::Rect> r = placeIn(root_, eng::Rect{0, 0, 1920, 1080});
    const nlohmann::json* n = &root_;
    for (auto& name : path) {
        // Each rectangle depends on its parent's, so one unsupported placement anywhere above, the
        // root included, makes the whole path nullopt.
        if (!r || !(n = childNamed(*n, name))) return std::nullopt;
        r = placeIn(*n, *r);
    }
    return r;
}

// An unknown path and an object without children both give an empty list.
std::vector<std::string> TemplateLayout::children(const std::vector<std::string>& path) const {
    std::vector<std::string> names;
    const nlohmann::json* n = node(path);
    if (n && n->contains("children"))
        for (auto& c : (*n)["children"])
            names.push_back(c.value("name", ""));
    return names;
}

const nlohmann::json* TemplateLayout::component(const std::vector<std::string>& path,
                                                const std::string& type) const {
    const nlohmann::json* n = node(path);
    if (!n || !n->contains("components")) return nullptr;
    for (auto& c : (*n)["components"])
        if (c.value("type", "") == type) return &c;
    return nullptr;
}

std::string ButtonLook::describe() const {
    char buf[256];
    // The free describe needs its namespace here because the member of the same name hides it.
    std::snprintf(buf, sizeof buf,
                  "face %s (%.0f%% uniform), background beside it %s, caption box: %.0f%% unlike "
                  "the face, %.0f%% of the caption's colour",
                  e2e::describe(face).c_str(), faceUniform * 100, e2e::describe(outside).c_str(),
                  captionInk * 100, textColoured * 100);
    return buf;
}

// For a button 300 x 100 with its left edge at 100, the face strip spans x 112 to 148, or ends 6
// pixels before the caption if that comes sooner. The background strip spans x 82 to 94, and both
// cover 15 rows either side of the middle.
ButtonLook lookAtButton(const Picture& p, PixelBox button, PixelBox caption, Rgb captionColour) {
    const int w = button.width(), h = button.height();
    const int midY = (button.y0 + button.y1) / 2, band = std::max(1, h * 15 / 100);
    // The face: from just inside the left edge (past the rounded corner's reach at mid height)
    // to just before the caption.
    const int faceLeft = button.x0 + w * 4 / 100;
    const int faceRight = std::min(button.x0 + w * 16 / 100, caption.x0 - w * 2 / 100);
    // Keeps the strip at least one pixel wide when the caption starts close to the left edge.
    PixelBox face{faceLeft, midY - band, std::max(faceLeft + 1, faceRight), midY + band};
    PixelBox outside{button.x0 - w * 6 / 100, midY - band, button.x0 - w * 2 / 100, midY + band};

    ButtonLook l;
    // The face's mean comes first because the uniformity and caption ink shares are measured
    // against it.
    l.face = p.mean(face);
    l.outside = p.mean(outside);
    l.faceUniform = p.shareNear(face, l.face, 24);
    l.captionInk = p.shareFar(caption, l.face, 80);
    l.textColoured = p.shareNear(caption, captionColour, 60);
    // Uniformity alone would also pass on plain background, so the face must differ from what lies
    // beside it too.
    l.faceShown = l.faceUniform >= 0.9 && distance(l.face, l.outside) >= 60;
    // Both shares are needed: one shows that something covers the face, the other that it has the
    // text's colour.
    l.captionShown = l.captionInk >= 0.2 && l.textColoured >= 0.15;
    return l;
}

// Four characters at size 40 give a box 128 x 24, cut down to textRect if that is smaller.
eng::Rect captionBox(const eng::Rect& textRect, size_t chars, int fontSize) {
    // Full-width glyphs are about a font size wide; their ink fills less than that.
    const float w = std::min(textRect.w, 0.8f * fontSize * static_cast<float>(chars));
    const float h = std::min(textRect.h, 0.6f * fontSize);
    eng::Vec2 c = textRect.center();
    return {c.x - w / 2, c.y - h / 2, w, h};
}

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so "提交", six bytes long,
// gives 2.
size_t codePoints(const std::string& s) {
    return static_cast<size_t>(
        std::count_if(s.begin(), s.end(), [](char ch) { return (ch & 0xC0) != 0x80; }));
}

}  // namespace e2e
