#include "platform/render/Light.h"

#include "platform/app/Engine.h"
#include "platform/core/FieldTypes.h"

namespace rubble {

RUBBLE_REGISTER(Light, type) {
  type.Field("type", &Light::type)
      .Field("colour", &Light::colour)
      .Field("intensity", &Light::intensity)
      .Field("range", &Light::range)
      .Field("shadows", &Light::shadows);
}

void Light::OnEnable() { GetEngine().Rendering().Add(*this); }

void Light::OnDisable() { GetEngine().Rendering().Remove(*this); }

}  // namespace rubble
