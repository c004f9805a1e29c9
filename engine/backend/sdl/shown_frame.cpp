// Skipping unchanged frames (see shown_frame.h).
#include "engine/backend/sdl/shown_frame.h"

#include "engine/ui/shape.h"

namespace eng {

namespace {
// Decides whether a draw list would repeat what the window already shows. remember copies each
// item together with the text fields and shape revision that can change behind its pointers, and
// same checks a new list against those copies in draw order, by exact equality. Nothing matches
// before the first remember, or after forget until the next one.
bool sameAffine(const Affine& a, const Affine& b) {
    return a.a == b.a && a.b == b.b && a.c == b.c && a.d == b.d && a.tx == b.tx && a.ty == b.ty;
}
}  // namespace

ShownFrame::Shown ShownFrame::capture(const DrawItem& d) {
    Shown s;
    s.item = d;
    if (const Text* t = d.text) {
        s.text = t->text;
        s.fontSize = t->fontSize;
        s.alignment = t->alignment;
        s.wrap = t->wrap;
        s.bold = t->bold;
        s.lineSpacing = t->lineSpacing;
    }
    if (d.shape) s.shapeRevision = d.shape->revision();
    return s;
}

bool ShownFrame::equal(const Shown& s, const DrawItem& d) {
    const DrawItem& a = s.item;
    if (a.kind != d.kind || !sameAffine(a.toCanvas, d.toCanvas) || !(a.rect == d.rect) ||
        !(a.clip == d.clip) || !(a.color == d.color) || a.sprite != d.sprite ||
        a.preserveAspect != d.preserveAspect || a.rotation != d.rotation || !(a.scale == d.scale))
        return false;
    // Equal pointers alone are not enough, as a shape can change in place. The revision is read
    // through the new item's pointer, not the stored one.
    if (a.shape != d.shape || (d.shape && s.shapeRevision != d.shape->revision())) return false;
    // Only presence is compared: another Text object with equal content still counts as unchanged.
    if ((a.text == nullptr) != (d.text == nullptr)) return false;
    if (!d.text) return true;
    const Text& t = *d.text;
    return s.text == t.text && s.fontSize == t.fontSize && s.alignment == t.alignment &&
           s.wrap == t.wrap && s.bold == t.bold && s.lineSpacing == t.lineSpacing;
}

bool ShownFrame::same(const std::vector<DrawItem>& items, int w, int h) const {
    // Equal counts also keep shown_[i] in range below.
    if (!valid_ || w != w_ || h != h_ || items.size() != shown_.size()) return false;
    for (size_t i = 0; i < items.size(); ++i)
        if (!equal(shown_[i], items[i])) return false;
    return true;
}

void ShownFrame::remember(const std::vector<DrawItem>& items, int w, int h) {
    shown_.clear();
    shown_.reserve(items.size());
    for (const DrawItem& d : items)
        shown_.push_back(capture(d));
    w_ = w;
    h_ = h;
    valid_ = true;
}

}  // namespace eng
