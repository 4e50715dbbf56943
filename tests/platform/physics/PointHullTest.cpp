#include "platform/physics/PointHull.h"

#include <random>
#include <vector>

#include <gmock/gmock.h>
#include <LinearMath/btConvexHullComputer.h>

#include "platform/assets/Mesh.h"
#include "support/VectorExpect.h"

namespace rubble::test {
namespace {

// The same from Bullet's exact hull, face by face, to hold the quick one to.
float BulletHullVolume(const std::vector<glm::vec3>& points, glm::vec3& centroid) {
  btConvexHullComputer hull;
  hull.compute(&points[0].x, static_cast<int>(sizeof(glm::vec3)), static_cast<int>(points.size()), 0, 0);
  double volume = 0;
  glm::dvec3 moment(0);
  const glm::dvec3 apex(hull.vertices[0].x(), hull.vertices[0].y(), hull.vertices[0].z());
  auto corner = [&](const btConvexHullComputer::Edge* edge) {
    const btVector3& v = hull.vertices[edge->getSourceVertex()];
    return glm::dvec3(v.x(), v.y(), v.z());
  };
  for (int face = 0; face < hull.faces.size(); ++face) {
    const btConvexHullComputer::Edge* first = &hull.edges[hull.faces[face]];
    const btConvexHullComputer::Edge* edge = first->getNextEdgeOfFace();
    glm::dvec3 b = corner(edge);
    for (edge = edge->getNextEdgeOfFace(); edge != first; edge = edge->getNextEdgeOfFace()) {
      const glm::dvec3 a = corner(first), c = corner(edge);
      const double v = glm::dot(a - apex, glm::cross(b - apex, c - apex)) / 6.0;
      volume += v;
      moment += v * (apex + a + b + c) / 4.0;
      b = c;
    }
  }
  centroid = glm::vec3(moment / volume);
  return static_cast<float>(std::abs(volume));
}

TEST(PointHullTest, MatchesTheExactHullOnPiecesAndClouds) {
  std::vector<std::vector<glm::vec3>> clouds;
  // A slab's mesh corners, each three times over, and a shard.
  std::vector<glm::vec3> slab = MakeBoxMesh().positions;
  for (glm::vec3& p : slab) p *= glm::vec3(2, 1, 0.5f);
  clouds.push_back(slab);
  clouds.push_back({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0}});
  // A cube with points on its faces, edges and inside, which lie on or under the hull.
  std::vector<glm::vec3> grid;
  for (int x = -1; x <= 1; ++x)
    for (int y = -1; y <= 1; ++y)
      for (int z = -1; z <= 1; ++z) grid.emplace_back(x, y, z);
  clouds.push_back(grid);
  // Clouds of 5 to 40 points in stretched, shifted boxes, and some on spheres.
  std::mt19937 random(11);
  std::uniform_real_distribution<float> unit(-1, 1);
  for (int cloud = 0; cloud < 60; ++cloud) {
    const glm::vec3 stretch(0.1f + std::abs(unit(random)) * 3, 0.1f + std::abs(unit(random)), 0.1f + std::abs(unit(random)));
    const glm::vec3 shift(unit(random) * 50, unit(random) * 5, unit(random) * 50);
    std::vector<glm::vec3>& points = clouds.emplace_back();
    const int count = 5 + cloud % 36;
    for (int i = 0; i < count; ++i) {
      glm::vec3 p(unit(random), unit(random), unit(random));
      if (cloud % 3 == 0) p = glm::normalize(p + glm::vec3(1e-3f));
      points.push_back(p * stretch + shift);
    }
  }
  // The first three are known exactly.
  const struct {
    float volume;
    glm::vec3 centroid;
  } known[] = {{1, {0, 0, 0}}, {1.0f / 6, {0.25f, 0.25f, 0.25f}}, {8, {0, 0, 0}}};
  for (std::size_t i = 0; i < 3; ++i) {
    glm::vec3 centroid;
    EXPECT_NEAR(ConvexHullVolume(clouds[i], centroid), known[i].volume, 1e-5f) << "cloud " << i;
    ExpectNear(centroid, known[i].centroid, 1e-5f, "cloud " + std::to_string(i));
  }
  // Bullet snaps the points to a grid of its own, which the tolerance allows for.
  for (std::size_t i = 0; i < clouds.size(); ++i) {
    glm::vec3 quick, exact;
    const float volume = ConvexHullVolume(clouds[i], quick);
    const float expected = BulletHullVolume(clouds[i], exact);
    EXPECT_NEAR(volume, expected, 1e-3f * expected) << "cloud " << i;
    ExpectNear(quick, exact, 2e-3f, "cloud " + std::to_string(i));
  }
}

TEST(PointHullTest, PointsThatEncloseNothingHaveNoVolumeAndTheirBoxsCentre) {
  const std::vector<std::vector<glm::vec3>> flat = {
      {},
      {{1, 2, 3}},
      {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
      {{0, 0, 0}, {2, 0, 0}, {2, 0, 2}, {0, 0, 2}, {1, 0, 1}},  // a square
      {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}},              // a line
      {{5, 5, 5}, {5, 5, 5}, {5, 5, 5}, {5, 5, 5}, {5, 5, 5}}};
  for (std::size_t i = 0; i < flat.size(); ++i) {
    glm::vec3 centroid(99);
    EXPECT_EQ(ConvexHullVolume(flat[i], centroid), 0) << "case " << i;
    glm::vec3 low(0), high(0);
    if (!flat[i].empty()) {
      MeshData box;
      box.positions = flat[i];
      box.Bounds(low, high);
    }
    ExpectNear(centroid, (low + high) * 0.5f, 1e-6f, "case " + std::to_string(i));
  }
}

}  // namespace
}  // namespace rubble::test
