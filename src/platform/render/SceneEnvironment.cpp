/*
 * Hands its sky material to the shared RenderScene in Awake and nowhere else.
 */
#include "platform/render/SceneEnvironment.h"

#include "platform/render/RenderScene.h"

namespace rubble {

RUBBLE_REGISTER(SceneEnvironment, type) { type.Field("sky", &SceneEnvironment::sky); }

void SceneEnvironment::Awake() { Service<RenderScene>().SetSky(sky); }

}  // namespace rubble
