/*
 * Bakes many small meshes into shared vertex and index buffers in world space. Update compares the
 * incoming pieces with the stored ones: a different list goes to Lay, which groups the pieces into
 * chunks and writes everything, while mere movement rewrites only positions and normals through
 * WriteMotion. Both paths refit chunk boxes with Bound and report what they wrote through Changed,
 * which stamps a new version and the range of vertices to copy. When nothing moved, the version
 * stays as it was.
 */
#include "platform/render/MergedGeometry.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cmath>
#include <cstring>

#include "platform/assets/Mesh.h"

namespace rubble {
namespace {

// Versions are unique across every geometry, so a GPU copy of one is never taken for another's.
uint64_t NextVersion() {
  // The first number handed out is 1, which leaves 0 free for a geometry never filled.
  static std::atomic<uint64_t> last{0};
  return ++last;
}

// Rounds half away from zero without a branch: normals' signs are anyone's guess.
int8_t Snorm8(float value) { return static_cast<int8_t>(value * 127.0f + std::copysign(0.5f, value)); }

uint8_t Unorm8(float value) { return static_cast<uint8_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f); }

// Writes where a piece's vertices are and which way they face, from its model matrix: all that
// changes when it moves.
void WriteMotion(const MergedPiece& piece, MergedVertex* out) {
  const MeshData& mesh = *piece.mesh;
  const glm::mat3 linear(piece.model);
  const glm::vec3 offset(piece.model[3]);
  // A turn with an even stretch keeps normals unit once divided by the stretch; any other
  // stretch bends them through the inverse transpose, and each is made unit again.
  const float stretch = glm::length(linear[0]);
  // The tolerance follows the size: at a stretch of 2 the axes' lengths may differ by 0.0002. A
  // first axis of zero length is never even, so the division by stretch below cannot divide by
  // zero.
  const bool even = stretch > 0 && std::abs(glm::length(linear[1]) - stretch) < 1e-4f * stretch &&
                    std::abs(glm::length(linear[2]) - stretch) < 1e-4f * stretch &&
                    std::abs(glm::dot(linear[0], linear[1])) < 1e-4f * stretch * stretch &&
                    std::abs(glm::dot(linear[1], linear[2])) < 1e-4f * stretch * stretch &&
                    std::abs(glm::dot(linear[0], linear[2])) < 1e-4f * stretch * stretch;
  const float determinant = glm::determinant(linear);
  // A matrix that flattens space has no inverse, so normals then go through the matrix itself.
  const glm::mat3 turn = even                                ? linear / stretch
                         : std::abs(determinant) > 1e-12f ? glm::transpose(glm::inverse(linear))
                                                           : linear;
  const std::size_t count = mesh.positions.size();
  for (std::size_t i = 0; i < count; ++i) out[i].position = linear * mesh.positions[i] + offset;
  // Flat-shaded pieces repeat each face's normal at its corners: it is turned once a face.
  const bool hasNormals = mesh.normals.size() == count;
  // NaN equals nothing, so the first vertex is sure to have its normal computed.
  glm::vec3 last(NAN);
  int8_t packed[4] = {0, 0, 0, 0};
  for (std::size_t i = 0; i < count; ++i) {
    const glm::vec3 given = hasNormals ? mesh.normals[i] : glm::vec3(0, 1, 0);
    if (given != last) {
      last = given;
      glm::vec3 normal = turn * given;
      if (!even) {
        const float length = glm::length(normal);
        // A flattening matrix can squash a normal to zero length, which cannot be made unit; it
        // points up instead.
        normal = length > 0 ? normal / length : glm::vec3(0, 1, 0);
      }
      packed[0] = Snorm8(normal.x);
      packed[1] = Snorm8(normal.y);
      packed[2] = Snorm8(normal.z);
    }
    std::memcpy(out[i].normal, packed, sizeof packed);
  }
}

// Writes what does not change as a piece moves: its colours and texture coordinates.
void WriteLook(const MeshData& mesh, MergedVertex* out) {
  const std::size_t count = mesh.positions.size();
  const bool hasColours = mesh.colours.size() == count, hasUvs = mesh.uvs.size() == count;
  for (std::size_t i = 0; i < count; ++i) {
    MergedVertex& vertex = out[i];
    const glm::vec4 colour = hasColours ? mesh.colours[i] : glm::vec4(1, 1, 1, 0);
    for (int channel = 0; channel < 4; ++channel) vertex.colour[channel] = Unorm8(colour[channel]);
    vertex.uv = hasUvs ? mesh.uvs[i] : glm::vec2(0);
  }
}

// Compares bits, so 0 and -0 count as a move, which costs no more than a rewrite.
bool SameMatrix(const glm::mat4& a, const glm::mat4& b) { return std::memcmp(&a, &b, sizeof(glm::mat4)) == 0; }

}  // namespace

