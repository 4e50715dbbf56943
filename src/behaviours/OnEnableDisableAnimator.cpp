/*
 * Lets the animator run for 0.7 seconds of game time after activation, then disables that
 * component alone.
 */
#include "behaviours/OnEnableDisableAnimator.h"

#include "behaviours/AfterSeconds.h"

namespace rubble::game {

RUBBLE_REGISTER(OnEnableDisableAnimator, type) { type.Field("anim", &OnEnableDisableAnimator::anim); }

void OnEnableDisableAnimator::OnEnable() {
  StartRoutine(AfterSeconds(0.7f, [this] { anim->SetEnabled(false); }));
}

}  // namespace rubble::game
