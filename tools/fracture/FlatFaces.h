#pragma once

#include <vector>

#include "fracture/ConvexPart.h"
#include "fracture/ConvexPolyhedron.h"
#include "platform/assets/Mesh.h"

namespace rubble::fracture {

/// The tag of the faces made by a cut.
constexpr int kCutTag = -1;

/// Adds `solid`'s faces to `mesh`, flat-shaded (each face its own corners, normal and colour),
/// its positions less `origin`. A face tagged with a part's index takes that part's look, one
/// tagged kCutTag the `inner` look.
void AppendFlatFaces(MeshData& mesh, const ConvexPolyhedron& solid, const glm::dvec3& origin,
                     const std::vector<ConvexPart>& parts, const Look& inner);

}  // namespace rubble::fracture
