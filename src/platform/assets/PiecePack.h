#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/assets/Mesh.h"

namespace rubble {

/// The pieces a structure breaks into at one level of damage, kept together in one `.rpk` file
/// below a content root's `meshes/` folder: each piece's render mesh (vertices relative to the
/// piece's centre, with the normals, uvs and colours it has) and the points of its collision
/// hull. The build's fracture tool writes packs with Encode or Save; the engine reads them
/// through the MeshLibrary (`"<pack>#<i>"`, `"<pack>#<i>/hull"`).
///
/// The file, version 1, little-endian throughout (u16 is an unsigned 16-bit number, s16 a
/// signed one, f32 a float):
///
///     header (16 bytes): "RPCK", u16 version, u16 0, u32 piece count,
///                        u32 CRC-32 (the zip one) of every byte after the header
///     each piece:
///       u32 vertex count, u32 index count (three a triangle), u16 hull point count,
///       u8 attributes (1: normals, 2: uvs, 4: colours, 8: u32 indices), u8 0,
///       f32 x 6: the box the positions and hull points are quantised in (low, high corner)
///       positions  u16 x 3 each: 0 is the box's low corner, 65535 its high one, on each axis
///       normals    s16 x 2 each: the unit normal folded onto an octahedron, when present
///       uvs        f32 x 2 each, when present
///       colours    u8 x 4 each: r, g, b, a from 0 to 255 for 0 to 1, when present
///       indices    u16 each (u32 with attribute 8)
///       hull       u16 x 3 each, in the same box as the positions
///
/// Quantised positions lie within 1/131070 of the piece's extent of where they were (a tenth
/// of a millimetre for a 10 m slab); equal positions stay equal, so faces stay closed.
class PiecePack {
public:
  /// One piece: what is drawn, and the points whose convex hull collides.
  struct Piece {
    MeshData mesh;
    std::vector<glm::vec3> hull;
  };

  /// The version of the format this build writes and reads.
  static constexpr uint16_t kVersion = 1;
  /// The size of the header, before the pieces.
  static constexpr std::size_t kHeaderSize = 16;

  std::vector<Piece> pieces;

  /// The bytes of the pack's file. Throws std::invalid_argument naming the piece that cannot be
  /// packed and why: a mesh with a Problem() or no triangles, a normal that is not a direction,
  /// a number that is not finite, more than 65535 hull points.
  std::vector<uint8_t> Encode() const;
  /// Writes the pack's file; throws std::invalid_argument as Encode, std::runtime_error when
  /// the file cannot be written.
  void Save(const std::filesystem::path& path) const;

  /// Reads a pack from the bytes of its file. A damaged, truncated or foreign file throws
  /// ContentError, its message naming `file` and what is wrong; nothing is read past the end.
  static PiecePack Decode(std::span<const uint8_t> bytes, const std::string& file);
  /// Reads a pack's file; throws ContentError naming `file` (how messages call it).
  static PiecePack Load(const std::filesystem::path& path, const std::string& file);

  /// The CRC-32 of the header: the zip and PNG one (reflected, polynomial 0xEDB88320).
  static uint32_t Checksum(std::span<const uint8_t> bytes);
};

}  // namespace rubble
