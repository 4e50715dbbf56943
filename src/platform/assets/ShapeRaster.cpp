/*
 * Paints vector figures into an RGBA picture by measuring, for each pixel near a figure, how far
 * its centre is from the figure's edge. ShapeDistance picks the formula for the figure's kind and
 * accounts for its stroke; RasteriseShapes turns the distance into coverage and blends the figures
 * in order, so later ones lie over or cut into earlier ones. RotateShapes works on the figures
 * themselves, before any painting. Distances are negative inside, and a figure with too few points
 * is infinitely far away in effect, so it paints nothing.
 */
#include "platform/assets/ShapeRaster.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace rubble {
namespace {

float SegmentDistance(glm::vec2 point, glm::vec2 a, glm::vec2 b) {
  const glm::vec2 along = b - a;
  const float lengthSquared = glm::dot(along, along);
  // The nearest point is the projection onto the line, held between the two ends. When both ends
  // coincide there is no direction to divide by, and the distance is to that point.
  const float t = lengthSquared > 0 ? std::clamp(glm::dot(point - a, along) / lengthSquared, 0.0f, 1.0f) : 0.0f;
  return glm::length(point - a - along * t);
}

float PolygonDistance(const std::vector<glm::vec2>& corners, glm::vec2 point) {
  if (corners.size() < 3) return std::numeric_limits<float>::max();
  float nearest = std::numeric_limits<float>::max();
  bool inside = false;
  // `j` trails one corner behind `i` and starts at the last, so the closing edge is measured too.
  // The crossing test below divides by an edge's height only when its ends lie on different sides
  // of the ray, so level edges never divide by zero.
  for (std::size_t i = 0, j = corners.size() - 1; i < corners.size(); j = i++) {
    const glm::vec2 a = corners[i];
    const glm::vec2 b = corners[j];
    nearest = std::min(nearest, SegmentDistance(point, a, b));
    // Even-odd: count the edges a ray toward +x crosses.
    if ((a.y > point.y) != (b.y > point.y) && point.x < (b.x - a.x) * (point.y - a.y) / (b.y - a.y) + a.x)
      inside = !inside;
  }
  return inside ? -nearest : nearest;
}

// Measures from a rectangle shrunk by the corner radius, then takes the radius off again. For
// corners (0, 0) and (10, 4), radius 1 and point (12, 2), q is (3, -1), the length is 3 and the
// result is 2. Inside, the larger part of q gives the negative distance.
float RectDistance(glm::vec2 cornerA, glm::vec2 cornerB, float radius, glm::vec2 point) {
  const glm::vec2 centre = (cornerA + cornerB) * 0.5f;
  const glm::vec2 half = glm::abs(cornerB - cornerA) * 0.5f;
  // A radius above half the shorter side would turn the inner rectangle inside out, so it stops
  // there.
  const float round = std::clamp(radius, 0.0f, std::min(half.x, half.y));
  const glm::vec2 q = glm::abs(point - centre) - half + round;
  return glm::length(glm::max(q, 0.0f)) + std::min(std::max(q.x, q.y), 0.0f) - round;
}

float EdgeDistance(const Shape& shape, glm::vec2 point) {
  switch (shape.kind) {
    case Shape::Kind::Circle:
      return shape.points.empty() ? std::numeric_limits<float>::max()
                                  : glm::length(point - shape.points[0]) - shape.radius;
    case Shape::Kind::Rect:
      return shape.points.size() < 2 ? std::numeric_limits<float>::max()
                                     : RectDistance(shape.points[0], shape.points[1], shape.radius, point);
    case Shape::Kind::Polygon:
      return PolygonDistance(shape.points, point);
    case Shape::Kind::Polyline: {
      float nearest = std::numeric_limits<float>::max();
      // A line of one point has no segments; measured from the point, it paints a round dot as
      // wide as the stroke.
      if (shape.points.size() == 1) nearest = glm::length(point - shape.points[0]);
      for (std::size_t i = 1; i < shape.points.size(); ++i)
        nearest = std::min(nearest, SegmentDistance(point, shape.points[i - 1], shape.points[i]));
      return nearest;
    }
  }
  return std::numeric_limits<float>::max();
}

// The figure's bounds in its units, with room for its line.
void Bounds(const Shape& shape, glm::vec2& low, glm::vec2& high) {
  // Without points the box stays inside out, low above high, and the painting loops run over
  // nothing.
  low = glm::vec2(std::numeric_limits<float>::max());
  high = glm::vec2(std::numeric_limits<float>::lowest());
  for (const glm::vec2& point : shape.points) {
    low = glm::min(low, point);
    high = glm::max(high, point);
  }
  // A stroke lies half on each side of the edge, so half its width reaches outward. A rectangle's
  // radius cuts into its corners and adds no reach.
  const float reach = (shape.kind == Shape::Kind::Circle ? shape.radius : 0.0f) + shape.stroke * 0.5f;
  low -= reach;
  high += reach;
}

glm::vec4 Premultiplied(const glm::vec4& colour) {
  const float alpha = std::clamp(colour.w, 0.0f, 1.0f);
  return {glm::clamp(glm::vec3(colour), 0.0f, 1.0f) * alpha, alpha};
}

// With y down, a positive angle turns clockwise on the screen: at 90 degrees the offset (1, 0), to
// the right, becomes (0, 1), downward.
glm::vec2 Turned(glm::vec2 point, glm::vec2 centre, float cosine, float sine) {
  const glm::vec2 offset = point - centre;
  return centre + glm::vec2(offset.x * cosine - offset.y * sine, offset.x * sine + offset.y * cosine);
}

// A rectangle's outline as corners, each round corner traced with a few points.
std::vector<glm::vec2> RectOutline(const Shape& rect) {
  const glm::vec2 low = glm::min(rect.points[0], rect.points[1]);
  const glm::vec2 high = glm::max(rect.points[0], rect.points[1]);
  const float round = std::clamp(rect.radius, 0.0f, std::min(high.x - low.x, high.y - low.y) * 0.5f);
  // The order matters: the corner's number picks the quarter turn traced below. Corner 0 is the
  // top right, swept from straight up (-90 degrees) to the right (0), and the others follow
  // clockwise.
  const glm::vec2 centres[] = {{high.x - round, low.y + round}, {high.x - round, high.y - round},
                               {low.x + round, high.y - round}, {low.x + round, low.y + round}};
  constexpr int kSteps = 6;
  constexpr float kQuarter = 1.57079633f;
  std::vector<glm::vec2> outline;
  for (int corner = 0; corner < 4; ++corner) {
    // A round corner gets 7 points, both ends included, so 28 in all; a sharp one needs a single
    // point.
    for (int step = 0; step <= (round > 0 ? kSteps : 0); ++step) {
      const float angle = kQuarter * (static_cast<float>(corner) - 1 + static_cast<float>(step) / kSteps);
      outline.push_back(centres[corner] + round * glm::vec2(std::cos(angle), std::sin(angle)));
    }
  }
  return outline;
}

// A pixel column or row as a whole number, kept within -1 to `limit` + 1 while still a float:
// a shape may reach further past the picture than an int can count (and nowhere, as NaN).
int PixelIndex(float value, int limit) {
  if (!(value > -1.0f)) return -1;
  return value < static_cast<float>(limit) + 1 ? static_cast<int>(value) : limit + 1;
}

}  // namespace

