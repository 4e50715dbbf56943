/*
 * Appends quads to one vertex list and opens a new batch when the atlas page differs from the last
 * quad's.
 */
#include "platform/render/UiDrawList.h"

namespace rubble {

void UiDrawList::Clear() {
  vertices_.clear();
  batches_.clear();
}

void UiDrawList::AddQuad(int page, glm::vec2 min, glm::vec2 max, glm::vec2 uvMin, glm::vec2 uvMax,
                         const glm::vec4& top, const glm::vec4& bottom, float grey) {
  const auto quad = static_cast<uint32_t>(QuadCount());
  // Only the last batch can grow, which keeps the drawing order: pages 0, 0, 1, 0 make batches of
  // 2, 1 and 1 quads.
  if (batches_.empty() || batches_.back().page != page) batches_.push_back({page, quad, 0});
  ++batches_.back().quadCount;
  vertices_.push_back({{min.x, min.y}, {uvMin.x, uvMin.y}, top, grey});
  vertices_.push_back({{max.x, min.y}, {uvMax.x, uvMin.y}, top, grey});
  vertices_.push_back({{min.x, max.y}, {uvMin.x, uvMax.y}, bottom, grey});
  vertices_.push_back({{max.x, max.y}, {uvMax.x, uvMax.y}, bottom, grey});
}

}  // namespace rubble
