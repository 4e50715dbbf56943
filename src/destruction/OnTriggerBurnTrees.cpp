#include "destruction/OnTriggerBurnTrees.h"

#include "flow/GameManager.h"
#include "platform/render/MeshRenderer.h"

namespace rubble::game {

RUBBLE_REGISTER(OnTriggerBurnTrees, type) {
  type.Field("gameManager", &OnTriggerBurnTrees::gameManager)
      .Field("oneTimeUsage", &OnTriggerBurnTrees::oneTimeUsage, FieldUse::Runtime)
      .Field("hasNotRenderer", &OnTriggerBurnTrees::hasNotRenderer)
      .Field("building1", &OnTriggerBurnTrees::building1)
      .Field("building2", &OnTriggerBurnTrees::building2)
      .Field("building3", &OnTriggerBurnTrees::building3)
      .Field("renderer", &OnTriggerBurnTrees::renderer)
      .Field("_meshRenderer", &OnTriggerBurnTrees::_meshRenderer, FieldUse::Runtime)
      .Field("explosion", &OnTriggerBurnTrees::explosion)
      .Field("buildingExplosion", &OnTriggerBurnTrees::buildingExplosion)
      .Field("pieces", &OnTriggerBurnTrees::pieces)
      .Field("hasMorePieces", &OnTriggerBurnTrees::hasMorePieces)
      .Field("morePieces", &OnTriggerBurnTrees::morePieces)
      .Field("originals", &OnTriggerBurnTrees::originals)
      .Field("blastSpeed", &OnTriggerBurnTrees::blastSpeed)
      .Field("blastRadius", &OnTriggerBurnTrees::blastRadius)
      .Field("blastLift", &OnTriggerBurnTrees::blastLift);
}

}  // namespace rubble::game
