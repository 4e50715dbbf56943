#pragma once

#include <map>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "platform/render/FrameView.h"
#include "platform/render/gl/GlApi.h"
#include "platform/render/gl/GpuMesh.h"
#include "platform/render/gl/ShaderProgram.h"

namespace rubble {
class DebugLog;
class SpriteLibrary;
}

namespace rubble::gl {

/// What the last frame cost the GPU driver.
struct RenderStats {
  int drawCalls = 0;
  int shadowDrawCalls = 0;
  long long triangles = 0;
  int instances = 0;          // renderers drawn: instances, and pieces of merged geometry
  long long mergedUploads = 0;  // vertices of merged geometry sent to the GPU
};

/// Draws a FrameView with OpenGL ES 3.0: the sky, a shadow map of the sun, the opaque batches
/// lit by the sun, the sky's ambient light and the point lights, then the see-through ones, all
/// fogged by the sky. Each batch is one draw call: instanced, or of merged geometry, whose copy
/// on the GPU is brought up to date with only what changed since the frame it last drew.
class GlRenderer {
public:
  explicit GlRenderer(const Api& gl);
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  /// Builds the shaders and the shadow map; false (with one error line on `log`) when the GPU
  /// cannot run them. Materials' textures are sprites of `sprites`, when it is given.
  bool Init(DebugLog& log, SpriteLibrary* sprites = nullptr);
  /// Draws the frame into the bound framebuffer of `drawable` pixels.
  void Render(const FrameView& frame, glm::ivec2 drawable);
  const RenderStats& Stats() const { return stats_; }
  /// Adds the cost of what was drawn over this frame after Render (the particles) to Stats().
  void AddStats(const RenderStats& more) {
    stats_.drawCalls += more.drawCalls;
    stats_.shadowDrawCalls += more.shadowDrawCalls;
    stats_.triangles += more.triangles;
    stats_.instances += more.instances;
    stats_.mergedUploads += more.mergedUploads;
  }

private:
  const GpuMesh& Mesh(const MeshData& mesh);
  /// The texture of a material, made from its sprite on first use; the white one when it has
  /// none or the sprite cannot be had.
  GLuint Texture(const std::string& name);
  void DrawSky(const FrameView& frame);
  void DrawShadows(const FrameView& frame, const glm::mat4& sunViewProjection);
  /// Makes the lit program current with this frame's camera, shadows, sky and lights.
  void UseLit(const FrameView& frame, const glm::mat4& sunViewProjection);
  /// Draws batches with the lit program, which UseLit made current.
  void DrawBatches(const FrameView& frame, const std::vector<DrawBatch>& batches);
  void UploadInstances(const FrameView& frame);
  void UploadMerged(const FrameView& frame);
  /// Binds the merged geometry's vertex array reading from the chunk's first vertex.
  void BindMerged(const MergedChunk& chunk);

  const Api& gl_;
  ShaderProgram lit_;
  ShaderProgram shadow_;
  ShaderProgram sky_;
  GLuint emptyVertexArray_ = 0;
  GLuint instanceBuffer_ = 0;
  std::size_t instanceCapacity_ = 0;
  GLuint mergedVertexArray_ = 0;
  GLuint mergedVertices_ = 0;
  GLuint mergedIndices_ = 0;
  GLuint identityInstance_ = 0;  // the one model matrix merged geometry, already in the world, needs
  std::size_t mergedVertexCapacity_ = 0;
  std::size_t mergedIndexCapacity_ = 0;
  uint64_t mergedVersion_ = 0;  // of the merged geometry the GPU holds
  GLuint shadowTexture_ = 0;
  GLuint shadowFramebuffer_ = 0;
  GLuint whiteTexture_ = 0;
  std::map<const MeshData*, std::unique_ptr<GpuMesh>> meshes_;
  SpriteLibrary* sprites_ = nullptr;
  std::map<std::string, GLuint, std::less<>> textures_;
  RenderStats stats_;
};

}  // namespace rubble::gl
