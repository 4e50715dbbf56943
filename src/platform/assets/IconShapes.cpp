/*
 * Describes the interface's icons as lists of simple shapes, with y pointing down. Small helpers
 * fill in one Shape each, and builder functions combine them into an icon. Icons ties every name
 * to its builder, and both public functions read that one table, so a new entry there is at once
 * found by IconShapes and listed by IconNames. Within a list, a cut shape comes after the shapes
 * it is meant to open, and an order change may alter the picture.
 */
#include "platform/assets/IconShapes.h"

#include <cmath>
#include <functional>
#include <utility>

#include "platform/assets/ShapeRaster.h"

namespace rubble {
namespace {

constexpr float kPi = 3.14159265f;
// The builders also write the middle as a plain 12, so the two agree only while kIconBox is 24.
constexpr glm::vec2 kCentre{kIconBox / 2, kIconBox / 2};

Shape Polygon(std::vector<glm::vec2> corners) {
  Shape shape;
  shape.kind = Shape::Kind::Polygon;
  shape.points = std::move(corners);
  return shape;
}

Shape Line(std::vector<glm::vec2> points, float width) {
  Shape shape;
  shape.kind = Shape::Kind::Polyline;
  shape.points = std::move(points);
  shape.stroke = width;
  return shape;
}

// For a circle `points` holds just the centre; Rect below stores its low and high corners there
// and uses `radius` for rounding.
Shape Circle(glm::vec2 centre, float radius) {
  Shape shape;
  shape.kind = Shape::Kind::Circle;
  shape.points = {centre};
  shape.radius = radius;
  return shape;
}

Shape Rect(glm::vec2 low, glm::vec2 high, float radius) {
  Shape shape;
  shape.kind = Shape::Kind::Rect;
  shape.points = {low, high};
  shape.radius = radius;
  return shape;
}

// Takes its shape by value and returns it marked, so it can wrap any helper's result in place.
Shape Cut(Shape shape) {
  shape.cut = true;
  return shape;
}

// Points along a circle's arc, angles in degrees clockwise from +x (y is down).
std::vector<glm::vec2> Arc(glm::vec2 centre, float radius, float fromDegrees, float toDegrees, int steps = 12) {
  std::vector<glm::vec2> points;
  // Both ends are included, so 12 steps give 13 points; `steps` must be above 0, as the angle is
  // divided by it.
  for (int i = 0; i <= steps; ++i) {
    const float angle = glm::radians(fromDegrees + (toDegrees - fromDegrees) * static_cast<float>(i) / static_cast<float>(steps));
    points.push_back(centre + radius * glm::vec2(std::cos(angle), std::sin(angle)));
  }
  return points;
}

// Alternates outer and inner corners, starting with a tip straight up at -90 degrees. Five tips
// make 10 corners, 36 degrees apart.
std::vector<glm::vec2> StarCorners(glm::vec2 centre, float outer, float inner, int tips) {
  std::vector<glm::vec2> corners;
  for (int i = 0; i < tips * 2; ++i) {
    const float angle = -kPi / 2 + kPi * static_cast<float>(i) / static_cast<float>(tips);
    corners.push_back(centre + (i % 2 ? inner : outer) * glm::vec2(std::cos(angle), std::sin(angle)));
  }
  return corners;
}

Shape SpeakerBody() { return Polygon({{2.5f, 9}, {7, 9}, {12.5f, 4}, {12.5f, 20}, {7, 15}, {2.5f, 15}}); }

std::vector<Shape> Arrow() {
  return {Polygon({{3, 10}, {12.5f, 10}, {12.5f, 4.5f}, {21, 12}, {12.5f, 19.5f}, {12.5f, 14}, {3, 14}})};
}

std::vector<Shape> Eye() {
  // A lens: its half height falls off as a parabola toward the pointed ends.
  std::vector<glm::vec2> lens;
  constexpr int kSteps = 16;
  for (int i = 0; i <= kSteps; ++i) {
    const float u = -1 + 2 * static_cast<float>(i) / kSteps;
    // The upper edge, since y is down: u runs from -1 to 1, and the middle (u = 0) reaches y = 5.
    lens.push_back({12 + 10.5f * u, 12 - 7 * (1 - u * u)});
  }
  // The lower edge runs back from right to left and skips both end points, which the upper edge
  // already added; 17 and 15 points close the lens without duplicates.
  for (int i = kSteps - 1; i > 0; --i) {
    const float u = -1 + 2 * static_cast<float>(i) / kSteps;
    lens.push_back({12 + 10.5f * u, 12 + 7 * (1 - u * u)});
  }
  // The pupil follows the cut and is smaller than it, leaving a ring 1.5 wide between them.
  return {Polygon(std::move(lens)), Cut(Circle(kCentre, 4.6f)), Circle(kCentre, 3.1f)};
}

std::vector<Shape> Gear() {
  std::vector<Shape> shapes{Circle(kCentre, 7.5f)};
  // The tooth's base at y = 6 lies inside the disc, whose top is at 4.5, so no gap shows between
  // them. Eight copies at 45 degrees fill the circle.
  const Shape tooth = Polygon({{10, 6}, {14, 6}, {13.4f, 2}, {10.6f, 2}});
  for (int i = 0; i < 8; ++i) {
    // One shape goes in, and turned[0] relies on one coming back.
    std::vector<Shape> turned = RotateShapes({tooth}, 45.0f * static_cast<float>(i), kCentre);
    shapes.push_back(std::move(turned[0]));
  }
  shapes.push_back(Cut(Circle(kCentre, 3.2f)));
  return shapes;
}

std::vector<Shape> Bomb() {
  const glm::vec2 body{10.5f, 14};
  std::vector<Shape> shapes{Circle(body, 7.5f)};
  // The pivot {16, 8.25} is the rectangle's own centre, so the neck tilts where it stands.
  shapes.push_back(RotateShapes({Rect({14, 6.5f}, {18, 10}, 0.6f)}, 45, {16, 8.25f})[0]);
  shapes.push_back(Line({{17.2f, 7}, {18.4f, 5.2f}, {20, 4.3f}}, 1.4f));
  // The four-tipped spark is centred close to the fuse's last point and covers it.
  shapes.push_back(Polygon(StarCorners({20.6f, 3.6f}, 2.8f, 1.1f, 4)));
  // Angles 195 to 250 lie at the upper left, where the arc forms a highlight inside the body.
  shapes.push_back(Cut(Line(Arc(body, 5, 195, 250), 1.4f)));
  return shapes;
}

std::vector<Shape> Rocket() {
  // An ogive nose down to a straight body, pointing up.
  std::vector<glm::vec2> body{{12, 1.5f}};
  // The half width follows a sine from 0 at the tip to 3.2 at y = 8.5. Halfway, at i = 3, it is
  // about 2.26 at y = 5.
  for (int i = 1; i <= 6; ++i) {
    const float t = static_cast<float>(i) / 6;
    body.push_back({12 + 3.2f * std::sin(t * kPi / 2), 1.5f + 7 * t});
  }
  body.push_back({15.2f, 16.5f});
  body.push_back({8.8f, 16.5f});
  // The left side mirrors the right from the bottom up and stops at i = 1, because the tip is
  // already the first point.
  for (int i = 6; i >= 1; --i) {
    const float t = static_cast<float>(i) / 6;
    body.push_back({12 - 3.2f * std::sin(t * kPi / 2), 1.5f + 7 * t});
  }
  return {Polygon(std::move(body)),
          Polygon({{8.8f, 11}, {4.5f, 16.5f}, {4.5f, 19.5f}, {8.8f, 16.5f}}),
          Polygon({{15.2f, 11}, {19.5f, 16.5f}, {19.5f, 19.5f}, {15.2f, 16.5f}}),
          Polygon({{10.2f, 17.5f}, {13.8f, 17.5f}, {13, 22.5f}, {12, 21}, {11, 22.5f}}),
          Cut(Circle({12, 9.5f}, 1.9f))};
}

std::vector<Shape> Plane() {
  // Matching left and right x values add up to 24 (10.8 and 13.2, 1.5 and 22.5), which keeps the
  // plane symmetrical; change them in pairs.
  return {Rect({10.8f, 1.5f}, {13.2f, 21.5f}, 1.2f),
          Polygon({{10.8f, 7.5f}, {13.2f, 7.5f}, {22.5f, 13}, {22.5f, 15}, {13.2f, 12.5f}, {10.8f, 12.5f}, {1.5f, 15},
                   {1.5f, 13}}),
          Polygon({{10.8f, 17}, {13.2f, 17}, {17, 20}, {17, 21.5f}, {13.2f, 20.5f}, {10.8f, 20.5f}, {7, 21.5f},
                   {7, 20}})};
}

// Holds functions rather than finished shapes, so a lookup builds just the icon asked for. The
// table is made once, on first use, and its order is the order of IconNames.
const std::vector<std::pair<std::string_view, std::function<std::vector<Shape>()>>>& Icons() {
  static const std::vector<std::pair<std::string_view, std::function<std::vector<Shape>()>>> kIcons = {
      {"arrow", Arrow},
      {"play", [] { return std::vector<Shape>{Polygon({{6.5f, 4}, {20, 12}, {6.5f, 20}})}; }},
      {"triangle", [] { return std::vector<Shape>{Polygon({{12, 3.5f}, {21, 19.5f}, {3, 19.5f}})}; }},
      {"pause", [] { return std::vector<Shape>{Rect({5.5f, 4.5f}, {10, 19.5f}, 1), Rect({14, 4.5f}, {18.5f, 19.5f}, 1)}; }},
      {"cross", [] { return std::vector<Shape>{Line({{5.5f, 5.5f}, {18.5f, 18.5f}}, 3.2f), Line({{18.5f, 5.5f}, {5.5f, 18.5f}}, 3.2f)}; }},
      {"tick", [] { return std::vector<Shape>{Line({{4.5f, 12.5f}, {9.5f, 17.5f}, {19.5f, 6.5f}}, 3.2f)}; }},
      {"speaker", [] { return std::vector<Shape>{SpeakerBody()}; }},
      {"speakerWaves",
       [] {
         // Both arcs are centred on the speaker's front edge at x = 12.5 and reach x = 16.5 and
         // 20.5.
         return std::vector<Shape>{SpeakerBody(), Line(Arc({12.5f, 12}, 4, -50, 50), 2),
                                   Line(Arc({12.5f, 12}, 8, -50, 50), 2)};
       }},
      {"speakerMuted",
       [] {
         return std::vector<Shape>{SpeakerBody(), Line({{15.5f, 9}, {21.5f, 15}}, 2.2f), Line({{21.5f, 9}, {15.5f, 15}}, 2.2f)};
       }},
      {"eye", Eye},
      {"gear", Gear},
      {"star", [] { return std::vector<Shape>{Polygon(StarCorners({12, 12.8f}, 10.5f, 4.3f, 5))}; }},
      {"bomb", Bomb},
      {"rocket", Rocket},
      {"lightning",
       [] { return std::vector<Shape>{Polygon({{13.5f, 1.5f}, {4.5f, 13.5f}, {11, 13.5f}, {9, 22.5f}, {19.5f, 9.5f}, {13, 9.5f}, {16.5f, 1.5f}})}; }},
      {"plane", Plane},
  };
  return kIcons;
}

}  // namespace

std::optional<std::vector<Shape>> IconShapes(std::string_view name) {
  for (const auto& [iconName, make] : Icons())
    if (iconName == name) return make();
  return std::nullopt;
}

const std::vector<std::string_view>& IconNames() {
  // Built on the first call and kept. The views point at the string literals in the table, so they
  // stay valid for the whole run.
  static const std::vector<std::string_view> kNames = [] {
    std::vector<std::string_view> names;
    for (const auto& icon : Icons()) names.push_back(icon.first);
    return names;
  }();
  return kNames;
}

}  // namespace rubble
