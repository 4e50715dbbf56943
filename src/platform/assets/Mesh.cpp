/*
 * Builds the unit primitives and checks and measures meshes of any origin. The round shapes pass a
 * profile function to AddRevolution, which sweeps it about y, and close open ends with AddDisc;
 * the box and the plane are made of quads. Everything goes through AddVertex and AddTriangle, and
 * the winding has to stay outward throughout, because Volume takes its sign from it. Problem
 * should pass before Bounds or Volume is used on outside data, since Volume follows indices
 * unchecked.
 */
#include "platform/assets/Mesh.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

namespace rubble {
namespace {

// Pushes to all three lists together, so their counts stay equal as Problem demands; colours stay
// empty. The returned index is what the triangles refer to.
uint32_t AddVertex(MeshData& mesh, glm::vec3 position, glm::vec3 normal, glm::vec2 uv) {
  mesh.positions.push_back(position);
  mesh.normals.push_back(normal);
  mesh.uvs.push_back(uv);
  return static_cast<uint32_t>(mesh.positions.size() - 1);
}

void AddTriangle(MeshData& mesh, uint32_t a, uint32_t b, uint32_t c) {
  mesh.indices.insert(mesh.indices.end(), {a, b, c});
}

// A quad a-b-c-d going round counter-clockwise seen from outside.
void AddQuad(MeshData& mesh, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  AddTriangle(mesh, a, b, c);
  AddTriangle(mesh, a, c, d);
}

// A surface of revolution about y: `profile` gives, for each ring from the bottom (t = 0) to the
// top (t = 1), its radius and height, and `normal` its outward normal in the xy half-plane.
// The first and last rings may have radius 0 (poles).
template <class Profile>
void AddRevolution(MeshData& mesh, int segments, int ringCount, Profile profile) {
  // The mesh may already hold vertices, so indices are offset by this. Both segments and ringCount
  // must be positive, as u and t divide by them.
  const uint32_t first = static_cast<uint32_t>(mesh.positions.size());
  for (int ring = 0; ring <= ringCount; ++ring) {
    const float t = static_cast<float>(ring) / static_cast<float>(ringCount);
    glm::vec2 radiusHeight, normal;
    profile(t, radiusHeight, normal);
    // One vertex more than there are segments: the last lies on the first but has u = 1 instead of
    // 0, so the texture does not run backwards across the seam.
    for (int s = 0; s <= segments; ++s) {
      const float u = static_cast<float>(s) / static_cast<float>(segments);
      const float angle = u * glm::two_pi<float>();
      // The minus on z makes growing angles run counter-clockwise seen from above; with a plus,
      // the triangles below would face inward.
      const glm::vec3 around(std::cos(angle), 0, -std::sin(angle));
      AddVertex(mesh, around * radiusHeight.x + glm::vec3(0, radiusHeight.y, 0),
                glm::normalize(around * normal.x + glm::vec3(0, normal.y, 0)), {u, t});
    }
  }
  const uint32_t row = static_cast<uint32_t>(segments + 1);
  for (int ring = 0; ring < ringCount; ++ring) {
    for (int s = 0; s < segments; ++s) {
      const uint32_t a = first + static_cast<uint32_t>(ring) * row + static_cast<uint32_t>(s);
      // Seen from outside, a and b are neighbours on the lower ring, and d and c lie above them.
      const uint32_t b = a + 1, c = a + row + 1, d = a + row;
      // On a ring of radius 0 neighbouring vertices coincide, and one triangle of each quad there
      // would have no area. The default sphere thus has 24 * 12 * 2 - 48 = 528 triangles. The
      // comparison is exact, so a profile must give a radius of exactly 0 at a pole.
      const bool bottomPole = ring == 0 && mesh.positions[a] == mesh.positions[b];
      const bool topPole = ring + 1 == ringCount && mesh.positions[c] == mesh.positions[d];
      if (!bottomPole) AddTriangle(mesh, a, b, c);
      if (!topPole) AddTriangle(mesh, a, c, d);
    }
  }
}

// A flat disc at height y facing up (+1) or down (-1).
void AddDisc(MeshData& mesh, int segments, float radius, float y, float facing) {
  // The rim gets vertices of its own, separate from the side's, so the cap is shaded flat and the
  // edge stays sharp.
  const glm::vec3 normal(0, facing, 0);
  const uint32_t centre = AddVertex(mesh, {0, y, 0}, normal, {0.5f, 0.5f});
  const uint32_t first = static_cast<uint32_t>(mesh.positions.size());
  for (int s = 0; s < segments; ++s) {
    const float angle = static_cast<float>(s) / static_cast<float>(segments) * glm::two_pi<float>();
    const glm::vec2 unit(std::cos(angle), -std::sin(angle));
    AddVertex(mesh, {unit.x * radius, y, unit.y * radius}, normal, unit * 0.5f + 0.5f);
  }
  for (int s = 0; s < segments; ++s) {
    const uint32_t a = first + static_cast<uint32_t>(s);
    // Wraps the last segment to the first rim vertex: with 24 segments, 23 joins to 0. No seam
    // vertex is needed, because these uvs are a flat projection.
    const uint32_t b = first + static_cast<uint32_t>((s + 1) % segments);
    // Centre, a, b runs counter-clockwise seen from above; a disc facing down needs the opposite
    // order.
    if (facing > 0) AddTriangle(mesh, centre, a, b);
    else AddTriangle(mesh, centre, b, a);
  }
}

}  // namespace

// Reports the first fault found. A mesh with no vertices and no triangles passes, so callers that
// need triangles must test for that themselves.
std::string MeshData::Problem() const {
  if (indices.size() % 3 != 0) return "the index count " + std::to_string(indices.size()) + " is not a multiple of 3";
  if (!normals.empty() && normals.size() != positions.size())
    return std::to_string(normals.size()) + " normals for " + std::to_string(positions.size()) + " positions";
  if (!uvs.empty() && uvs.size() != positions.size())
    return std::to_string(uvs.size()) + " uvs for " + std::to_string(positions.size()) + " positions";
  if (!colours.empty() && colours.size() != positions.size())
    return std::to_string(colours.size()) + " colours for " + std::to_string(positions.size()) + " positions";
  for (std::size_t i = 0; i < indices.size(); ++i)
    if (indices[i] >= positions.size())
      return "index " + std::to_string(i) + " is " + std::to_string(indices[i]) + ", past the " +
             std::to_string(positions.size()) + " positions";
  for (const glm::vec3& p : positions)
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return "a position is not a finite number";
  // Written as a negated range test so that NaN, which fails every comparison, is refused too.
  for (std::size_t i = 0; i < colours.size(); ++i)
    for (int channel = 0; channel < 4; ++channel)
      if (!(colours[i][channel] >= 0 && colours[i][channel] <= 1))
        return "colour " + std::to_string(i) + " has a channel outside 0 to 1";
  return {};
}

void MeshData::Bounds(glm::vec3& min, glm::vec3& max) const {
  if (positions.empty()) {
    min = max = glm::vec3(0);
    return;
  }
  // Starts from a real vertex, not from zero, which would pull the origin into the box: points at
  // x = 2 and 3 give 2 to 3, not 0 to 3.
  min = max = positions.front();
  for (const glm::vec3& p : positions) {
    min = glm::min(min, p);
    max = glm::max(max, p);
  }
}

// For the unit box each of the 12 triangles adds 1/12, giving 1. An inside-out mesh gives a
// negative volume but the same centroid, since the sign cancels in the division.
float MeshData::Volume(glm::vec3* centroid) const {
  // Signed tetrahedra from the origin to each triangle add up to the enclosed volume.
  double volume = 0;
  // Sums are kept in double, because far from the origin large terms of opposite sign cancel.
  glm::dvec3 moment(0);
  for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
    const glm::dvec3 a = positions[indices[i]], b = positions[indices[i + 1]], c = positions[indices[i + 2]];
    const double v = glm::dot(a, glm::cross(b, c)) / 6.0;
    volume += v;
    // A tetrahedron's centroid is the mean of its corners; the fourth is the origin, hence a + b +
    // c over 4.
    moment += v * (a + b + c) / 4.0;
  }
  if (centroid) {
    if (std::abs(volume) > 1e-12) {
      *centroid = glm::vec3(moment / volume);
    } else {
      // With almost no volume, as for the plane, the division would blow up, so the middle of the
      // bounds stands in.
      glm::vec3 min, max;
      Bounds(min, max);
      *centroid = (min + max) * 0.5f;
    }
  }
  return static_cast<float>(volume);
}

