#pragma once

#include <functional>
#include <string>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "support/EngineFixture.h"

namespace rubble::test {

/// A behaviour that writes each contact it hears to the journal as "Object.TriggerEnter(Other)",
/// "Object.TriggerExit(Other)" or "Object.CollisionEnter(Other)", then runs `react`.
class ContactProbe : public Behaviour {
  RUBBLE_COMPONENT(ContactProbe)
public:
  void OnTriggerEnter(Collider& other) override { Note("TriggerEnter", other); }
  void OnTriggerExit(Collider& other) override { Note("TriggerExit", other); }
  void OnCollisionEnter(const Collision& collision) override {
    last = collision;
    Note("CollisionEnter", *collision.collider);
  }

  std::function<void()> react;
  /// The last collision heard.
  Collision last;

private:
  void Note(const std::string& what, const Collider& other);
};

/// What moves an object: nothing (static), its transform (kinematic), or the physics.
enum class Motion { Static, Kinematic, Dynamic };

/// An engine in which every frame is exactly one physics step.
class PhysicsTest : public EngineTest {
protected:
  /// An object at `position` with a box collider of `size`, and a rigid body (without gravity)
  /// unless it is static.
  SceneObject& Box(const std::string& name, glm::vec3 position, Motion motion = Motion::Static, bool trigger = false,
                   glm::vec3 size = {1, 1, 1}, SceneObject* parent = nullptr);
  /// Runs `count` frames of one physics step each.
  void Steps(int count) { Frames(count, 0.02); }
  /// The closest hit along a ray, if any.
  std::optional<RaycastHit> Cast(glm::vec3 origin, glm::vec3 direction,
                                 float maxDistance = std::numeric_limits<float>::infinity());

  PhysicsWorld& physics = engine.Physics();
};

}  // namespace rubble::test
