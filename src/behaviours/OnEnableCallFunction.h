#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/FieldTypes.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"
#include "platform/ui/Button.h"

namespace rubble::game {

class OnEnableCheckSprites;

/// Resets a set of button images whenever its own object becomes active; with
/// hasDisableFunction it also re-locks an attack button behind its watch-an-ad button
/// whenever its own object becomes inactive.
class OnEnableCallFunction final : public Behaviour {
  RUBBLE_COMPONENT(OnEnableCallFunction)
public:
  /// The images reset on activation.
  Ref<OnEnableCheckSprites> _OnEnableCheckSprites;
  /// Re-lock attackBtn on deactivation.
  bool hasDisableFunction = false;
  /// The watch-an-ad button, shown when re-locking.
  Ref<SceneObject> adBtn;
  /// The attack button adBtn covers, made non-interactable when re-locking.
  Ref<Button> attackBtn;

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace rubble::game
