/*
 * Connects an object to the scene's list of things to draw and turns its mesh and material names
 * into data. Enabling adds it to RenderScene and disabling removes it. ResolvedMesh and
 * ResolvedMaterial look names up in the libraries and cache the result until the name changes.
 * ResolvedMesh also computes the bounding sphere, so call it before BoundsCentre or BoundsRadius.
 */
#include "platform/render/MeshRenderer.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/assets/MaterialLibrary.h"
#include "platform/assets/MeshLibrary.h"
#include "platform/core/DebugLog.h"
#include "platform/render/RenderScene.h"
#include "platform/assets/Mesh.h"

namespace rubble {

RUBBLE_REGISTER(MeshRenderer, type) {
  type.Field("mesh", &MeshRenderer::mesh)
      .Field("size", &MeshRenderer::size)
      .Field("material", &MeshRenderer::material)
      .Field("castShadows", &MeshRenderer::castShadows);
}

void MeshRenderer::OnEnable() { Service<RenderScene>().Add(*this); }

void MeshRenderer::OnDisable() { Service<RenderScene>().Remove(*this); }

const MeshData* MeshRenderer::ResolvedMesh() {
  // Names rarely change, so the lookup is redone only when one does.
  if (meshResolved_ && resolvedMeshName_ == mesh) return resolvedMesh_;
  std::string error;
  resolvedMesh_ = Service<MeshLibrary>().Find(mesh, &error);
  if (!resolvedMesh_) Log().Error("MeshRenderer on \"" + Owner().Path() + "\": " + error);
  if (resolvedMesh_) {
    glm::vec3 low, high;
    resolvedMesh_->Bounds(low, high);
    boundsCentre_ = (low + high) * 0.5f;
    // Half the box's diagonal: a box from -0.5 to 0.5 on each axis gives about 0.866.
    boundsRadius_ = glm::length(high - low) * 0.5f;
  }
  resolvedMeshName_ = mesh;
  // Set after a failed lookup too, so an unknown name is not searched for and logged again on each
  // call.
  meshResolved_ = true;
  return resolvedMesh_;
}

const Material& MeshRenderer::ResolvedMaterial() {
  if (!resolvedMaterial_ || resolvedMaterialName_ != material.Name()) {
    resolvedMaterial_ = &Service<MaterialLibrary>().Get(material);
    resolvedMaterialName_ = material.Name();
  }
  return *resolvedMaterial_;
}

glm::mat4 MeshRenderer::MeshToWorld() const { return glm::scale(OwnerTransform().LocalToWorld(), size); }

}  // namespace rubble
