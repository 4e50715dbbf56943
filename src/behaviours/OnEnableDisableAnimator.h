#pragma once

#include "platform/animation/Animator.h"
#include "platform/core/Behaviour.h"
#include "platform/core/FieldTypes.h"
#include "platform/core/Registry.h"

namespace rubble::game {

/// Freezes an animation 0.7 s after each activation, leaving its object where the clip had it.
class OnEnableDisableAnimator final : public Behaviour {
  RUBBLE_COMPONENT(OnEnableDisableAnimator)
public:
  /// The animator to switch off; its object stays active.
  Ref<Animator> anim;

  void OnEnable() override;
};

}  // namespace rubble::game
