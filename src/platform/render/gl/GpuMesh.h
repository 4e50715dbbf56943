#pragma once

#include <cstdint>

#include "platform/render/gl/GlApi.h"

namespace rubble {
struct MeshData;
}

namespace rubble::gl {

/// A mesh's vertices and triangles on the GPU, with the vertex array that draws them. The
/// instance attributes (a model matrix as four columns) are pointed at a shared instance
/// buffer before each draw.
class GpuMesh {
public:
  GpuMesh(const Api& gl, const MeshData& mesh);
  ~GpuMesh();
  GpuMesh(const GpuMesh&) = delete;
  GpuMesh& operator=(const GpuMesh&) = delete;

  /// Binds the vertex array with the instance columns read from `instanceBuffer` starting at
  /// matrix `firstInstance`.
  void Bind(GLuint instanceBuffer, uint32_t firstInstance) const;
  GLsizei IndexCount() const { return indexCount_; }

private:
  const Api& gl_;
  GLuint vertexArray_ = 0;
  GLuint vertices_ = 0;
  GLuint indices_ = 0;
  GLsizei indexCount_ = 0;
};

}  // namespace rubble::gl
