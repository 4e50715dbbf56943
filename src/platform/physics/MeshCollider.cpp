#include "platform/physics/MeshCollider.h"

#include <algorithm>
#include <cmath>

#include <btBulletCollisionCommon.h>

#include "platform/assets/MeshLibrary.h"
#include "platform/core/DebugLog.h"
#include "platform/core/FieldTypes.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/PointHull.h"
#include "platform/physics/TriangleMeshShape.h"

namespace rubble {
namespace {

// Bullet adds a convex hull's margin outside it: thin, so that stacked pieces sit close.
constexpr float kHullMargin = 0.01f;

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
    points.reserve(data_->positions.size());
    for (const glm::vec3& position : data_->positions) points.push_back(position * scale);
    if (pointsOnly) {
      volume = ConvexHullVolume(points, centroid);
    } else {
      volume = std::abs(data_->Volume(&centroid) * scale.x * scale.y * scale.z);
      centroid *= scale;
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
    // A mesh's vertices repeat at its corners and fill its faces; a piece's hull is a handful
    // of corners already, which Bullet takes as they are.
    if (!pointsOnly || points.size() > 32) hull->optimizeConvexHull();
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
