#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace rubble::towngen {

/// How a part looks: its colour and how much it lights itself (0 not at all, 1 fully: a lit window).
struct Look {
  glm::vec3 colour{1};
  float glow = 0;
};

/// One convex part of a structure: the convex hull of its points. Solid parts are what the
/// structure is made of and what its pieces collide as; the others (windows, doors, clock
/// faces) are decorations on their surfaces, cut along with the pieces.
struct ConvexPart {
  std::string name;
  std::vector<glm::vec3> points;
  Look look;
  bool solid = true;
};

}  // namespace rubble::towngen
