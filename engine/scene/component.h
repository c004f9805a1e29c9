// A behaviour attached to a scene object. The frame loop calls awake() when it is attached to a
// live object, start() just before its first frame, update() every frame when it asked for
// updates, and onDestroy() when its object is freed. Routines started on it end with it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/scene/object.h"

namespace eng {

class GameObject;
class Engine;
class World;
class WorldHost;
class Routine;
struct RectTransform;
struct ReadContext;
class FieldReader;

using RoutineId = uint64_t;

class Component : public Object {
  public:
    Component() = default;
    Component(const Component& o) : Object(o), enabled_(o.enabled_), wantsUpdate_(o.wantsUpdate_) {}
    Component& operator=(const Component&) = delete;
    ~Component() override;

    GameObject* gameObject() const { return owner_; }
    RectTransform& rect() const;
    // The engine, and what the scene needs of it, through the object's world (the current
    // world while the component is on no object).
    Engine& engine() const;
    WorldHost& host() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool e) { enabled_ = e; }
    // Enabled and on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const;

    virtual void awake() {}
    virtual void start() {}
    virtual void update() {}
    virtual void onDestroy() {}

    // A copy for a cloned object; components that templates cannot hold return null.
    virtual std::unique_ptr<Component> clone() const { return nullptr; }
    // Reads the fields a template gives; throws TemplateError for a bad field.
    virtual void read(const nlohmann::json& fields, ReadContext& ctx);

    // Starts a routine owned by this component: its first step runs inside this call.
    RoutineId startRoutine(Routine routine);
    void stopRoutine(RoutineId id);
    void stopAllRoutines();

    bool started() const { return started_; }

  protected:
    // Components that override update() call this in their constructor.
    void wantUpdates() { wantsUpdate_ = true; }
    // Reads the fields every component takes ("type", "enabled"); an override of read() calls it
    // first, reads its own fields, then finishes the reader.
    void readCommon(FieldReader& r);

  private:
    friend class GameObject;
    friend class World;
    World& world() const;
    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool wantsUpdate_ = false;
    bool started_ = false;
    bool awoken_ = false;
};

// Implements clone() for a component whose fields are plain copyable values.
template <class Derived, class Base = Component>
class Cloneable : public Base {
  public:
    using Base::Base;
    std::unique_ptr<Component> clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
};

}  // namespace eng
