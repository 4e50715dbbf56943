#pragma once

#include <vector>

#include "fracture/ConvexPart.h"
#include "fracture/ConvexPolyhedron.h"

namespace rubble::fracture {

/// Each part's convex hull, its faces tagged with the part's index. Throws FractureError naming
/// the first part that is not a convex solid: fewer than 4 points, a point that is not a finite
/// number, points that span no volume, or a look out of range.
std::vector<ConvexPolyhedron> PartSolids(const std::vector<ConvexPart>& parts);

/// How a part is named in messages: `part 2 "roof"`.
std::string PartLabel(const std::vector<ConvexPart>& parts, std::size_t index);

/// Throws FractureError unless `look` has finite colours 0 to 1 and a glow 0 to 1; `whose`
/// starts the message.
void CheckLook(const Look& look, const std::string& whose);

}  // namespace rubble::fracture