float ShapeDistance(const Shape& shape, glm::vec2 point) {
  const float edge = EdgeDistance(shape, point);
  if (shape.kind == Shape::Kind::Polyline) return edge - shape.stroke * 0.5f;
  // Taking the edge distance without its sign makes a band around the edge. For a circle of radius
  // 10 with stroke 2, a point 10.5 from the centre gives 0.5 - 1 = -0.5, on the line, while the
  // centre gives 10 - 1 = 9, outside it.
  return shape.stroke > 0 ? std::abs(edge) - shape.stroke * 0.5f : edge;
}

RgbaImage RasteriseShapes(const std::vector<Shape>& shapes, glm::vec2 viewBox, int width, int height) {
  RgbaImage image(width, height);
  if (image.IsEmpty() || viewBox.x <= 0 || viewBox.y <= 0) return image;
  // The smaller ratio makes the whole view box fit, and the offset shares out the spare room. A
  // 100 by 50 box in a 200 by 200 picture gets scale 2 and offset (0, 50).
  const float scale = std::min(static_cast<float>(width) / viewBox.x, static_cast<float>(height) / viewBox.y);
  const glm::vec2 offset = (glm::vec2(width, height) - viewBox * scale) * 0.5f;
  // Premultiplied while painting, so translucent figures mix right.
  std::vector<glm::vec4> paint(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), glm::vec4(0));
  for (const Shape& shape : shapes) {
    glm::vec2 low, high;
    Bounds(shape, low, high);
    // The range is widened by a pixel on each side because smoothing reaches half a pixel past the
    // edge; x1 and y1 are exclusive.
    const int x0 = std::max(0, PixelIndex(std::floor(low.x * scale + offset.x), width) - 1);
    const int y0 = std::max(0, PixelIndex(std::floor(low.y * scale + offset.y), height) - 1);
    const int x1 = std::min(width, PixelIndex(std::ceil(high.x * scale + offset.x), width) + 1);
    const int y1 = std::min(height, PixelIndex(std::ceil(high.y * scale + offset.y), height) + 1);
    const glm::vec4 fill = Premultiplied(shape.colour);
    const glm::vec4 border = Premultiplied(shape.borderColour);
    const float borderPixels = std::max(shape.border, 0.0f) * scale;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        // Pixels are sampled at their centres, taken back into the figure's units by undoing the
        // scale and offset.
        const glm::vec2 at = (glm::vec2(x, y) + 0.5f - offset) / scale;
        const float distance = ShapeDistance(shape, at) * scale;
        // The distance is in pixels by now, so the ramp is one pixel wide at any scale: half a
        // pixel outside gives 0, on the edge 0.5, half a pixel inside 1.
        const float outer = std::clamp(0.5f - distance, 0.0f, 1.0f);
        if (outer <= 0) continue;
        glm::vec4& pixel = paint[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
        if (shape.cut) {
          // All four premultiplied parts shrink together, so what remains keeps its colour and
          // just becomes more transparent.
          pixel *= 1 - outer;
          continue;
        }
        // The fill starts the border's width further in. With a 3 pixel border, a pixel 3 inside
        // the edge has outer 1 and inner 0.5, so it is half border and half fill. Without a border
        // both are equal and the border's share is zero.
        const float inner = borderPixels > 0 ? std::clamp(0.5f - distance - borderPixels, 0.0f, 1.0f) : outer;
        const glm::vec4 source = border * (outer - inner) + fill * inner;
        pixel = source + pixel * (1 - source.w);
      }
    }
  }
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const glm::vec4& pixel = paint[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
      // Unpainted pixels are already transparent black in the new image, and skipping them avoids
      // dividing by a zero alpha.
      if (pixel.w <= 0) continue;
      const glm::vec3 straight = glm::clamp(glm::vec3(pixel) / pixel.w, 0.0f, 1.0f);
      const auto byte = [](float value) { return static_cast<uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255)); };
      image.Set(x, y, {byte(straight.x), byte(straight.y), byte(straight.z), byte(pixel.w)});
    }
  }
  return image;
}

std::vector<Shape> RotateShapes(const std::vector<Shape>& shapes, float degrees, glm::vec2 centre) {
  const float quarters = degrees / 90.0f;
  const bool rightAngle = std::abs(quarters - std::round(quarters)) < 1e-4f;
  const float radians = glm::radians(degrees);
  // Right angles exactly, so turned pictures keep their pixels crisp.
  const float cosine = rightAngle ? std::round(std::cos(radians)) : std::cos(radians);
  const float sine = rightAngle ? std::round(std::sin(radians)) : std::sin(radians);
  std::vector<Shape> turned = shapes;
  for (Shape& shape : turned) {
    if (shape.kind == Shape::Kind::Rect && !rightAngle && shape.points.size() >= 2) {
      // The outline is traced first, while the corners and radius are still those of the
      // rectangle. The radius is then cleared, as it is part of the points now.
      shape.points = RectOutline(shape);
      shape.kind = Shape::Kind::Polygon;
      shape.radius = 0;
    }
    // At a right angle a rectangle's two corners stay opposite corners when turned, so it remains
    // a rectangle.
    for (glm::vec2& point : shape.points) point = Turned(point, centre, cosine, sine);
  }
  return turned;
}

}  // namespace rubble
