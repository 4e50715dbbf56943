#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/assets/Mesh.h"

namespace rubble {

class ContentLibrary;

/// The meshes of the game by name: the built-in unit primitives "box", "sphere", "cylinder",
/// "cone", "plane" and "capsule" (see Mesh.h for their sizes), files
/// `content/meshes/<name>.json`, and the pieces of packs `content/meshes/<pack>.rpk` (see
/// PiecePack.h): `"<pack>#<i>"` is piece i's render mesh and `"<pack>#<i>/hull"` its hull's
/// points (positions and no triangles), i counting from 0. Files are read on first use of any
/// of their names and kept; a file with an error is refused once, with one message naming it,
/// and every name in it answers that message.
///
/// A mesh file, version 1 (flat lists of numbers; normals, uvs and colours may be left out):
///
///     {"format": "rubble-mesh", "version": 1,
///      "positions": [x, y, z, x, y, z, ...],
///      "normals": [x, y, z, ...],          // one per position
///      "uvs": [u, v, ...],                 // one per position
///      "colours": [r, g, b, a, ...],       // one per position, each from 0 to 1: rgb
///                                          // multiplies the material's colour, a makes the
///                                          // vertex shine with its own rgb (lit windows)
///      "triangles": [a, b, c, ...]}        // indices of positions, three a triangle,
///                                          // cross(b - a, c - a) pointing out
class MeshLibrary {
public:
  explicit MeshLibrary(const ContentLibrary& content);

  /// The mesh `name`, or nullptr when there is none or its file has an error; then `error`
  /// (when given) says why, in one line naming the file.
  const MeshData* Find(std::string_view name, std::string* error = nullptr);

  /// Reads a mesh document; throws ContentError naming `file` and the key at fault.
  static MeshData Parse(const nlohmann::json& document, const std::string& file);

private:
  // A pack's pieces as the library hands them out: render meshes and hulls by piece.
  struct Pack {
    std::vector<MeshData> meshes;
    std::vector<MeshData> hulls;
  };
  const MeshData* FindPiece(std::string_view name, std::size_t hash, std::string* error);
  const Pack* FindPack(std::string_view pack, std::string* error);

  const ContentLibrary& content_;
  std::map<std::string, std::unique_ptr<MeshData>, std::less<>> loaded_;
  std::map<std::string, std::string, std::less<>> failed_;
  std::map<std::string, std::unique_ptr<Pack>, std::less<>> packs_;
  std::map<std::string, std::string, std::less<>> failedPacks_;
};

}  // namespace rubble