MeshData MakeBoxMesh() {
  MeshData mesh;
  // Each face: its normal and two axes spanning it, so that cross(u, v) = normal.
  const glm::vec3 faces[6][3] = {{{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
                                 {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
                                 {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},   {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}}};
  for (const auto& face : faces) {
    const glm::vec3 n = face[0], u = face[1], v = face[2];
    // Each face has its own four vertices, 24 in all, because corners shared between faces could
    // not carry three different normals. For +x, corner a is (0.5, -0.5, 0.5).
    const glm::vec3 centre = n * 0.5f;
    const uint32_t a = AddVertex(mesh, centre - u * 0.5f - v * 0.5f, n, {0, 0});
    const uint32_t b = AddVertex(mesh, centre + u * 0.5f - v * 0.5f, n, {1, 0});
    const uint32_t c = AddVertex(mesh, centre + u * 0.5f + v * 0.5f, n, {1, 1});
    const uint32_t d = AddVertex(mesh, centre - u * 0.5f + v * 0.5f, n, {0, 1});
    AddQuad(mesh, a, b, c, d);
  }
  return mesh;
}

MeshData MakeSphereMesh(int segments, int rings) {
  MeshData mesh;
  AddRevolution(mesh, segments, rings, [](float t, glm::vec2& radiusHeight, glm::vec2& normal) {
    const float polar = glm::pi<float>() * (1 - t);  // from the bottom pole up
    normal = {std::sin(polar), std::cos(polar)};
    // The sine of pi rounded to float is not quite 0; forcing it makes the pole's vertices
    // coincide exactly, as AddRevolution's pole test needs.
    if (t == 0 || t == 1) normal.x = 0;
    radiusHeight = normal * 0.5f;
  });
  return mesh;
}

MeshData MakeCylinderMesh(int segments) {
  MeshData mesh;
  AddRevolution(mesh, segments, 1, [](float t, glm::vec2& radiusHeight, glm::vec2& normal) {
    radiusHeight = {0.5f, t - 0.5f};
    normal = {1, 0};
  });
  AddDisc(mesh, segments, 0.5f, 0.5f, 1);
  AddDisc(mesh, segments, 0.5f, -0.5f, -1);
  return mesh;
}

MeshData MakeConeMesh(int segments) {
  MeshData mesh;
  // The slanted side leans back by atan(0.5): its normal is (1, 0.5) normalised.
  AddRevolution(mesh, segments, 1, [](float t, glm::vec2& radiusHeight, glm::vec2& normal) {
    // The radius is exactly 0 at t = 1, so the tip counts as a pole. Each segment keeps its own
    // tip vertex, whose normal leans its own way.
    radiusHeight = {0.5f * (1 - t), t - 0.5f};
    normal = glm::normalize(glm::vec2(1, 0.5f));
  });
  AddDisc(mesh, segments, 0.5f, -0.5f, -1);
  return mesh;
}

MeshData MakePlaneMesh() {
  MeshData mesh;
  const glm::vec3 up(0, 1, 0);
  // One-sided: the only two triangles face up.
  const uint32_t a = AddVertex(mesh, {-0.5f, 0, 0.5f}, up, {0, 0});
  const uint32_t b = AddVertex(mesh, {0.5f, 0, 0.5f}, up, {1, 0});
  const uint32_t c = AddVertex(mesh, {0.5f, 0, -0.5f}, up, {1, 1});
  const uint32_t d = AddVertex(mesh, {-0.5f, 0, -0.5f}, up, {0, 1});
  AddQuad(mesh, a, b, c, d);
  return mesh;
}

MeshData MakeCapsuleMesh(int segments, int rings) {
  MeshData mesh;
  // Bottom half-sphere, the straight middle, top half-sphere: one surface of 2 * rings + 1 bands.
  const int bands = 2 * rings + 1;
  AddRevolution(mesh, segments, bands, [rings, bands](float t, glm::vec2& radiusHeight, glm::vec2& normal) {
    // Recovers the whole ring number from t; plain truncation could land one too low after
    // rounding.
    const int ring = static_cast<int>(std::lround(t * static_cast<float>(bands)));
    const bool top = ring > rings;
    // The angle from the nearer pole. With rings = 6 there are 13 bands: rings 6 and 7 both reach
    // 90 degrees, at y = -0.5 and 0.5, and the band between them is the straight middle.
    const float polar = glm::half_pi<float>() * (top ? static_cast<float>(bands - ring) : static_cast<float>(ring)) /
                        static_cast<float>(rings);
    normal = {std::sin(polar), top ? std::cos(polar) : -std::cos(polar)};
    // Exactly 0 at both ends, for the same pole test as the sphere.
    if (ring == 0 || ring == bands) normal.x = 0;
    radiusHeight = {normal.x * 0.5f, normal.y * 0.5f + (top ? 0.5f : -0.5f)};
  });
  return mesh;
}

}  // namespace rubble
