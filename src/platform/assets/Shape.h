#pragma once

#include <vector>

#include <glm/glm.hpp>

namespace rubble {

/// One figure of a picture made of shapes, in the picture's units with y down.
struct Shape {
  /// What the figure is.
  enum class Kind { Circle, Rect, Polygon, Polyline };

  Kind kind = Kind::Circle;
  /// Circle: its centre. Rect: two opposite corners. Polygon: the corners in order (it may be
  /// concave; crossings fill even-odd). Polyline: the points the line runs through.
  std::vector<glm::vec2> points;
  /// Circle: the radius. Rect: the corners' radius.
  float radius = 0;
  /// Above 0, a line this wide along the edge instead of the filled figure; a polyline's width.
  float stroke = 0;
  /// The fill, straight alpha.
  glm::vec4 colour{1, 1, 1, 1};
  /// A band this wide inside the edge in `borderColour`, the rest in `colour`.
  float border = 0;
  glm::vec4 borderColour{0, 0, 0, 1};
  /// Erases what the figures before it painted, as much as it covers, instead of painting.
  bool cut = false;
};

}  // namespace rubble
