/*
 * Holds pictures as rows of four-byte pixels and fills them from encoded image data. LoadImageFile
 * reads a file whole and hands it to DecodeImage, which has stb_image unpack it and copies the
 * result into an RgbaImage. Failures along the way become a ContentError that begins with the
 * caller's description.
 */
#include "platform/assets/RgbaImage.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>

#include <stb_image.h>

#include "platform/scene/ContentError.h"

namespace rubble {

RgbaImage::RgbaImage(int imageWidth, int imageHeight)
    : width(imageWidth),
      height(imageHeight),
      pixels(static_cast<std::size_t>(imageWidth > 0 && imageHeight > 0 ? imageWidth * imageHeight * 4 : 0), 0) {}

// Pixel (3, 2) of a picture 10 wide starts at byte (2 * 10 + 3) * 4 = 92. The position is not
// checked.
glm::u8vec4 RgbaImage::At(int x, int y) const {
  const uint8_t* pixel = &pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4];
  return {pixel[0], pixel[1], pixel[2], pixel[3]};
}

void RgbaImage::Set(int x, int y, glm::u8vec4 pixel) {
  uint8_t* at = &pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4];
  at[0] = pixel.x;
  at[1] = pixel.y;
  at[2] = pixel.z;
  at[3] = pixel.w;
}

RgbaImage DecodeImage(const void* data, std::size_t size, const std::string& described) {
  // The decoder takes its length as an int, so larger sizes are refused before the cast.
  if (size == 0 || size > static_cast<std::size_t>(std::numeric_limits<int>::max()))
    throw ContentError(described + ": not an image (" + std::to_string(size) + " bytes)");
  int width = 0;
  int height = 0;
  int channels = 0;
  // Asking for 4 channels gives RGBA whatever the file holds, matching the image's layout byte for
  // byte.
  stbi_uc* decoded = stbi_load_from_memory(static_cast<const stbi_uc*>(data), static_cast<int>(size), &width, &height,
                                           &channels, 4);
  if (!decoded) throw ContentError(described + ": cannot be decoded (" + stbi_failure_reason() + ")");
  RgbaImage image(width, height);
  std::memcpy(image.pixels.data(), decoded, image.pixels.size());
  stbi_image_free(decoded);
  return image;
}

RgbaImage LoadImageFile(const std::filesystem::path& path, const std::string& described) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw ContentError(described + ": cannot be read");
  // An empty file gives no bytes here and is refused by DecodeImage.
  const std::vector<char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  return DecodeImage(bytes.data(), bytes.size(), described);
}

}  // namespace rubble
