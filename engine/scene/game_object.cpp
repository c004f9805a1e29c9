// Scene objects: hierarchy, components, cloning and destruction marks (see game_object.h).
#include "engine/scene/game_object.h"

#include <algorithm>

#include "engine/scene/world.h"

namespace eng {

// Keeps the scene tree and moves ownership around in it. Children and components are held by
// unique_ptr in their object, top-level objects in the world's roots_, while parent_, world_ and
// owner_ are plain back pointers that have to change together with the ownership. Templates have
// no world: their components stay asleep until copyTree() makes a live copy and awakeTree()
// registers and wakes it.
GameObject::~GameObject() {
    // Children first, then own components, so nothing sees a half-freed parent.
    children_.clear();
    components_.clear();
}

bool GameObject::activeInHierarchy() const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (!o->active_) return false;
    return true;
}

GameObject* GameObject::findChild(std::string_view name) const {
    for (auto& c : children_)
        if (c->name_ == name) return c.get();
    return nullptr;
}

size_t GameObject::siblingIndex() const {
    if (parent_) {
        for (size_t i = 0; i < parent_->children_.size(); ++i)
            if (parent_->children_[i].get() == this) return i;
    } else if (world_) {
        auto& r = world_->roots_;
        for (size_t i = 0; i < r.size(); ++i)
            if (r[i].get() == this) return i;
    }
    // An object with neither parent nor world, such as a template root, also gets 0.
    return 0;
}

void GameObject::setParent(GameObject* parent) {
    if (parent == this) return;
    // Walks up from the new parent: moving A under its grandchild C visits C, B, then A, and stops
    // there with nothing changed.
    for (GameObject* p = parent; p; p = p->parent_)
        if (p == this) return;  // would make a cycle
    // Holds the object between leaving its old list and entering the new one; without it the erase
    // below would free the object.
    std::unique_ptr<GameObject> self;
    if (parent_) {
        auto& sib = parent_->children_;
        auto it = std::find_if(sib.begin(), sib.end(), [&](auto& c) { return c.get() == this; });
        self = std::move(*it);
        sib.erase(it);
    } else if (world_) {
        self = world_->detachRoot(this);
    }
    if (!self) return;  // a template root is owned by its asset and cannot move
    parent_ = parent;
    if (parent) {
        parent->children_.push_back(std::move(self));
    } else {
        world_->roots_.push_back(std::move(self));
    }
}

GameObject* GameObject::addChild(std::unique_ptr<GameObject> child) {
    GameObject* raw = child.get();
    raw->parent_ = this;
    raw->world_ = world_;
    children_.push_back(std::move(child));
    return raw;
}

Component* GameObject::attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->owner_ = this;
    components_.push_back(std::move(c));
    if (world_) {
        world_->registerComponent(raw);
        if (!raw->awoken_) {
            // Set before the call, so that awakeTree() skips a component already woken here.
            raw->awoken_ = true;
            raw->awake();
        }
    }
    return raw;
}

void GameObject::destroy() {
    if (world_) world_->markDestroy(this);
}

std::unique_ptr<GameObject> GameObject::copyTree(World* world) const {
    auto copy = std::make_unique<GameObject>(name_);
    copy->active_ = active_;
    copy->hasRect_ = hasRect_;
    copy->rect_ = rect_;
    copy->world_ = world;
    for (auto& c : components_) {
        // A null clone leaves the component out of the copy. Clones start unawoken and unstarted,
        // because Component's copy constructor copies neither flag.
        if (auto cc = c->clone()) {
            cc->owner_ = copy.get();
            copy->components_.push_back(std::move(cc));
        }
    }
    copy->children_.reserve(children_.size());
    for (auto& ch : children_) {
        auto cc = ch->copyTree(world);
        cc->parent_ = copy.get();
        copy->children_.push_back(std::move(cc));
    }
    return copy;
}

void GameObject::awakeTree() {
    // Index loop: an awake may attach further components to this object (they wake on attach).
    for (size_t i = 0; i < components_.size(); ++i) {
        // The pointer stays good if awake() makes components_ grow, since the vector moves only
        // the unique_ptrs.
        Component* c = components_[i].get();
        if (c->awoken_) continue;
        world_->registerComponent(c);
        c->awoken_ = true;
        c->awake();
    }
    for (size_t i = 0; i < children_.size(); ++i)
        children_[i]->awakeTree();
}

std::unique_ptr<GameObject> GameObject::cloneTree(World* world) const {
    return copyTree(world);
}

}  // namespace eng
