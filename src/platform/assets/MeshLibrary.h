#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/assets/Mesh.h"

namespace rubble {

class ContentLibrary;

/// The meshes of the game by name: the built-in unit primitives "box", "sphere", "cylinder",
/// "cone", "plane" and "capsule" (see Mesh.h for their sizes), and files
/// `content/meshes/<name>.json`, read on first use and kept.
///
/// A mesh file, version 1 (flat lists of numbers; normals and uvs may be left out):
///
///     {"format": "rubble-mesh", "version": 1,
///      "positions": [x, y, z, x, y, z, ...],
///      "normals": [x, y, z, ...],          // one per position
///      "uvs": [u, v, ...],                 // one per position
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
  const ContentLibrary& content_;
  std::map<std::string, std::unique_ptr<MeshData>, std::less<>> loaded_;
  std::map<std::string, std::string, std::less<>> failed_;
};

}  // namespace rubble
