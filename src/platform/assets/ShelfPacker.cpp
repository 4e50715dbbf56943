#include "platform/assets/ShelfPacker.h"

namespace rubble {

ShelfPacker::ShelfPacker(int width, int height) : width_(width), height_(height) {}

std::optional<glm::ivec2> ShelfPacker::Place(int width, int height) {
  if (width <= 0 || height <= 0 || width > width_ || height > height_) return std::nullopt;
  // A shelf much taller than the rectangle would waste the space above it.
  for (Shelf& shelf : shelves_) {
    if (height <= shelf.height && height * 4 >= shelf.height * 3 && shelf.used + width <= width_) {
      const glm::ivec2 corner{shelf.used, shelf.top};
      shelf.used += width;
      return corner;
    }
  }
  if (bottom_ + height > height_) {
    // No room for a new shelf; take any shelf tall enough rather than fail.
    for (Shelf& shelf : shelves_) {
      if (height <= shelf.height && shelf.used + width <= width_) {
        const glm::ivec2 corner{shelf.used, shelf.top};
        shelf.used += width;
        return corner;
      }
    }
    return std::nullopt;
  }
  shelves_.push_back({bottom_, height, width});
  const glm::ivec2 corner{0, bottom_};
  bottom_ += height;
  return corner;
}

void ShelfPacker::Clear() {
  shelves_.clear();
  bottom_ = 0;
}

}  // namespace rubble
