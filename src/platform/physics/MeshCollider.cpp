#include "platform/physics/MeshCollider.h"

#include <algorithm>
#include <cmath>

#include <btBulletCollisionCommon.h>

#include <LinearMath/btConvexHullComputer.h>

#include "platform/assets/MeshLibrary.h"
#include "platform/core/DebugLog.h"
#include "platform/core/FieldTypes.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/TriangleMeshShape.h"

namespace rubble {
namespace {

// Bullet adds a convex hull's margin outside it: thin, so that stacked pieces sit close.
constexpr float kHullMargin = 0.01f;

// The convex hull of points (a mesh without triangles: a piece's hull): its corners, and
// through `centroid` its centre of mass; returns its volume. Points that enclose nothing give
// their box's centre and no volume.
float HullOf(const std::vector<glm::vec3>& points, std::vector<glm::vec3>& corners, glm::vec3& centroid) {
  btConvexHullComputer hull;
  hull.compute(&points[0].x, static_cast<int>(sizeof(glm::vec3)), static_cast<int>(points.size()), 0, 0);
  corners.clear();
  for (int i = 0; i < hull.vertices.size(); ++i) corners.push_back(ToGlm(hull.vertices[i]));
  if (corners.empty()) corners = points;
  // Tetrahedra from one corner to each face's fan of triangles add up to the volume.
  double volume = 0;
  glm::dvec3 moment(0);
  const glm::dvec3 apex = corners.front();
  for (int face = 0; face < hull.faces.size(); ++face) {
    const btConvexHullComputer::Edge* first = &hull.edges[hull.faces[face]];
    const btConvexHullComputer::Edge* edge = first->getNextEdgeOfFace();
    const glm::dvec3 a = corners[static_cast<std::size_t>(first->getSourceVertex())];
    glm::dvec3 b = corners[static_cast<std::size_t>(edge->getSourceVertex())];
    for (edge = edge->getNextEdgeOfFace(); edge != first; edge = edge->getNextEdgeOfFace()) {
      const glm::dvec3 c = corners[static_cast<std::size_t>(edge->getSourceVertex())];
      const double v = glm::dot(a - apex, glm::cross(b - apex, c - apex)) / 6.0;
      volume += v;
      moment += v * (apex + a + b + c) / 4.0;
      b = c;
    }
  }
  if (std::abs(volume) > 1e-12) {
    centroid = glm::vec3(moment / volume);
    return static_cast<float>(std::abs(volume));
  }
  glm::vec3 low = corners.front(), high = low;
  for (const glm::vec3& corner : corners) {
    low = glm::min(low, corner);
    high = glm::max(high, corner);
  }
  centroid = (low + high) * 0.5f;
  return 0;
}

}  // namespace

RUBBLE_REGISTER(MeshCollider, type) {
  type.Inherit<Collider>().Field("mesh", &MeshCollider::mesh_).Field("convex", &MeshCollider::convex_);
}

void MeshCollider::SetMesh(const std::string& mesh) {
  mesh_ = mesh;
  if (IsActiveAndEnabled()) Resolve();
  ShapeChanged();
}

void MeshCollider::SetConvex(bool convex) {
  convex_ = convex;
  ShapeChanged();
}

void MeshCollider::OnColliderEnable() { Resolve(); }

void MeshCollider::Resolve() {
  std::string error;
  data_ = Service<MeshLibrary>().Find(mesh_, &error);
  if (!data_) Log().Error("MeshCollider of \"" + Owner().Path() + "\" has no mesh \"" + mesh_ + "\": " + error);
}

ColliderShape MeshCollider::MakeShape(const glm::vec3& scale, bool convex) const {
  if (!data_ || data_->positions.empty()) return {};
  // Points without triangles (a piece's hull) can only be their convex hull.
  const bool pointsOnly = data_->indices.empty();
  if (convex || convex_ || pointsOnly) {
    // The hull is centred on the mesh's centre of mass, about which a body turns.
    glm::vec3 centroid;
    float volume;
    std::vector<glm::vec3> points;
    if (pointsOnly) {
      std::vector<glm::vec3> scaled;
      scaled.reserve(data_->positions.size());
      for (const glm::vec3& position : data_->positions) scaled.push_back(position * scale);
      volume = HullOf(scaled, points, centroid);
    } else {
      volume = std::abs(data_->Volume(&centroid) * scale.x * scale.y * scale.z);
      centroid *= scale;
      points.reserve(data_->positions.size());
      for (const glm::vec3& position : data_->positions) points.push_back(position * scale);
    }
    auto hull = std::make_unique<btConvexHullShape>();
    glm::vec3 min(0), max(0);
    for (const glm::vec3& position : points) {
      const glm::vec3 point = position - centroid;
      hull->addPoint(ToBullet(point), false);
      min = glm::min(min, point);
      max = glm::max(max, point);
    }
    hull->recalcLocalAabb();
    // A mesh's vertices repeat at its corners and fill its faces; a hull's are its corners.
    if (!pointsOnly) hull->optimizeConvexHull();
    const glm::vec3 extent = max - min;
    hull->setMargin(std::min(kHullMargin, 0.1f * std::min({extent.x, extent.y, extent.z}) + 1e-4f));
    // An open mesh encloses nothing: its box stands in when sharing a body's mass.
    const float weight = volume > 1e-9f ? volume : std::max(extent.x * extent.y * extent.z, 1e-9f);
    return {std::move(hull), centroid, weight};
  }
  if (data_->indices.size() < 3) return {};
  auto triangles = std::make_unique<btTriangleMesh>();
  const auto& positions = data_->positions;
  const auto& indices = data_->indices;
  for (std::size_t i = 0; i + 2 < indices.size(); i += 3)
    triangles->addTriangle(ToBullet(positions[indices[i]] * scale), ToBullet(positions[indices[i + 1]] * scale),
                           ToBullet(positions[indices[i + 2]] * scale));
  return {std::make_unique<TriangleMeshShape>(std::move(triangles)), glm::vec3(0), 0};
}

}  // namespace rubble
