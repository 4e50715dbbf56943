#pragma once

#include <vector>

#include "BareWorld.h"
#include "platform/app/Engine.h"

namespace rubble {
class RigidBody;
}

namespace rubble::bench {

/// A scene of the physics benchmarks (BareWorld.h) in the engine: a ground and the scene's
/// bodies, each an object with a collider (a box, or a piece's hull) and a rigid body,
/// stepping on `threads` threads.
class EngineScene {
public:
  EngineScene(const std::vector<Start>& starts, bool pieces, int threads);

  /// One fixed step of kStep.
  void Step() { engine_.Physics().FixedStep(kStep); }
  /// The bodies awake.
  int Awake() const;
  /// Every body put to sleep.
  void Rest();
  /// Puts every body back where and as it started, for the same fall again in the same world.
  void Restart(const std::vector<Start>& starts);

private:
  Engine engine_;
  std::vector<RigidBody*> bodies_;
};

}  // namespace rubble::bench
