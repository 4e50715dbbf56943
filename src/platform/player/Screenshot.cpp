/*
 * Reads the framebuffer back as RGBA, turns it upside down, makes it opaque and hands it to stb
 * for the PNG, reporting failure through the return value and a message.
 */
#include "platform/player/Screenshot.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include <stb_image_write.h>

namespace rubble {

bool WriteScreenshot(const gl::Api& gl, glm::ivec2 size, const std::string& file, std::string& error) {
  // Checked before the casts below, where a negative size would turn into a huge unsigned one.
  if (size.x <= 0 || size.y <= 0) {
    error = "the window has no size";
    return false;
  }
  const auto width = static_cast<std::size_t>(size.x);
  const auto height = static_cast<std::size_t>(size.y);
  std::vector<unsigned char> pixels(width * height * 4);
  // Rows must lie exactly width * 4 bytes apart, as the flip assumes.
  gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
  gl.ReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // GL's rows start at the bottom, a PNG's at the top; the picture is opaque.
  std::vector<unsigned char> flipped(pixels.size());
  for (std::size_t row = 0; row < height; ++row)
    std::memcpy(&flipped[row * width * 4], &pixels[(height - 1 - row) * width * 4], width * 4);
  for (std::size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;
  if (!stbi_write_png(file.c_str(), size.x, size.y, 4, flipped.data(), size.x * 4)) {
    error = std::string("cannot write the file: ") + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace rubble
