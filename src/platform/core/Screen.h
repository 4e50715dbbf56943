#pragma once

#include <glm/glm.hpp>

namespace rubble {

/// The size of the screen the game is drawn on, in pixels: what the window or the runner
/// reports, read by cameras and the user interface.
class Screen {
public:
  int Width() const { return width_; }
  int Height() const { return height_; }
  /// The size as a vector of pixels (width, height).
  glm::vec2 Size() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }
  void SetSize(int width, int height) {
    width_ = width;
    height_ = height;
  }

private:
  int width_ = 1280;
  int height_ = 720;
};

}  // namespace rubble
