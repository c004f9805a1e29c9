// The live scene: top-level objects, the components waiting for their first frame, those that get
// a call every frame, and the destructions that complete at the end of the frame.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/game_object.h"

namespace eng {

class Engine;

class World {
  public:
    explicit World(Engine* engine) : engine_(engine) {}
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    Engine& engine() const { return *engine_; }

    // A new empty object, top-level or under `parent`.
    GameObject* create(std::string name, GameObject* parent = nullptr);
    // Takes a built tree (a clone) as a top-level object and wakes its components.
    GameObject* adopt(std::unique_ptr<GameObject> root);
    const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
    GameObject* findRoot(std::string_view name) const;

    void markDestroy(GameObject* obj);
    void markDestroy(Component* c);
    // Completes the destructions asked for so far (end of frame).
    void flushDestroyed();
    // Destroys every top-level object not kept across scene loads (deferred like any destroy).
    void unloadScene();

    // Frame steps: start() of components that have not had their first frame, then update().
    void runStarts();
    void runUpdates();

    // Bookkeeping of components attached to live objects.
    void registerComponent(Component* c);
    size_t updatingCount() const { return updating_.size(); }

  private:
    friend class GameObject;
    std::unique_ptr<GameObject> detachRoot(GameObject* obj);
    void forget(GameObject& obj);

    Engine* engine_;
    // Set while the world is freed with its engine: destructions asked for then (a component
    // letting go of objects it made) are moot, and the routines are gone already.
    bool closing_ = false;
    std::vector<std::unique_ptr<GameObject>> roots_;
    std::vector<Component*> pendingStart_;
    std::vector<Component*> updating_;
    std::vector<Ref<GameObject>> destroyObjects_;
    std::vector<Ref<Component>> destroyComponents_;
};

}  // namespace eng
