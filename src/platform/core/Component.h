#pragma once

#include <cstdint>

#include "platform/core/Object.h"
#include "platform/core/ServiceRegistry.h"

namespace rubble {

class Collider;
struct Collision;
class DebugLog;
struct PointerEvent;
class GameClock;
class SceneObject;
class Transform;
class TypeInfo;
class World;

/// A part of a scene object: the engine's own components (camera, rigid body, audio source,
/// widgets...) and the game's behaviours alike.
///
/// The lifecycle, enforced by the engine (World):
/// - Awake runs once, when the object is first active in the hierarchy (scene load, clone,
///   first activation, or AddComponent on an active object), whether or not the component is
///   enabled.
/// - OnEnable runs every time the component is enabled while its object is active in the
///   hierarchy, right after Awake the first time. OnDisable is its reverse, and also runs
///   before an active object is destroyed. OnDestroy runs at destruction, for components that
///   were awoken.
/// - Start runs once, before the first Update, in the frame after the component was first
///   enabled. When a scene loads, every Awake and OnEnable of its objects runs before any Start.
/// - Update runs every frame and FixedUpdate every physics step, for started components that
///   are enabled on active objects.
/// - Activating an object runs Awake and OnEnable on it and its newly active descendants inside
///   the activation call: parent first, then children in order, components in list order.
///   Deactivating an object or an ancestor drops every timed routine below it; disabling a
///   component stops its Update but not its routines.
/// - An exception escaping any of these callbacks is caught at its boundary and logged with
///   the object, the component and, for a missing reference, the field; the rest of that
///   callback is skipped and the game goes on.
///
/// Contacts (trigger enter and exit, collision enter) are delivered after each physics step,
/// never from inside the physics engine; pointer-down and pointer-up notifications come from the
/// UI before Update. Both go through the same callback boundary.
///
/// Overrides of the hooks must be public: the registry looks at them to learn which components
/// need Update, FixedUpdate, contacts and pointer notifications at all.
class Component : public Object {
public:
  Component() = default;
  ~Component() override;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void FixedUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  /// Another collider entered (or left) a trigger of this object, or this object's trigger.
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerExit(Collider& /*other*/) {}
  /// This object started touching another collider with a solid contact.
  virtual void OnCollisionEnter(const Collision& /*collision*/) {}
  /// The pointer went down (or up, after going down) on this object's widget.
  virtual void OnPointerDown(const PointerEvent& /*event*/) {}
  virtual void OnPointerUp(const PointerEvent& /*event*/) {}

  /// The scene object this component belongs to.
  SceneObject& Owner() const { return *owner_; }
  /// The transform of the owning object.
  Transform& OwnerTransform() const;

  /// The component's own enabled flag.
  bool IsEnabled() const { return enabled_; }
  /// Enables or disables the component, running OnEnable / OnDisable when its object is active.
  void SetEnabled(bool enabled);
  /// Enabled, and its object active in the hierarchy: the state in which it receives Update.
  bool IsActiveAndEnabled() const { return live_; }

  /// The registered description of this component's type.
  const TypeInfo& Type() const;

protected:
  /// The world this component's object lives in, and the services it offers.
  World& GetWorld() const;
  ServiceRegistry& Services() const;
  /// The world's service of type T (the physics, the render scene, the stored settings...).
  template <class T>
  T& Service() const {
    return Services().Get<T>();
  }
  GameClock& Clock() const;
  DebugLog& Log() const;

private:
  friend class World;
  friend class SceneObject;
  friend class Transform;
  friend class RoutineScheduler;

  SceneObject* owner_ = nullptr;
  mutable const TypeInfo* type_ = nullptr;
  int32_t updateSlot_ = -1;
  int32_t fixedUpdateSlot_ = -1;
  uint32_t routineCount_ = 0;
  bool enabled_ = true;
  bool awoken_ = false;
  bool live_ = false;  // OnEnable delivered and not yet taken back by OnDisable
  bool started_ = false;
  bool startQueued_ = false;
};

}  // namespace rubble
