#pragma once

#include <cstdint>

#include "platform/core/Behaviour.h"
#include "platform/core/FieldTypes.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"

namespace rubble {
class MeshRenderer;
}

namespace rubble::game {

class PlaneLerp;

/// An attack object that explodes on impact: a trigger contact with something tagged "Hit" or
/// "break", or a collision with something tagged "break", each taken once. On a plane it also
/// swaps its intact model for the broken one; 1.5 s after an impact it removes the plane's mover
/// (on a plane) or switches its own object off.
class OnTriggerExplode final : public Behaviour {
  RUBBLE_COMPONENT(OnTriggerExplode)
public:
  /// Template cloned at the object's own position and rotation on each impact.
  Ref<SceneObject> explosion;
  /// The plane's broken version: cloned on a "Hit", shown on a "break", detached and shown on a
  /// collision.
  Ref<SceneObject> breakablePlane;
  /// The intact model, switched off on impact when hasParent is set.
  Ref<MeshRenderer> mesh;
  /// The object belongs to a plane flown by `parent`.
  bool hasParent = false;
  /// The plane's mover.
  Ref<PlaneLerp> parent;

private:
  // One guard per contact path: the "Hit" trigger, the "break" trigger, the collision.
  bool oneTimeusage = false;
  bool oneTimeusage1 = false;
  bool oneTimeusage2 = false;

public:
  /// While set, collisions are ignored; cleared colTimer seconds after start.
  bool takeColAfterTime = false;
  /// Whole seconds of game time before collisions are taken.
  int32_t colTimer = 0;

  /// Starts the wait after which collisions are taken.
  void Start() override;
  /// The "Hit" path, then the "break" path.
  void OnTriggerEnter(Collider& other) override;
  /// The collision path, for something tagged "break".
  void OnCollisionEnter(const Collision& collision) override;

private:
  Routine TakeCollisionsAfterTime();
  // Ends the object's part in the attack 1.5 s after an impact.
  Routine EndAfterImpact();
  void Explode();
  // The plane's mover was set but is gone, removed by the end of an earlier impact.
  bool MoverRemoved() const;
};

}  // namespace rubble::game
