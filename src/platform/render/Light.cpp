/*
 * Registers a light's fields and keeps the light listed in RenderScene while it is enabled, which
 * is where FrameGatherer reads each frame's lights.
 */
#include "platform/render/Light.h"

#include "platform/render/RenderScene.h"
#include "platform/core/FieldTypes.h"

namespace rubble {

RUBBLE_REGISTER(Light, type) {
  type.Field("type", &Light::type)
      .Field("colour", &Light::colour)
      .Field("intensity", &Light::intensity)
      .Field("range", &Light::range)
      .Field("shadows", &Light::shadows);
}

void Light::OnEnable() { Service<RenderScene>().Add(*this); }

void Light::OnDisable() { Service<RenderScene>().Remove(*this); }

}  // namespace rubble
