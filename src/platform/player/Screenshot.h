#pragma once

#include <string>

#include <glm/glm.hpp>

#include "platform/render/gl/GlApi.h"

namespace rubble {

/// Writes the back buffer of `size` pixels to a PNG file; false with the reason in `error`.
bool WriteScreenshot(const gl::Api& gl, glm::ivec2 size, const std::string& file, std::string& error);

}  // namespace rubble
