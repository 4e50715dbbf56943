#pragma once

#include <optional>
#include <vector>

#include <glm/glm.hpp>

namespace rubble {

/// Places rectangles on a page in rows (shelves): each goes on the lowest shelf that is tall
/// enough and not much taller, with room left along it, or on a new shelf below the others.
class ShelfPacker {
public:
  ShelfPacker(int width, int height);

  /// The top-left corner for a `width` by `height` rectangle, or nullopt when it does not fit.
  std::optional<glm::ivec2> Place(int width, int height);
  /// Forgets every placed rectangle.
  void Clear();

private:
  struct Shelf {
    int top;
    int height;
    int used;
  };
  int width_;
  int height_;
  int bottom_ = 0;
  std::vector<Shelf> shelves_;
};

}  // namespace rubble
