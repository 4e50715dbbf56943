/*
 * Builds a ground and one body per start in an engine's world, keeping pointers to the bodies so
 * they can be counted, put to sleep or sent back without rebuilding the scene. The pointers stand
 * in the order of the starts, and Restart pairs them by index. Both setup and Restart call Sync
 * last, once the poses and velocities are set.
 */
#include "EngineScene.h"

#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/RigidBody.h"

namespace rubble::bench {
namespace {

EngineSettings Threads(int threads) {
  EngineSettings settings;
  settings.physicsThreads = threads;
  return settings;
}

}  // namespace

EngineScene::EngineScene(const std::vector<Start>& starts, bool pieces, int threads) : engine_(Threads(threads)) {
  World& world = engine_.GetWorld();
  SceneObject& ground = world.CreateObject("Ground");
  // A box 1 high centred at -0.5 has its top at y = 0.
  ground.transform.SetPosition({0, -0.5f, 0});
  ground.AddComponent<BoxCollider>().SetSize({120, 1, 120});
  for (const Start& start : starts) {
    SceneObject& object = world.CreateObject(pieces ? "Piece" : "Box");
    object.transform.SetPositionAndRotation(start.position, start.rotation);
    if (pieces) object.AddComponent<MeshCollider>().SetMesh("box");
    else object.AddComponent<BoxCollider>();
    RigidBody& body = object.AddComponent<RigidBody>();
    body.SetVelocity(start.velocity);
    bodies_.push_back(&body);
  }
  engine_.Physics().Sync();
}

int EngineScene::Awake() const {
  int awake = 0;
  for (const RigidBody* body : bodies_) awake += body->IsSleeping() ? 0 : 1;
  return awake;
}

void EngineScene::Rest() {
  for (RigidBody* body : bodies_) body->Sleep();
}

void EngineScene::Restart(const std::vector<Start>& starts) {
  // Needs at least as many starts as bodies, in the constructor's order.
  for (std::size_t i = 0; i < bodies_.size(); ++i) {
    bodies_[i]->Owner().transform.SetPositionAndRotation(starts[i].position, starts[i].rotation);
    bodies_[i]->SetVelocity(starts[i].velocity);
    bodies_[i]->SetAngularVelocity(glm::vec3(0));
    bodies_[i]->WakeUp();
  }
  engine_.Physics().Sync();
}

}  // namespace rubble::bench
