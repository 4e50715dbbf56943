/*
 * Makes two repeatable scenes as lists of starts, and turns such a list into bodies of mass 1 in a
 * Bullet world above a static slab whose top lies at y = 0. The constructor sets up the ground,
 * then the shared shape, then the bodies, which point at motion states and a shape the object
 * owns. Stepping moves the bodies; the awake count reads their activation state and the forced
 * rest sets it.
 */
#include "BareWorld.h"

#include <random>

namespace rubble::bench {
namespace {

btVector3 Vector(const glm::vec3& v) { return {v.x, v.y, v.z}; }
btTransform Pose(const glm::vec3& position, const glm::quat& rotation) {
  return btTransform(btQuaternion(rotation.x, rotation.y, rotation.z, rotation.w), Vector(position));
}

}  // namespace

std::vector<Start> LooseBoxes() {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> across(-50, 50), up(1, 11), angle(-3.14159f, 3.14159f);
  std::vector<Start> starts;
  for (int i = 0; i < 2000; ++i) {
    // The added 0.01 moves a drawn axis of all zeros off zero, which normalize would turn into
    // NaN.
    const glm::vec3 axis = glm::normalize(glm::vec3(across(random), across(random), across(random)) + 0.01f);
    starts.push_back({{across(random), up(random), across(random)}, glm::angleAxis(angle(random), axis), {0, 0, 0}});
  }
  return starts;
}

std::vector<Start> PushedTowers() {
  std::vector<Start> starts;
  for (int tower = 0; tower < 40; ++tower) {
    // Centres the grid on the origin: tower 10 is column 2 of row 1, so x = 2 * 8 - 28 = -12 and z
    // = 8 - 16 = -8.
    const glm::vec3 base(static_cast<float>(tower % 8) * 8 - 28, 0, static_cast<float>(tower / 8) * 8 - 16);
    const glm::vec3 outward = glm::normalize(glm::vec3(base.x, 0, base.z) + glm::vec3(0.1f, 0, 0.1f));
    for (int level = 0; level < 10; ++level)
      for (int k = 0; k < 4; ++k) {
        const glm::vec3 at = base + glm::vec3(static_cast<float>(k % 2) * 1.02f, 0.51f + 1.02f * static_cast<float>(level),
                                              static_cast<float>(k / 2) * 1.02f);
        // The push grows from 1 m/s at level 0 to 6.4 m/s at level 9.
        starts.push_back({at, glm::quat(1, 0, 0, 0), outward * (1.0f + 0.6f * static_cast<float>(level))});
      }
  }
  return starts;
}

BareWorld::BareWorld(const std::vector<Start>& starts, bool pieces)
    : dispatcher_(&configuration_), world_(&dispatcher_, &broadphase_, &solver_, &configuration_) {
  world_.setGravity(btVector3(0, -9.81f, 0));
  world_.setForceUpdateAllAabbs(false);
  world_.setLatencyMotionStateInterpolation(false);
  ground_ = std::make_unique<btCollisionObject>();
  ground_->setCollisionShape(&groundShape_);
  ground_->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
  world_.addCollisionObject(ground_.get());
  ground_->setActivationState(ISLAND_SLEEPING);
  // Passing false to addPoint puts off the bounds, so recalcLocalAabb must follow the last corner.
  // Each bit of the index picks a side: corner 5 is (0.5, -0.5, 0.5).
  if (pieces) {
    // The unit box's eight corners: the hull the engine's pieces make of its box mesh.
    for (int corner = 0; corner < 8; ++corner)
      pieceShape_.addPoint(btVector3(corner & 1 ? 0.5f : -0.5f, corner & 2 ? 0.5f : -0.5f, corner & 4 ? 0.5f : -0.5f), false);
    pieceShape_.recalcLocalAabb();
    pieceShape_.optimizeConvexHull();
    pieceShape_.setMargin(0.01f);
  }
  btCollisionShape& shape = pieces ? static_cast<btCollisionShape&>(pieceShape_) : boxShape_;
  btVector3 inertia;
  shape.calculateLocalInertia(1, inertia);
  for (const Start& start : starts) {
    auto& motion = motions_.emplace_back(std::make_unique<btDefaultMotionState>(Pose(start.position, start.rotation)));
    auto& body = bodies_.emplace_back(
        std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(1, motion.get(), &shape, inertia)));
    body->setLinearVelocity(Vector(start.velocity));
    body->setDamping(0, 0.04876f);  // the engine's default angular drag of 0.05 per second
    world_.addRigidBody(body.get());
  }
}

BareWorld::~BareWorld() {
  // Members are destroyed in reverse order, bodies before the world, so without these removals the
  // world would be torn down still holding pointers to freed bodies.
  for (auto& body : bodies_) world_.removeRigidBody(body.get());
  world_.removeCollisionObject(ground_.get());
}

int BareWorld::Awake() const {
  int awake = 0;
  for (const auto& body : bodies_) awake += body->isActive() ? 1 : 0;
  return awake;
}

void BareWorld::Rest() {
  for (const auto& body : bodies_) {
    body->setLinearVelocity(btVector3(0, 0, 0));
    body->setAngularVelocity(btVector3(0, 0, 0));
    body->setActivationState(ISLAND_SLEEPING);
  }
}

}  // namespace rubble::bench
