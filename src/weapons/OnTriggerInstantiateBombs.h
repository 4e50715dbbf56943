#pragma once

#include <cstdint>

#include "platform/core/Behaviour.h"
#include "platform/core/FieldTypes.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"

namespace rubble {
class Collider;
}  // namespace rubble

namespace rubble::game {

class MousePosition;

/// Attack 7's bomber: the first time it enters the bomb-drop marker while bombing is allowed,
/// it drops a stick of up to four bombs, one every half second of game time. When bombing is
/// withdrawn during the stick, one last bomb still falls and the stick ends there.
class OnTriggerInstantiateBombs final : public Behaviour {
  RUBBLE_COMPONENT(OnTriggerInstantiateBombs)
private:
  // Set at the first marker that starts a stick; later markers drop nothing.
  bool oneTimeUsage = false;

public:
  /// Template of the bomb, cloned at the plane with its own rotation.
  Ref<SceneObject> bomb;

private:
  // Bombs dropped while bombing was allowed; never reset.
  int32_t i = 0;

public:
  /// The targeting behaviour whose canThrowBombs allows bombing.
  Ref<MousePosition> mousePosition;

  void OnTriggerEnter(Collider& other) override;

private:
  // Waits half a second, then drops the next bomb and hands over to the next wait.
  Routine DropBombs();
  void DropBomb();
};

}  // namespace rubble::game
