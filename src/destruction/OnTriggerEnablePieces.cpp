#include "destruction/OnTriggerEnablePieces.h"

#include "flow/GameManager.h"
#include "platform/render/MeshRenderer.h"

namespace rubble::game {

RUBBLE_REGISTER(OnTriggerEnablePieces, type) {
  type.Field("gameManager", &OnTriggerEnablePieces::gameManager)
      .Field("oneTimeUsage", &OnTriggerEnablePieces::oneTimeUsage, FieldUse::Runtime)
      .Field("hasNotRenderer", &OnTriggerEnablePieces::hasNotRenderer)
      .Field("building1", &OnTriggerEnablePieces::building1)
      .Field("building2", &OnTriggerEnablePieces::building2)
      .Field("building3", &OnTriggerEnablePieces::building3)
      .Field("building4", &OnTriggerEnablePieces::building4)
      .Field("renderer", &OnTriggerEnablePieces::renderer)
      .Field("_meshRenderer", &OnTriggerEnablePieces::_meshRenderer, FieldUse::Runtime)
      .Field("explosion", &OnTriggerEnablePieces::explosion)
      .Field("buildingExplosion", &OnTriggerEnablePieces::buildingExplosion)
      .Field("pieces", &OnTriggerEnablePieces::pieces)
      .Field("hasMorePieces", &OnTriggerEnablePieces::hasMorePieces)
      .Field("morePieces", &OnTriggerEnablePieces::morePieces)
      .Field("originals", &OnTriggerEnablePieces::originals)
      .Field("blastSpeed", &OnTriggerEnablePieces::blastSpeed)
      .Field("blastRadius", &OnTriggerEnablePieces::blastRadius)
      .Field("blastLift", &OnTriggerEnablePieces::blastLift);
}

}  // namespace rubble::game
