#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/FieldTypes.h"
#include "platform/core/Registry.h"

namespace rubble::game {

/// Keeps a camera trailing its target: every physics step it closes a tenth of the remaining
/// gap to the target's x and to the target's z plus ZOffset, at its own height.
class CameraFollow final : public Behaviour {
  RUBBLE_COMPONENT(CameraFollow)
public:
  /// What the camera follows.
  Ref<Transform> target;
  /// The camera's z distance from the target, world units (negative: behind it).
  float ZOffset = 0;

  void FixedUpdate() override;
};

}  // namespace rubble::game
