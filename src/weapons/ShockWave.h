#pragma once

#include "platform/audio/AudioSource.h"
#include "platform/core/Behaviour.h"
#include "platform/core/FieldTypes.h"
#include "platform/core/Registry.h"

namespace rubble {
class Collider;
}  // namespace rubble

namespace rubble::game {

/// The nuke's shock-wave sphere: each time it reaches an object tagged "Player", its sound
/// starts again from the beginning.
class ShockWave final : public Behaviour {
  RUBBLE_COMPONENT(ShockWave)
public:
  /// The sound of the wave passing.
  Ref<AudioSource> shockwaveSound;

  void OnTriggerEnter(Collider& other) override;
};

}  // namespace rubble::game
