#include "platform/physics/PhysicsWorld.h"

namespace rubble {

PhysicsWorld::PhysicsWorld(World& world, DebugLog& log) : world_(world), log_(log) {}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::FixedStep(float /*stepSeconds*/) {}

bool PhysicsWorld::Raycast(const Ray& /*ray*/, RaycastHit& /*hit*/, float /*maxDistance*/) { return false; }

}  // namespace rubble
