/*
 * Picks one of two colliders by hasMeshCol on activation and disables it; the reference not picked
 * is never touched and may stay empty.
 */
#include "behaviours/OnEnableDisableBoxCollider.h"

namespace rubble::game {

RUBBLE_REGISTER(OnEnableDisableBoxCollider, type) {
  type.Field("col", &OnEnableDisableBoxCollider::col)
      .Field("hasMeshCol", &OnEnableDisableBoxCollider::hasMeshCol)
      .Field("col2", &OnEnableDisableBoxCollider::col2);
}

void OnEnableDisableBoxCollider::OnEnable() {
  if (hasMeshCol) col2->SetEnabled(false);
  else col->SetEnabled(false);
}

}  // namespace rubble::game
