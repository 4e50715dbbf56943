/*
 * Turns a solid's faces into triangles with their own corners, choosing each face's look by its
 * tag.
 */
#include "fracture/FlatFaces.h"

#include <cmath>

namespace rubble::fracture {

void AppendFlatFaces(MeshData& mesh, const ConvexPolyhedron& solid, const glm::dvec3& origin,
                     const std::vector<ConvexPart>& parts, const Look& inner) {
  for (const ConvexPolyhedron::Face& face : solid.Faces()) {
    const Look& look = face.tag >= 0 ? parts[static_cast<std::size_t>(face.tag)].look : inner;
    const glm::vec4 colour(look.colour, look.glow);
    const glm::vec3 normal(face.normal);
    const glm::dvec3 n = glm::abs(face.normal);
    // Texture coordinates drop the normal's largest component, which stretches the face least; on
    // a tie x goes before y, and y before z.
    const int axis = n.x >= n.y && n.x >= n.z ? 0 : n.y >= n.z ? 1 : 2;
    const uint32_t first = static_cast<uint32_t>(mesh.positions.size());
    for (int v : face.loop) {
      const glm::dvec3& p = solid.Vertices()[static_cast<std::size_t>(v)];
      mesh.positions.emplace_back(p - origin);
      mesh.normals.push_back(normal);
      // Uses p before the origin is subtracted, so the mapping does not shift with the origin.
      mesh.uvs.push_back(axis == 0 ? glm::vec2(p.z, p.y) : axis == 1 ? glm::vec2(p.x, p.z) : glm::vec2(p.x, p.y));
      mesh.colours.push_back(colour);
    }
    // A fan suffices for a convex loop: five corners give (0,1,2), (0,2,3), (0,3,4).
    for (uint32_t i = 1; i + 1 < face.loop.size(); ++i) mesh.indices.insert(mesh.indices.end(), {first, first + i, first + i + 1});
  }
}

}  // namespace rubble::fracture
