#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include <BulletDynamics/Dynamics/btRigidBody.h>

namespace rubble {

/// Storage for Bullet's rigid bodies, side by side in large blocks. Bullet walks every body in
/// every step, resting or not; bodies kept together (rather than among the scene's objects and
/// components) make that walk as quick as in a world of nothing but bodies.
class RigidBodyPool {
public:
  RigidBodyPool() = default;
  RigidBodyPool(const RigidBodyPool&) = delete;
  RigidBodyPool& operator=(const RigidBodyPool&) = delete;

  /// A new body in the pool's storage.
  btRigidBody* Make(const btRigidBody::btRigidBodyConstructionInfo& info);
  /// Ends a body made by Make and keeps its place for the next.
  void Release(btRigidBody* body);

private:
  struct alignas(btRigidBody) Slot {
    unsigned char bytes[sizeof(btRigidBody)];
  };
  static constexpr std::size_t kBlockSize = 256;

  std::vector<std::unique_ptr<Slot[]>> blocks_;
  std::vector<Slot*> free_;  // the lowest address last, so that bodies fill a block in order
};

}  // namespace rubble
