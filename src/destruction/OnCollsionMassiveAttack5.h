#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/FieldTypes.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"

namespace rubble::game {

class GameManager;

/// The massive attack's falling bomb: its first collision with the ground or a structure
/// (tagged "ground", "break", "break2" or "Hit") sets off the blast in GameManager, spawns the
/// blast effect at the bomb's place at a height of 3, and removes the bomb.
class OnCollsionMassiveAttack5 final : public Behaviour {
  RUBBLE_COMPONENT(OnCollsionMassiveAttack5)
private:
  // Set by the blast; the bomb goes off once.
  bool oneTimeUsage = false;

public:
  /// Template of the blast effect, activated once cloned.
  Ref<SceneObject> explosionFX;
  /// The game controller that runs the massive attack.
  Ref<GameManager> gameManager;

  /// The blast, on the first collision with the ground or a structure.
  void OnCollisionEnter(const Collision& collision) override;
};

}  // namespace rubble::game
