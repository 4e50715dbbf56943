/*
 * Builds rigid bodies in place in slots from a free list, which takes each slot back when its body
 * ends.
 */
#include "platform/physics/RigidBodyPool.h"

#include <new>

namespace rubble {

btRigidBody* RigidBodyPool::Make(const btRigidBody::btRigidBodyConstructionInfo& info) {
  if (free_.empty()) {
    blocks_.push_back(std::make_unique<Slot[]>(kBlockSize));
    // Room for every slot, so that releasing bodies never allocates.
    free_.reserve(blocks_.size() * kBlockSize);
    // Runs from index 255 down to 0, leaving slot 0 at the back to be taken first.
    for (std::size_t i = kBlockSize; i-- > 0;) free_.push_back(&blocks_.back()[i]);
  }
  Slot* slot = free_.back();
  free_.pop_back();
  return ::new (static_cast<void*>(slot->bytes)) btRigidBody(info);
}

void RigidBodyPool::Release(btRigidBody* body) {
  body->~btRigidBody();
  free_.push_back(reinterpret_cast<Slot*>(body));
}

}  // namespace rubble
