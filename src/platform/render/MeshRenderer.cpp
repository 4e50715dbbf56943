#include "platform/render/MeshRenderer.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/app/Engine.h"
#include "platform/assets/Mesh.h"

namespace rubble {

RUBBLE_REGISTER(MeshRenderer, type) {
  type.Field("mesh", &MeshRenderer::mesh)
      .Field("size", &MeshRenderer::size)
      .Field("material", &MeshRenderer::material)
      .Field("castShadows", &MeshRenderer::castShadows);
}

void MeshRenderer::OnEnable() { GetEngine().Rendering().Add(*this); }

void MeshRenderer::OnDisable() { GetEngine().Rendering().Remove(*this); }

const MeshData* MeshRenderer::ResolvedMesh() {
  // Names rarely change, so the lookup is redone only when one does.
  if (meshResolved_ && resolvedMeshName_ == mesh) return resolvedMesh_;
  std::string error;
  resolvedMesh_ = GetEngine().Meshes().Find(mesh, &error);
  if (!resolvedMesh_) Log().Error("MeshRenderer on \"" + Owner().Path() + "\": " + error);
  if (resolvedMesh_) {
    glm::vec3 low, high;
    resolvedMesh_->Bounds(low, high);
    boundsCentre_ = (low + high) * 0.5f;
    boundsRadius_ = glm::length(high - low) * 0.5f;
  }
  resolvedMeshName_ = mesh;
  meshResolved_ = true;
  return resolvedMesh_;
}

const Material& MeshRenderer::ResolvedMaterial() {
  if (!resolvedMaterial_ || resolvedMaterialName_ != material.Name()) {
    resolvedMaterial_ = &GetEngine().Materials().Get(material);
    resolvedMaterialName_ = material.Name();
  }
  return *resolvedMaterial_;
}

glm::mat4 MeshRenderer::MeshToWorld() const { return glm::scale(OwnerTransform().LocalToWorld(), size); }

}  // namespace rubble