void MergedGeometry::Update(std::span<const MergedPiece> pieces) {
  // Order matters, because a piece's place in the list decides its place in the buffers. Meshes
  // and materials are compared by address.
  bool same = pieces.size() == pieces_.size();
  for (std::size_t i = 0; same && i < pieces.size(); ++i)
    same = pieces[i].mesh == pieces_[i].mesh && pieces[i].material == pieces_[i].material &&
           pieces[i].castShadows == pieces_[i].castShadows;
  if (!same) {
    Lay(pieces);
    return;
  }
  // The same meshes in the same places of the buffers: only those that moved are written.
  uint32_t dirtyFirst = UINT32_MAX, dirtyEnd = 0;
  for (MergedChunk& chunk : chunks_) {
    bool moved = false;
    for (uint32_t i = chunk.firstPiece; i < chunk.firstPiece + chunk.pieceCount; ++i) {
      MergedPiece& piece = pieces_[i];
      if (SameMatrix(piece.model, pieces[i].model) && piece.centre == pieces[i].centre) continue;
      // Copied field by field: the stored firstVertex was set by Lay, and assigning the whole
      // incoming piece would overwrite it.
      piece.model = pieces[i].model;
      piece.centre = pieces[i].centre;
      piece.radius = pieces[i].radius;
      WriteMotion(piece, &vertices_[piece.firstVertex]);
      const uint32_t end = piece.firstVertex + static_cast<uint32_t>(piece.mesh->positions.size());
      // One range spans all that moved: pieces at vertices 0 to 24 and 48 to 72 give 0 to 72, the
      // still ones between included.
      dirtyFirst = std::min(dirtyFirst, piece.firstVertex);
      dirtyEnd = std::max(dirtyEnd, end);
      moved = true;
    }
    if (moved) Bound(chunk);
  }
  // With nothing written the version is kept, so a copy at that version is still current.
  if (dirtyEnd > 0) Changed(dirtyFirst, dirtyEnd, false);
}

// Works in two passes: the first assigns pieces to chunks and counts, so that each buffer is
// resized once; the second fills the buffers.
void MergedGeometry::Lay(std::span<const MergedPiece> pieces) {
  pieces_.assign(pieces.begin(), pieces.end());
  chunks_.clear();
  uint32_t vertexCount = 0, indexCount = 0;
  for (uint32_t i = 0; i < pieces_.size(); ++i) {
    MergedPiece& piece = pieces_[i];
    const auto vertices = static_cast<uint32_t>(piece.mesh->positions.size());
    assert(vertices <= kChunkVertices && "only meshes of up to kChunkVertices vertices can be merged");
    // A chunk also ends when the next piece would overfill it: 40000 vertices and then 30000 make
    // 70000, so the second piece opens a new chunk.
    if (chunks_.empty() || chunks_.back().material != piece.material ||
        chunks_.back().castShadows != piece.castShadows || chunks_.back().vertexCount + vertices > kChunkVertices) {
      MergedChunk& chunk = chunks_.emplace_back();
      chunk.material = piece.material;
      chunk.castShadows = piece.castShadows;
      chunk.firstPiece = i;
      chunk.firstVertex = vertexCount;
      chunk.firstIndex = indexCount;
    }
    MergedChunk& chunk = chunks_.back();
    ++chunk.pieceCount;
    chunk.vertexColours = chunk.vertexColours || !piece.mesh->colours.empty();
    piece.firstVertex = vertexCount;
    chunk.vertexCount += vertices;
    chunk.indexCount += static_cast<uint32_t>(piece.mesh->indices.size());
    vertexCount += vertices;
    indexCount += static_cast<uint32_t>(piece.mesh->indices.size());
  }
  vertices_.resize(vertexCount);
  indices_.resize(indexCount);
  for (MergedChunk& chunk : chunks_) {
    uint16_t* index = indices_.data() + chunk.firstIndex;
    for (uint32_t i = chunk.firstPiece; i < chunk.firstPiece + chunk.pieceCount; ++i) {
      const MergedPiece& piece = pieces_[i];
      WriteMotion(piece, &vertices_[piece.firstVertex]);
      WriteLook(*piece.mesh, &vertices_[piece.firstVertex]);
      // Indices count from the chunk's start, not the buffer's: after a piece of 24 vertices, the
      // next piece's index 5 becomes 29. The vertex limit keeps the sum within 16 bits.
      const uint32_t base = piece.firstVertex - chunk.firstVertex;
      for (const uint32_t vertex : piece.mesh->indices) *index++ = static_cast<uint16_t>(base + vertex);
    }
    Bound(chunk);
  }
  // Reached for an empty list too, so emptying a filled geometry also gives it a new version.
  Changed(0, vertexCount, true);
}

void MergedGeometry::Bound(MergedChunk& chunk) const {
  // Starts inside out, so the first piece sets both corners; a chunk has at least one piece.
  chunk.low = glm::vec3(INFINITY);
  chunk.high = glm::vec3(-INFINITY);
  for (uint32_t i = chunk.firstPiece; i < chunk.firstPiece + chunk.pieceCount; ++i) {
    const MergedPiece& piece = pieces_[i];
    const glm::vec3 centre = glm::vec3(piece.model * glm::vec4(piece.centre, 1));
    const glm::mat3 linear(piece.model);
    // The radius grows by the matrix's longest axis: a radius of 0.5 under a scale of (1, 3, 2)
    // reaches 1.5 in every direction.
    const float stretch = std::sqrt(std::max({glm::dot(linear[0], linear[0]), glm::dot(linear[1], linear[1]),
                                              glm::dot(linear[2], linear[2])}));
    const glm::vec3 reach(piece.radius * stretch);
    chunk.low = glm::min(chunk.low, centre - reach);
    chunk.high = glm::max(chunk.high, centre + reach);
  }
}

void MergedGeometry::Changed(uint32_t dirtyFirst, uint32_t dirtyEnd, bool indices) {
  // Must be taken before version_ is replaced. The range describes this one step, so a copy older
  // than previousVersion_ cannot catch up from it alone.
  previousVersion_ = version_;
  version_ = NextVersion();
  dirtyFirst_ = dirtyFirst;
  dirtyEnd_ = dirtyEnd;
  indicesChanged_ = indices;
}

}  // namespace rubble
