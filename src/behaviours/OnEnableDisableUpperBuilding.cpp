/*
 * Shows both shattered parts and hides both intact ones within a single activation call, so the
 * swap is complete before the next frame is drawn. Nothing here undoes it on deactivation.
 */
#include "behaviours/OnEnableDisableUpperBuilding.h"

#include "platform/core/SceneObject.h"

namespace rubble::game {

RUBBLE_REGISTER(OnEnableDisableUpperBuilding, type) {
  type.Field("shattered1", &OnEnableDisableUpperBuilding::shattered1)
      .Field("shattered2", &OnEnableDisableUpperBuilding::shattered2)
      .Field("buildings", &OnEnableDisableUpperBuilding::buildings)
      .Field("buildings2", &OnEnableDisableUpperBuilding::buildings2);
}

void OnEnableDisableUpperBuilding::OnEnable() {
  shattered1->SetActive(true);
  shattered2->SetActive(true);
  buildings->SetActive(false);
  buildings2->SetActive(false);
}

}  // namespace rubble::game
