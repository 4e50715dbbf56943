#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include <glm/glm.hpp>

namespace rubble {

struct Material;
struct MeshData;

/// A vertex of merged geometry, already in the world: what the GPU reads as it is.
struct MergedVertex {
  glm::vec3 position;
  int8_t normal[4];   // the unit normal times 127; the fourth is 0
  uint8_t colour[4];  // the mesh's vertex colour times 255; (255, 255, 255, 0) without one
  glm::vec2 uv;
};

/// A renderer whose mesh merged geometry carries: its mesh and material, where it stands, and
/// its mesh's bounding sphere (centre and radius in the mesh's space).
struct MergedPiece {
  const MeshData* mesh = nullptr;
  const Material* material = nullptr;
  glm::mat4 model{1};
  glm::vec3 centre{0, 0, 0};
  float radius = 0;
  bool castShadows = true;
  uint32_t firstVertex = 0;  // in MergedGeometry::Vertices(), set by Update
};

/// One draw call of merged geometry: consecutive pieces of one material, their vertices, and
/// their triangles as 16-bit indices counted from the chunk's first vertex.
struct MergedChunk {
  const Material* material = nullptr;
  bool castShadows = true;
  bool vertexColours = false;  // whether any of its meshes has colours of its own
  uint32_t firstPiece = 0, pieceCount = 0;
  uint32_t firstVertex = 0, vertexCount = 0;
  uint32_t firstIndex = 0, indexCount = 0;
  glm::vec3 low{0, 0, 0}, high{0, 0, 0};  // a box around its pieces in the world
};

/// Many small meshes of a material moved into the world on the CPU and kept together, so
/// that they draw in one call a chunk of up to 65535 vertices instead of one call a mesh.
/// Update brings it to this frame's pieces: when they are the same meshes in the same order
/// as before, only the vertices of the pieces that moved are written again (sleeping debris
/// costs a comparison of its matrices), else everything is laid out afresh. The renderer
/// keeps a copy on the GPU and asks Version() what changed: its memory is kept from frame to
/// frame and grows only when more is needed.
class MergedGeometry {
public:
  /// The most vertices a chunk has (its indices are 16-bit); no mesh merged may have more.
  static constexpr uint32_t kChunkVertices = 65535;

  /// Brings the geometry to `pieces`, in which a material's pieces (and of those, the ones
  /// that cast shadows) are next to each other.
  void Update(std::span<const MergedPiece> pieces);
  /// Empties it.
  void Clear() { Update({}); }

  const std::vector<MergedPiece>& Pieces() const { return pieces_; }
  const std::vector<MergedChunk>& Chunks() const { return chunks_; }
  const std::vector<MergedVertex>& Vertices() const { return vertices_; }
  const std::vector<uint16_t>& Indices() const { return indices_; }

  /// A number that changes whenever the vertices or indices do, and that no other geometry
  /// has had (0 for a geometry never filled).
  uint64_t Version() const { return version_; }
  /// The version the last change was made to; a copy at that version needs only the
  /// vertices from DirtyFirst() to DirtyEnd() and, when IndicesChanged(), the indices.
  uint64_t PreviousVersion() const { return previousVersion_; }
  uint32_t DirtyFirst() const { return dirtyFirst_; }
  uint32_t DirtyEnd() const { return dirtyEnd_; }
  bool IndicesChanged() const { return indicesChanged_; }

private:
  void Lay(std::span<const MergedPiece> pieces);
  void Bound(MergedChunk& chunk) const;
  void Changed(uint32_t dirtyFirst, uint32_t dirtyEnd, bool indices);

  std::vector<MergedPiece> pieces_;
  std::vector<MergedChunk> chunks_;
  std::vector<MergedVertex> vertices_;
  std::vector<uint16_t> indices_;
  uint64_t version_ = 0;
  uint64_t previousVersion_ = 0;
  uint32_t dirtyFirst_ = 0, dirtyEnd_ = 0;
  bool indicesChanged_ = false;
};

}  // namespace rubble
