// The live scene (see world.h).
#include "engine/scene/world.h"

#include <algorithm>
#include <unordered_set>

#include "engine/loop/scheduler.h"

namespace eng {

// Takes scene objects from creation to release. Components of live objects queue in pendingStart_;
// runStarts() starts the active ones and moves those that want updates to updating_, which
// runUpdates() then goes through. Destruction has two steps: markDestroy() stops routines and
// queues the target, and flushDestroyed() later calls onDestroy() and frees it. Both component
// lists hold raw pointers, so an entry has to leave them before its component is freed.
World*& World::currentSlot() {
    static World* slot = nullptr;
    return slot;
}

World::World(Engine* engine, WorldHost& host)
    : previous_(currentSlot()), engine_(engine), host_(host) {
    currentSlot() = this;
}

World::~World() {
    // Hands the slot back to the world that was current before, which works only if worlds end in
    // the reverse order of their making.
    currentSlot() = previous_;
    // Free everything without running behaviours: the engine is going away.
    closing_ = true;
    pendingStart_.clear();
    updating_.clear();
    roots_.clear();
}

GameObject* World::create(std::string name, GameObject* parent) {
    auto obj = std::make_unique<GameObject>(std::move(name));
    obj->world_ = this;
    GameObject* raw = obj.get();
    roots_.push_back(std::move(obj));
    if (parent) raw->setParent(parent);
    return raw;
}

GameObject* World::adopt(std::unique_ptr<GameObject> root) {
    GameObject* raw = root.get();
    raw->parent_ = nullptr;
    roots_.push_back(std::move(root));
    // Runs after the tree is in roots_, so an awake() can already find its own root there.
    raw->awakeTree();
    return raw;
}

GameObject* World::findRoot(std::string_view name) const {
    for (auto& r : roots_)
        if (r->name() == name && !r->isDestroying()) return r.get();
    return nullptr;
}

std::unique_ptr<GameObject> World::detachRoot(GameObject* obj) {
    auto it = std::find_if(roots_.begin(), roots_.end(), [&](auto& r) { return r.get() == obj; });
    if (it == roots_.end()) return nullptr;
    auto self = std::move(*it);
    roots_.erase(it);
    return self;
}

void World::registerComponent(Component* c) {
    pendingStart_.push_back(c);
}

void World::markDestroy(GameObject* obj) {
    // An object already marked, alone or with an ancestor, is not queued again.
    if (!obj || obj->destroying_ || closing_) return;
    obj->walk(
        [&](GameObject& o) {
            o.destroying_ = true;
            for (auto& c : o.components_)
                host_.routines().stopOwner(c.get());
        },
        true);
    // Only the top of the subtree is queued; its descendants are freed with it.
    destroyObjects_.emplace_back(obj);
}

void World::markDestroy(Component* c) {
    if (!c || closing_) return;
    host_.routines().stopOwner(c);
    destroyComponents_.emplace_back(c);
}

void World::forget(GameObject& root) {
    std::unordered_set<Component*> gone;
    root.walk(
        [&](GameObject& o) {
            for (auto& c : o.components_)
                gone.insert(c.get());
        },
        true);
    auto drop = [&](std::vector<Component*>& v) {
        std::erase_if(v, [&](Component* c) { return gone.count(c) != 0; });
    };
    drop(pendingStart_);
    drop(updating_);
}

void World::flushDestroyed() {
    // Destroys may be asked for by onDestroy() itself; loop until none is left.
    while (!destroyObjects_.empty() || !destroyComponents_.empty()) {
        // The queue is moved out first, because an onDestroy() may append to it during the loop.
        auto comps = std::move(destroyComponents_);
        destroyComponents_.clear();
        for (auto& ref : comps) {
            Component* c = ref.get();
            // A component marked twice was freed by its first entry, so its second Ref reads null.
            if (!c) continue;
            GameObject* o = c->owner_;
            if (o->destroying_) continue;  // goes with its object
            c->onDestroy();
            std::erase(pendingStart_, c);
            std::erase(updating_, c);
            auto& list = o->components_;
            std::erase_if(list, [&](auto& p) { return p.get() == c; });
        }
        auto objs = std::move(destroyObjects_);
        destroyObjects_.clear();
        for (auto& ref : objs) {
            GameObject* o = ref.get();
            if (!o) continue;
            o->walk(
                [](GameObject& n) {
                    for (auto& c : n.components_)
                        c->onDestroy();
                },
                true);
            // Has to come before the erase below, while the subtree can still be walked to collect
            // its components.
            forget(*o);
            if (o->parent_) {
                auto& sib = o->parent_->children_;
                std::erase_if(sib, [&](auto& p) { return p.get() == o; });
            } else {
                std::erase_if(roots_, [&](auto& p) { return p.get() == o; });
            }
        }
    }
    host_.routines().purge();
}

void World::unloadScene() {
    for (auto& r : roots_)
        if (!r->keepAcrossLoads()) markDestroy(r.get());
}

void World::runStarts() {
    // Components attached during a start() wait for the next frame.
    auto batch = std::move(pendingStart_);
    pendingStart_.clear();
    std::vector<Component*> later;
    for (Component* c : batch) {
        if (c->owner_->destroying_) continue;
        if (!c->isActiveAndEnabled()) {
            // Keeps waiting in the queue, with started_ still false.
            later.push_back(c);  // starts once its object is active
            continue;
        }
        c->started_ = true;
        // Listed before start() runs, so a runUpdates() that follows in the same frame already
        // reaches it.
        if (c->wantsUpdate_) updating_.push_back(c);
        c->start();
    }
    // Those still waiting go ahead of newcomers: if A is inactive and B's start() attaches C, the
    // queue becomes A, C.
    pendingStart_.insert(pendingStart_.begin(), later.begin(), later.end());
}

void World::runUpdates() {
    // Index loop: components may be registered (appended) while updating.
    size_t n = updating_.size();
    // n is fixed beforehand, so components appended by an update() wait for the next call; the
    // second bound covers a list that has shrunk.
    for (size_t i = 0; i < n && i < updating_.size(); ++i) {
        Component* c = updating_[i];
        if (c->owner_->destroying_ || !c->isActiveAndEnabled()) continue;
        c->update();
    }
}

}  // namespace eng
