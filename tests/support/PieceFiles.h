#pragma once

#include <fstream>
#include <string>
#include <vector>

#include "platform/assets/PiecePack.h"
#include "support/EngineFixture.h"

namespace rubble::test {

/// A 2 x 1 x 0.5 slab about its centre, dull red with a lit window on its +z face (those four
/// vertices glow warm yellow), and the eight corners of its hull.
inline PiecePack::Piece SlabPiece() {
  PiecePack::Piece piece;
  piece.mesh = MakeBoxMesh();
  for (glm::vec3& position : piece.mesh.positions) position *= glm::vec3(2, 1, 0.5f);
  for (std::size_t i = 0; i < piece.mesh.positions.size(); ++i)
    piece.mesh.colours.push_back(piece.mesh.normals[i].z > 0.5f ? glm::vec4(1, 0.85f, 0.4f, 1)
                                                                : glm::vec4(0.8f, 0.3f, 0.2f, 0));
  for (const float x : {-1.0f, 1.0f})
    for (const float y : {-0.5f, 0.5f})
      for (const float z : {-0.25f, 0.25f}) piece.hull.emplace_back(x, y, z);
  return piece;
}

/// A tetrahedron with positions and triangles only, and the hull of its four corners.
inline PiecePack::Piece ShardPiece() {
  PiecePack::Piece piece;
  piece.mesh.positions = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0}};
  piece.mesh.indices = {0, 2, 1, 0, 1, 3, 0, 3, 2, 1, 2, 3};
  piece.hull = piece.mesh.positions;
  return piece;
}

/// A pack of a slab, a shard, and a unit box without a hull.
inline PiecePack SamplePack() {
  PiecePack pack;
  pack.pieces = {SlabPiece(), ShardPiece(), {MakeBoxMesh(), {}}};
  return pack;
}

/// Writes bytes to a file below the folder, making its folders.
inline void WriteBytes(const TempFolder& folder, const std::string& relative, const std::vector<uint8_t>& bytes) {
  const std::filesystem::path path = folder.Write(relative, "");
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

}  // namespace rubble::test
