// A named node of the scene graph: a parent, ordered children, an active flag, components and a
// layout rectangle. Objects outside any world are templates (prototypes) that only get cloned.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/rect_transform.h"

namespace eng {

class World;

class GameObject : public Object {
  public:
    explicit GameObject(std::string name = "GameObject") : name_(std::move(name)) {}
    ~GameObject() override;
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }

    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const;
    void setActive(bool a) { active_ = a; }

    // Layout rectangle; every object has one, hasRect tells whether the template gave it one.
    RectTransform& rect() { return rect_; }
    const RectTransform& rect() const { return rect_; }
    bool hasRect() const { return hasRect_; }
    void setHasRect(bool h) { hasRect_ = h; }

    GameObject* parent() const { return parent_; }
    size_t childCount() const { return children_.size(); }
    GameObject* child(size_t i) const {
        return i < children_.size() ? children_[i].get() : nullptr;
    }
    // The first direct child with that name, or null.
    GameObject* findChild(std::string_view name) const;
    size_t siblingIndex() const;
    // Moves this object under `parent` as its last child; null makes it a top-level object.
    // Local layout values are kept.
    void setParent(GameObject* parent);
    // Appends a detached object (a template being built) as the last child.
    GameObject* addChild(std::unique_ptr<GameObject> child);

    // Adds a component; on a live object its awake() runs before this returns.
    template <class T, class... A>
    T* addComponent(A&&... args) {
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = c.get();
        attach(std::move(c));
        return raw;
    }
    Component* attach(std::unique_ptr<Component> c);

    template <class T>
    T* getComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Components of type T on this object and its descendants, depth first, an object before its
    // children, each object's components in order. Inactive objects hide their subtrees.
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collect<T>(out, includeInactive);
        return out;
    }
    // Visits this object and its descendants in the same order.
    template <class F>
    void walk(F&& f, bool includeInactive = false) {
        if (!includeInactive && !active_) return;
        f(*this);
        for (size_t i = 0; i < children_.size(); ++i)
            children_[i]->walk(f, includeInactive);
    }

    // Marks the object and its subtree for destruction at the end of the frame; its routines stop
    // at once.
    void destroy();
    bool isDestroying() const { return destroying_; }

    bool keepAcrossLoads() const { return keep_; }
    void setKeepAcrossLoads(bool k) { keep_ = k; }

    World* world() const { return world_; }

    // Written by the UI layout pass; read by hit testing and the renderers.
    Placement placement;

    // Deep copy into `world` (null: another template). Components' awake() runs once the whole
    // copy is built, in tree order.
    std::unique_ptr<GameObject> cloneTree(World* world) const;

  private:
    friend class World;
    template <class T>
    void collect(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !active_) return;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (auto& ch : children_)
            ch->collect<T>(out, includeInactive);
    }
    std::unique_ptr<GameObject> copyTree(World* world) const;
    void awakeTree();

    std::string name_;
    bool active_ = true;
    bool hasRect_ = true;
    bool keep_ = false;
    bool destroying_ = false;
    RectTransform rect_;
    GameObject* parent_ = nullptr;
    World* world_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace eng
