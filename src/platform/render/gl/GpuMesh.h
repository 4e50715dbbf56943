#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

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
  /// A vertex as the GPU reads it: the colour is the mesh's times 255, or (255, 255, 255, 0)
  /// for a mesh without colours.
  struct Vertex {
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec2 uv;
    uint8_t colour[4];
  };
  /// The vertices of a mesh as they are uploaded.
  static std::vector<Vertex> Vertices(const MeshData& mesh);

  GpuMesh(const Api& gl, const MeshData& mesh);
  ~GpuMesh();
  GpuMesh(const GpuMesh&) = delete;
  GpuMesh& operator=(const GpuMesh&) = delete;

  /// Binds the vertex array with the instance columns read from `instanceBuffer` starting at
  /// matrix `firstInstance`.
  void Bind(GLuint instanceBuffer, uint32_t firstInstance) const;
  GLsizei IndexCount() const { return indexCount_; }
  /// Whether the mesh has colours of its own, which the shader then applies.
  bool HasColours() const { return hasColours_; }

private:
  const Api& gl_;
  GLuint vertexArray_ = 0;
  GLuint vertices_ = 0;
  GLuint indices_ = 0;
  GLsizei indexCount_ = 0;
  bool hasColours_ = false;
};

}  // namespace rubble::gl
