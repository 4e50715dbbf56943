#include "platform/render/gl/GpuMesh.h"

#include <cstddef>
#include <vector>

#include <glm/glm.hpp>

#include "platform/assets/Mesh.h"

namespace rubble::gl {
namespace {

struct Vertex {
  glm::vec3 position;
  glm::vec3 normal;
  glm::vec2 uv;
};

}  // namespace

GpuMesh::GpuMesh(const Api& gl, const MeshData& mesh) : gl_(gl) {
  std::vector<Vertex> vertices(mesh.positions.size());
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    vertices[i].position = mesh.positions[i];
    vertices[i].normal = i < mesh.normals.size() ? mesh.normals[i] : glm::vec3(0, 1, 0);
    vertices[i].uv = i < mesh.uvs.size() ? mesh.uvs[i] : glm::vec2(0);
  }
  indexCount_ = static_cast<GLsizei>(mesh.indices.size());

  gl.GenVertexArrays(1, &vertexArray_);
  gl.BindVertexArray(vertexArray_);
  gl.GenBuffers(1, &vertices_);
  gl.BindBuffer(GL_ARRAY_BUFFER, vertices_);
  gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
                GL_STATIC_DRAW);
  gl.EnableVertexAttribArray(0);
  gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), Offset(offsetof(Vertex, position)));
  gl.EnableVertexAttribArray(1);
  gl.VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), Offset(offsetof(Vertex, normal)));
  gl.EnableVertexAttribArray(2);
  gl.VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), Offset(offsetof(Vertex, uv)));
  gl.GenBuffers(1, &indices_);
  gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_);
  gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
                mesh.indices.data(), GL_STATIC_DRAW);
  for (GLuint column = 4; column < 8; ++column) {
    gl.EnableVertexAttribArray(column);
    gl.VertexAttribDivisor(column, 1);
  }
  gl.BindVertexArray(0);
}

GpuMesh::~GpuMesh() {
  gl_.DeleteVertexArrays(1, &vertexArray_);
  gl_.DeleteBuffers(1, &vertices_);
  gl_.DeleteBuffers(1, &indices_);
}

void GpuMesh::Bind(GLuint instanceBuffer, uint32_t firstInstance) const {
  gl_.BindVertexArray(vertexArray_);
  gl_.BindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
  const std::size_t base = static_cast<std::size_t>(firstInstance) * sizeof(glm::mat4);
  for (GLuint column = 0; column < 4; ++column)
    gl_.VertexAttribPointer(4 + column, 4, GL_FLOAT, GL_FALSE, sizeof(glm::mat4),
                            Offset(base + column * sizeof(glm::vec4)));
}

}  // namespace rubble::gl
