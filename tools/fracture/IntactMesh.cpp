/*
 * Merges the checked hulls of a structure into one mesh, with a zero offset that leaves vertices
 * in the structure's frame.
 */
#include "fracture/IntactMesh.h"

#include "fracture/FlatFaces.h"
#include "fracture/PartSolids.h"

namespace rubble::fracture {

MeshData IntactMesh(const std::vector<ConvexPart>& parts) {
  const std::vector<ConvexPolyhedron> solids = PartSolids(parts);
  MeshData mesh;
  for (const ConvexPolyhedron& solid : solids) AppendFlatFaces(mesh, solid, glm::dvec3(0), parts, Look{});
  return mesh;
}

}  // namespace rubble::fracture
