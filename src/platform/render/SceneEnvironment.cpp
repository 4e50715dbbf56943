#include "platform/render/SceneEnvironment.h"

#include "platform/app/Engine.h"

namespace rubble {

RUBBLE_REGISTER(SceneEnvironment, type) { type.Field("sky", &SceneEnvironment::sky); }

void SceneEnvironment::Awake() { GetEngine().Rendering().SetSky(sky); }

}  // namespace rubble
