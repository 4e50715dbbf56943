#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace rubble {

/// A picture of 8-bit RGBA pixels with straight (not premultiplied) alpha, rows from the top.
struct RgbaImage {
  /// An empty image.
  RgbaImage() = default;
  /// A `width` by `height` image of transparent black.
  RgbaImage(int width, int height);

  /// The pixel at column `x`, row `y` (0 the top), which must be inside.
  glm::u8vec4 At(int x, int y) const;
  /// Sets the pixel at column `x`, row `y`, which must be inside.
  void Set(int x, int y, glm::u8vec4 pixel);
  /// Whether it has no pixels.
  bool IsEmpty() const { return width <= 0 || height <= 0; }

  int width = 0;
  int height = 0;
  /// width * height * 4 bytes: R, G, B, A of each pixel, row by row.
  std::vector<uint8_t> pixels;
};

/// Decodes a PNG (or another format stb_image reads) held in memory; throws ContentError
/// starting with `described` and giving the decoder's reason.
RgbaImage DecodeImage(const void* data, std::size_t size, const std::string& described);
/// Reads and decodes an image file; throws ContentError starting with `described`.
RgbaImage LoadImageFile(const std::filesystem::path& path, const std::string& described);

}  // namespace rubble
