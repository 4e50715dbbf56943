#pragma once

#include "platform/assets/Material.h"
#include "platform/render/FrameView.h"
#include "platform/render/gl/ShaderProgram.h"

namespace rubble::gl {

/// The sky a frame is seen and lit by: its sky material's look, or a plain grey sky.
SkyLook FrameSky(const FrameView& frame);

/// Sets the light the lit and the particle shaders share: the sun, the sky's zenith and ground,
/// the ambient light, the fog and the point lights.
void SetSceneLighting(ShaderProgram& program, const FrameView& frame, const SkyLook& sky);

}  // namespace rubble::gl
