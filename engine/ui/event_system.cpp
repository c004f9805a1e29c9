// Pointer dispatch (see event_system.h).
#include "engine/ui/event_system.h"

#include <cmath>

#include "engine/scene/world.h"
#include "engine/ui/layout.h"
#include "engine/ui/ui_behaviour.h"

namespace eng {

namespace {

// Turns queued pointer events into calls on the components that handle them. process empties the
// queue and lays out the world before each event; handle then finds the object hit, updates the
// hover and runs the press, drag and click steps. findHandler climbs from the hit object to the
// nearest one that takes an event type, and send delivers the event there. pointers_ keeps the
// press, drag and hover objects of each pointer id from one event to the next.
bool handles(GameObject& o, PointerEventType type) {
    for (auto& c : o.components()) {
        auto* h = dynamic_cast<PointerHandler*>(c.get());
        if (h && c->enabled() && h->handlesPointer(type)) return true;
    }
    return false;
}

// The first object, `obj` or an ancestor, with a component that handles `type`.
GameObject* findHandler(GameObject* obj, PointerEventType type) {
    for (GameObject* o = obj; o; o = o->parent())
        if (handles(*o, type)) return o;
    return nullptr;
}

// Every component of the object that handles the event gets it, in component order.
void send(GameObject* o, PointerEventType type, PointerEventData& d) {
    // Null is accepted, so callers can pass the result of findHandler or of a Ref without a check.
    if (!o || o->isDestroying()) return;
    // The targets are gathered before the first call, because a handler that changes the component
    // list would disturb a loop running over it.
    std::vector<PointerHandler*> targets;
    for (auto& c : o->components()) {
        auto* h = dynamic_cast<PointerHandler*>(c.get());
        if (h && c->enabled() && h->handlesPointer(type)) targets.push_back(h);
    }
    for (auto* h : targets)
        h->onPointer(type, d);
}

bool hits(const GameObject& o, Vec2 pos) {
    const Placement& p = o.placement;
    if (!p.onCanvas || !p.clip.contains(pos)) return false;
    // The clip is tested in canvas space, but the rectangle in the object's own space, where it is
    // upright even if the object is turned. A transform without an inverse, such as a scale of 0,
    // is never hit.
    auto inv = p.toCanvas.inverse();
    if (!inv) return false;
    Vec2 local = inv->apply(pos);
    return p.own.contains(local);
}

}  // namespace

GameObject* EventSystem::raycast(World& world, Vec2 pos) {
    GameObject* top = nullptr;
    // Drawing order, so the last hit is the topmost.
    forEachShown(world, [&](GameObject& o) {
        for (auto& c : o.components()) {
            auto* g = dynamic_cast<Graphic*>(c.get());
            if (g && g->enabled() && g->raycastTarget && hits(o, pos)) {
                top = &o;
                break;
            }
        }
    });
    return top;
}

void EventSystem::process(World& world, bool multiTouch) {
    if (queue_.empty()) return;
    // The queue is moved out first, so events queued by a handler wait for the next call instead
    // of growing the vector being looped over.
    auto events = std::move(queue_);
    queue_.clear();
    for (auto& e : events) {
        layoutWorld(world);  // an earlier event may have changed the screen
        handle(world, e, multiTouch);
    }
}

void EventSystem::handle(World& world, const Event& e, bool multiTouch) {
    if (!multiTouch && e.id != kMouse) {
        // The mouse is exempt on both sides: its events are not dropped for a finger, and a held
        // mouse button does not block one.
        for (auto& [id, p] : pointers_)
            if (id != kMouse && id != e.id && p.down) return;  // another finger owns the screen
    }
    Pointer& p = pointers_[e.id];
    GameObject* hit = raycast(world, e.pos);
    PointerEventData d;
    d.pointerId = e.id;
    d.position = e.pos;
    d.pressPosition = p.pressPos;
    // p.pos still holds the previous event's position here; it is updated only at the end of the
    // function.
    d.delta = e.pos - p.pos;
    d.target = hit;

    // Hover follows the pointer (for the highlighted tint).
    GameObject* hover = findHandler(hit, PointerEventType::Enter);
    // Hover is tracked by handler, not by hit object, so moving between two children of one button
    // sends nothing if neither handles Enter itself.
    if (hover != p.hover.get()) {
        send(p.hover.get(), PointerEventType::Exit, d);
        p.hover = hover;
        send(hover, PointerEventType::Enter, d);
    }

    switch (e.kind) {
        case Kind::Down: {
            p.down = true;
            p.pressPos = d.pressPosition = e.pos;
            GameObject* press = findHandler(hit, PointerEventType::Down);
            // A control that handles only clicks is remembered too, since the release compares its
            // click target with the press. send skips it for Down.
            if (!press) press = findHandler(hit, PointerEventType::Click);
            p.press = press;
            p.drag = findHandler(hit, PointerEventType::BeginDrag);
            p.eligibleForClick = true;
            p.dragging = false;
            send(press, PointerEventType::Down, d);
            break;
        }
        case Kind::Move: {
            if (p.down && p.drag && !p.dragging) {
                Vec2 m = e.pos - p.pressPos;
                // The distance is measured from the press, not from the last move: an offset of
                // (9, 8) is about 12.04 long and starts the drag, while (8, 8) is about 11.3 and
                // does not.
                if (std::hypot(m.x, m.y) >= kDragThreshold) {
                    p.dragging = true;
                    send(p.drag.get(), PointerEventType::BeginDrag, d);
                    // When another object takes the drag, such as a list around a button, the
                    // pressed control gets its Up now and can no longer click. An object that
                    // takes both keeps its press and may still click.
                    if (p.press.get() != p.drag.get()) {
                        send(p.press.get(), PointerEventType::Up, d);
                        p.press = nullptr;
                        p.eligibleForClick = false;
                    }
                }
            }
            if (p.dragging) send(p.drag.get(), PointerEventType::Drag, d);
            break;
        }
        case Kind::Up: {
            if (!p.down) break;
            // The release can come at a new position without a move before it, so the last step is
            // delivered before EndDrag.
            if (p.dragging && e.pos != p.pos) send(p.drag.get(), PointerEventType::Drag, d);
            GameObject* press = p.press.get();
            send(press, PointerEventType::Up, d);
            GameObject* clickTarget = findHandler(hit, PointerEventType::Click);
            if (press && p.eligibleForClick && clickTarget == press)
                send(press, PointerEventType::Click, d);
            if (p.dragging) send(p.drag.get(), PointerEventType::EndDrag, d);
            p.down = false;
            p.dragging = false;
            p.press = nullptr;
            p.drag = nullptr;
            // A lifted finger hovers over nothing, so it gets its Exit and its entry is dropped.
            // erase destroys p, so the function must return before p.pos is written below.
            if (e.id != kMouse) {
                send(p.hover.get(), PointerEventType::Exit, d);
                pointers_.erase(e.id);
                return;
            }
            break;
        }
        case Kind::Wheel: {
            d.scroll = e.steps;
            send(findHandler(hit, PointerEventType::Scroll), PointerEventType::Scroll, d);
            break;
        }
    }
    p.pos = e.pos;
}

}  // namespace eng
