#include "platform/physics/TriangleMeshShape.h"

namespace rubble {

// The base is built over the triangles while the argument still holds them.
TriangleMeshShape::TriangleMeshShape(std::unique_ptr<btTriangleMesh> triangles)
    : btBvhTriangleMeshShape(triangles.get(), true), triangles_(std::move(triangles)) {}

}  // namespace rubble
