// The live scene: top-level objects, the components waiting for their first frame, those that get
// a call every frame, and the destructions that complete at the end of the frame.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/scene/game_object.h"

namespace eng {

class Engine;
class Scheduler;

// What the scene's objects need of the engine that runs them: their routines, the sound output
// and the frame's times. The engine implements it; the scene reaches it through the world, so
// nothing below the frame loop includes the engine.
class WorldHost {
  public:
    virtual Scheduler& routines() = 0;
    virtual AudioSystem* audio() = 0;
    virtual double time() const = 0;
    virtual double deltaTime() const = 0;
    virtual uint64_t frameCount() const = 0;
    // When a sound asked for now should start, and how it is placed (see Engine).
    virtual double audioTime() const = 0;
    virtual AudioPlacement audioPlacement() const = 0;

  protected:
    ~WorldHost() = default;
};

class World {
  public:
    World(Engine* engine, WorldHost& host);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world of the engine the app runs on (the most recently made one that still exists).
    static World& current() { return *currentSlot(); }

    Engine& engine() const { return *engine_; }
    WorldHost& host() const { return host_; }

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
    static World*& currentSlot();
    std::unique_ptr<GameObject> detachRoot(GameObject* obj);
    void forget(GameObject& obj);

    World* previous_;
    Engine* engine_;
    WorldHost& host_;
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
