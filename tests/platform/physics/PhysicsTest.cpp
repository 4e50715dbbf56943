/*
 * Builds the boxes and casts the rays that the physics tests share, and journals the contacts
 * their probes hear.
 */
#include "PhysicsTest.h"

namespace rubble::test {

RUBBLE_REGISTER(ContactProbe, type) {}

void ContactProbe::Note(const std::string& what, const Collider& other) {
  Journal().push_back(Owner().Name() + "." + what + "(" + other.Owner().Name() + ")");
  // Runs after the entry is written, so contacts caused by the reaction are journaled behind it.
  if (react) react();
}

SceneObject& PhysicsTest::Box(const std::string& name, glm::vec3 position, Motion motion, bool trigger, glm::vec3 size,
                              SceneObject* parent) {
  SceneObject& object = world.CreateObject(name, parent);
  // A position in the world, even under a parent.
  object.transform.SetPosition(position);
  BoxCollider& box = object.AddComponent<BoxCollider>();
  box.SetSize(size);
  box.SetTrigger(trigger);
  if (motion != Motion::Static) {
    RigidBody& body = object.AddComponent<RigidBody>();
    // Keeps bodies where a test put them until something pushes them.
    body.SetUseGravity(false);
    body.SetKinematic(motion == Motion::Kinematic);
  }
  return object;
}

std::optional<RaycastHit> PhysicsTest::Cast(glm::vec3 origin, glm::vec3 direction, float maxDistance) {
  RaycastHit hit;
  if (!physics.Raycast({origin, direction}, hit, maxDistance)) return std::nullopt;
  return hit;
}

}  // namespace rubble::test
