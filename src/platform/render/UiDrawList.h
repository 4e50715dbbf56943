#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace rubble {

/// A corner of a user-interface quad as the GPU takes it: screen pixels (origin top-left,
/// y down), atlas texture coordinates, a straight-alpha colour and how far to grey it out.
struct UiVertex {
  glm::vec2 position;
  glm::vec2 uv;
  glm::vec4 colour;
  float grey;
};

/// Quads in a row that use the same atlas page, drawn in one call.
struct UiBatch {
  int page = 0;
  uint32_t firstQuad = 0;
  uint32_t quadCount = 0;
};

/// One frame's user interface as quads in drawing order (four vertices each: top-left,
/// top-right, bottom-left, bottom-right), grouped into batches wherever the page changes.
class UiDrawList {
public:
  /// Empties the list, keeping its memory.
  void Clear();
  /// Adds a quad from `min` to `max` in pixels, showing `uvMin` to `uvMax` of `page`, coloured
  /// `top` along its top edge and `bottom` along its bottom edge.
  void AddQuad(int page, glm::vec2 min, glm::vec2 max, glm::vec2 uvMin, glm::vec2 uvMax, const glm::vec4& top,
               const glm::vec4& bottom, float grey);

  const std::vector<UiVertex>& Vertices() const { return vertices_; }
  const std::vector<UiBatch>& Batches() const { return batches_; }
  /// How many quads it holds.
  std::size_t QuadCount() const { return vertices_.size() / 4; }

private:
  std::vector<UiVertex> vertices_;
  std::vector<UiBatch> batches_;
};

}  // namespace rubble
