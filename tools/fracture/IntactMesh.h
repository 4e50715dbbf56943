#pragma once

#include <vector>

#include "fracture/ConvexPart.h"
#include "fracture/FractureError.h"
#include "platform/assets/Mesh.h"

namespace rubble::fracture {

/// The structure whole: every part's hull, flat-shaded in its look, in the structure's frame,
/// drawn the way Fracture draws the pieces so that the swap shows no seam. Throws FractureError
/// for a part that is not a convex solid, as Fracture does.
MeshData IntactMesh(const std::vector<ConvexPart>& parts);

}  // namespace rubble::fracture
