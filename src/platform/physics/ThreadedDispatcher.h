#pragma once

#include <BulletCollision/CollisionDispatch/btCollisionDispatcherMt.h>
#include <LinearMath/btThreads.h>

namespace rubble {

/// Bullet's dispatcher that tests the step's pairs on the physics threads. Bullet keeps the
/// manifolds each thread makes and ends during the step apart, in lists it sizes for the thread
/// count of the moment it is made; here there is a list for every thread Bullet can run, so
/// that a world may step on another count later.
class ThreadedDispatcher final : public btCollisionDispatcherMt {
public:
  explicit ThreadedDispatcher(btCollisionConfiguration* configuration) : btCollisionDispatcherMt(configuration) {
    m_batchManifoldsPtr.resize(static_cast<int>(BT_MAX_THREAD_COUNT));
    m_batchReleasePtr.resize(static_cast<int>(BT_MAX_THREAD_COUNT));
  }
};

}  // namespace rubble
