// Fields and behaviour of the UI controls (see ui_behaviour.h, image.h, text.h, selectable.h,
// event_trigger.h).
#include <map>

#include "engine/assets/asset_store.h"
#include "engine/scene/game_object.h"
#include "engine/scene/registry.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

namespace eng {

// Loads the controls' fields and turns pointer events into state and callbacks. Each read opens a
// FieldReader, takes the shared fields through a helper, then its own, and calls finish last. For
// selectables, onPointer records hover and press, from which state and tint are worked out on
// demand, while a click goes to the virtual onClick: Button invokes its listeners, Toggle flips
// its value. EventTrigger instead runs whichever of its entries have the event's type.
void Canvas::read(const nlohmann::json& fields, ReadContext& ctx) {
    FieldReader r(fields, ctx);
    readCommon(r);
    r.getVec2("referenceResolution", referenceResolution);
    r.finish();
}

void Graphic::readGraphic(FieldReader& r) {
    readCommon(r);
    r.getColor("color", color);
    r.get("raycastTarget", raycastTarget);
}

void Image::read(const nlohmann::json& fields, ReadContext& ctx) {
    FieldReader r(fields, ctx);
    readGraphic(r);
    std::string path;
    if (r.get("sprite", path) && !path.empty()) {
        // Without an asset store the lookup counts as not found, so a named picture is then
        // reported as a failure. An empty path skips this and leaves the sprite as it was.
        sprite = ctx.assets ? ctx.assets->findSprite(path) : nullptr;
        if (!sprite) r.fail("no picture at \"" + path + "\"");
    }
    r.get("preserveAspect", preserveAspect);
    r.finish();
}

void Text::read(const nlohmann::json& fields, ReadContext& ctx) {
    static const std::map<std::string, TextAlign> kAlign = {
        {"top-left", TextAlign::TopLeft},        {"top", TextAlign::Top},
        {"top-right", TextAlign::TopRight},      {"left", TextAlign::Left},
        {"center", TextAlign::Center},           {"right", TextAlign::Right},
        {"bottom-left", TextAlign::BottomLeft},  {"bottom", TextAlign::Bottom},
        {"bottom-right", TextAlign::BottomRight}};
    FieldReader r(fields, ctx);
    readGraphic(r);
    // Only a text read from the fields is kept as the source; later changes to `text` leave
    // `source` alone.
    if (r.get("text", text)) source = text;
    r.get("fontSize", fontSize);
    // Checked whether or not the field was given; the default of 36 passes.
    if (fontSize <= 0 || fontSize > 1000) r.fail("\"fontSize\" must be 1 to 1000");
    std::string align;
    if (r.get("alignment", align)) {
        auto it = kAlign.find(align);
        if (it == kAlign.end()) r.fail("unknown alignment \"" + align + "\"");
        alignment = it->second;
    }
    r.get("wrap", wrap);
    r.get("bold", bold);
    r.get("lineSpacing", lineSpacing);
    r.finish();
}

// --- Selectable, Button, Toggle ---

Selectable::State Selectable::state() const {
    // The order sets the priority: a control that is hovered and pressed shows Pressed, and one
    // that isn't interactable shows Disabled whatever the pointer does.
    if (!interactable) return State::Disabled;
    if (pressed_) return State::Pressed;
    if (hovered_) return State::Highlighted;
    return State::Normal;
}

Color Selectable::tint() const {
    switch (state()) {
        case State::Disabled:
            return disabledColor;
        case State::Pressed:
            return pressedColor;
        case State::Highlighted:
            return highlightedColor;
        case State::Normal:
            break;
    }
    return normalColor;
}

Graphic* Selectable::targetGraphic() const {
    return gameObject()->getComponent<Graphic>();
}

bool Selectable::handlesPointer(PointerEventType t) const {
    switch (t) {
        case PointerEventType::Enter:
        case PointerEventType::Exit:
        case PointerEventType::Down:
        case PointerEventType::Up:
        case PointerEventType::Click:
            return true;
        default:
            return false;
    }
}

void Selectable::onPointer(PointerEventType t, PointerEventData&) {
    switch (t) {
        case PointerEventType::Enter:
            hovered_ = true;
            break;
        case PointerEventType::Exit:
            // The press is left standing, so a control the pointer slides off while held stays
            // Pressed until Up arrives.
            hovered_ = false;
            break;
        case PointerEventType::Down:
            // A press that begins while the control isn't interactable is not recorded, so
            // enabling it before the release doesn't make it look pressed.
            pressed_ = interactable;
            break;
        case PointerEventType::Up:
            pressed_ = false;
            break;
        case PointerEventType::Click:
            // Checked again here because the control may have been disabled since the Down event.
            if (isActiveAndEnabled() && interactable) onClick();
            break;
        default:
            break;
    }
}

void Selectable::readSelectable(FieldReader& r) {
    readCommon(r);
    r.get("interactable", interactable);
    r.getColor("normalColor", normalColor);
    r.getColor("highlightedColor", highlightedColor);
    r.getColor("pressedColor", pressedColor);
    r.getColor("disabledColor", disabledColor);
}

// Goes straight to onClick without touching the hover and press flags, so the tint doesn't change.
void Selectable::press() {
    if (isActiveAndEnabled() && interactable) onClick();
}

void Button::read(const nlohmann::json& fields, ReadContext& ctx) {
    FieldReader r(fields, ctx);
    readSelectable(r);
    r.finish();
}

void Button::onClick() {
    onClickEvent.invoke();
}

void Toggle::read(const nlohmann::json& fields, ReadContext& ctx) {
    FieldReader r(fields, ctx);
    readSelectable(r);
    // Written directly and not through setIsOn, so loading runs no listeners; awake later brings
    // the checkmark in line with the value.
    r.get("isOn", isOn);
    r.get("checkmark", checkmark);
    r.finish();
}

void Toggle::awake() {
    showCheckmark();
}

void Toggle::setIsOn(bool on) {
    // Setting the value it already has does nothing, so a listener that sets the same value again
    // doesn't start an endless round of calls.
    if (on == isOn) return;
    isOn = on;
    // The value and the checkmark are both updated before the listeners run, so they find the
    // toggle in its new state.
    showCheckmark();
    onValueChanged.invoke(isOn);
}

void Toggle::onClick() {
    setIsOn(!isOn);
}

void Toggle::showCheckmark() {
    if (checkmark.empty()) return;
    gameObject()->walk(
        [&](GameObject& o) {
            // The toggle's own object is left out even if it bears the checkmark's name, since
            // switching off would otherwise deactivate the toggle itself. Each visited descendant
            // with that name is switched, not just the first.
            if (&o != gameObject() && o.name() == checkmark) o.setActive(isOn);
        },
        true);
}

// --- EventTrigger ---

bool EventTrigger::handlesPointer(PointerEventType t) const {
    for (auto& e : entries)
        if (e.type == t) return true;
    return false;
}

void EventTrigger::onPointer(PointerEventType t, PointerEventData& d) {
    if (!isActiveAndEnabled()) return;
    // Entries added by a callback wait for the next event.
    size_t n = entries.size();
    // The second bound covers callbacks that remove entries: if the first of three removes two,
    // the size is 1 and the loop ends at i = 1.
    for (size_t i = 0; i < n && i < entries.size(); ++i)
        if (entries[i].type == t) entries[i].callback.invoke(d);
}

}  // namespace eng
