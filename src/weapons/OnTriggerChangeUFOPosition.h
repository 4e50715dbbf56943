#pragma once

#include <glm/glm.hpp>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"

namespace rubble::game {

/// A boundary volume at an edge of the map: every time the UFO (tagged "UFO") enters it, the
/// UFO is put back over the playable area. The right and left edges shift it 130 units along
/// z, the lower edge lifts it 70 units, and the upper edge brings it back down to its cruising
/// height.
class OnTriggerChangeUFOPosition final : public Behaviour {
  RUBBLE_COMPONENT(OnTriggerChangeUFOPosition)
public:
  // Which edge this volume is; the first one set counts, none set makes the volume inert.

  /// The right-hand edge: z goes down by 130.
  bool isRight = false;
  /// The left-hand edge: z goes up by 130.
  bool isLeft = false;
  /// The upper edge: y goes back to cruiseHeight.
  bool isUp = false;
  /// The lower edge: y goes up by 70.
  bool isDown = false;
  /// The UFO to move.
  Ref<SceneObject> ufo;
  /// The world height, in units, the upper edge puts the UFO back at: where it flies over the
  /// town when it arrives.
  float cruiseHeight = 36;

  void OnTriggerEnter(Collider& other) override;

private:
  // Moves the UFO by `offset` in the world.
  void Shift(glm::vec3 offset);
};

}  // namespace rubble::game
