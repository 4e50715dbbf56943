#pragma once

#include <string>

#include <glm/glm.hpp>

#include "platform/assets/MaterialLibrary.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace rubble {

struct MeshData;

/// Draws a mesh with a material at its object's pose. The mesh is a built-in primitive ("box",
/// "sphere", "cylinder", "cone", "plane", "capsule", each 1 unit across), a mesh file of the
/// content or a piece of a pack ("<pack>#<i>", see MeshLibrary), stretched by `size` in its own
/// space before the object's transform applies, so a 200 x 1 x 200 ground is
/// {"mesh": "box", "size": [200, 1, 200]}. Code may switch it off
/// (SetEnabled) to hide the object while it stays in play.
class MeshRenderer final : public Component {
  RUBBLE_COMPONENT(MeshRenderer)
public:
  void OnEnable() override;
  void OnDisable() override;

  std::string mesh = "box";
  glm::vec3 size{1, 1, 1};
  MaterialRef material;
  bool castShadows = true;

  /// The mesh to draw, or nullptr when its name is unknown (logged once).
  const MeshData* ResolvedMesh();
  /// The material to draw with (a loud stand-in when it is missing).
  const Material& ResolvedMaterial();
  /// From the mesh's own space to the world: the object's transform after `size`.
  glm::mat4 MeshToWorld() const;
  /// The resolved mesh's bounding sphere in its own space (centre and radius).
  glm::vec3 BoundsCentre() const { return boundsCentre_; }
  float BoundsRadius() const { return boundsRadius_; }

private:
  std::string resolvedMeshName_;
  const MeshData* resolvedMesh_ = nullptr;
  std::string resolvedMaterialName_;
  const Material* resolvedMaterial_ = nullptr;
  bool meshResolved_ = false;
  glm::vec3 boundsCentre_{0, 0, 0};
  float boundsRadius_ = 0;
};

}  // namespace rubble
