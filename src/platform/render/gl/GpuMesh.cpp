/*
 * Copies a MeshData into GPU buffers once, at construction, and binds them for instanced drawing.
 * Vertices interleaves the mesh's separate arrays, and the constructor uploads the result and
 * records the layout in a vertex array. The instance matrix columns are enabled there but get
 * their buffer only in Bind, so Bind must precede every draw.
 */
#include "platform/render/gl/GpuMesh.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include <glm/glm.hpp>

#include "platform/assets/Mesh.h"

namespace rubble::gl {

// The positions decide the vertex count. Shorter or empty arrays are filled in with an upward
// normal, a zero uv and the default colour.
std::vector<GpuMesh::Vertex> GpuMesh::Vertices(const MeshData& mesh) {
  std::vector<Vertex> vertices(mesh.positions.size());
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    vertices[i].position = mesh.positions[i];
    vertices[i].normal = i < mesh.normals.size() ? mesh.normals[i] : glm::vec3(0, 1, 0);
    vertices[i].uv = i < mesh.uvs.size() ? mesh.uvs[i] : glm::vec2(0);
    const glm::vec4 colour = i < mesh.colours.size() ? mesh.colours[i] : glm::vec4(1, 1, 1, 0);
    // Adding 0.5 rounds to the nearest byte: 0.5 becomes 127.5 + 0.5 = 128, and 1 becomes 255.
    // Clamping first keeps the result within a byte.
    for (int channel = 0; channel < 4; ++channel)
      vertices[i].colour[channel] = static_cast<uint8_t>(std::clamp(colour[channel], 0.0f, 1.0f) * 255.0f + 0.5f);
  }
  return vertices;
}

GpuMesh::GpuMesh(const Api& gl, const MeshData& mesh) : gl_(gl) {
  const std::vector<Vertex> vertices = Vertices(mesh);
  indexCount_ = static_cast<GLsizei>(mesh.indices.size());
  hasColours_ = !mesh.colours.empty();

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
  gl.EnableVertexAttribArray(3);
  gl.VertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), Offset(offsetof(Vertex, colour)));
  gl.GenBuffers(1, &indices_);
  gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_);
  gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
                mesh.indices.data(), GL_STATIC_DRAW);
  for (GLuint column = 4; column < 8; ++column) {
    gl.EnableVertexAttribArray(column);
    gl.VertexAttribDivisor(column, 1);
  }
  // Unbinding keeps later index buffer bindings from altering this vertex array.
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
  // The start is given as a byte offset because OpenGL ES 3.0 draws have no base instance. For
  // firstInstance 10 the columns start at bytes 640, 656, 672 and 688.
  const std::size_t base = static_cast<std::size_t>(firstInstance) * sizeof(glm::mat4);
  for (GLuint column = 0; column < 4; ++column)
    gl_.VertexAttribPointer(4 + column, 4, GL_FLOAT, GL_FALSE, sizeof(glm::mat4),
                            Offset(base + column * sizeof(glm::vec4)));
}

}  // namespace rubble::gl
