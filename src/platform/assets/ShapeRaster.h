#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "platform/assets/RgbaImage.h"
#include "platform/assets/Shape.h"

namespace rubble {

/// The signed distance from `point` to the edge of `shape`, negative inside, in its units
/// (a stroked figure's or a polyline's inside is its line).
float ShapeDistance(const Shape& shape, glm::vec2 point);

/// Paints `shapes` in order into a `width` by `height` picture: the `viewBox` (units from 0,0
/// at the top-left) is fitted into the middle of the picture keeping its proportions, and the
/// edges are smoothed over one pixel.
RgbaImage RasteriseShapes(const std::vector<Shape>& shapes, glm::vec2 viewBox, int width, int height);

/// `shapes` turned by `degrees` clockwise on the screen about `centre`. Rectangles turned by
/// other than a multiple of a right angle become polygons, their round corners traced.
std::vector<Shape> RotateShapes(const std::vector<Shape>& shapes, float degrees, glm::vec2 centre);

}  // namespace rubble
