/*
 * Turns a FrameView into OpenGL draw calls, all made through the Api handed to the constructor.
 * Init has to succeed first, because it builds the three programs and creates the GL objects that
 * Render uses. Render uploads the instance matrices and merged geometry, fills the shadow map if
 * the sun casts shadows, paints the sky, then draws the opaque and the see-through batches with
 * the lit program. Meshes and textures are created on first use during those draws and kept until
 * the destructor. The steps hand GL state to one another, such as the depth mask and the active
 * texture unit, so their order matters.
 */
#include "platform/render/gl/GlRenderer.h"

#include <cstddef>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/assets/Mesh.h"
#include "platform/assets/SpriteLibrary.h"
#include "platform/core/DebugLog.h"
#include "platform/render/SunShadow.h"
#include "platform/render/gl/SceneLighting.h"
#include "platform/render/gl/SceneShaders.h"

namespace rubble::gl {
namespace {

constexpr int kShadowMapSize = kSunShadowMapSize;

}  // namespace

// Makes no GL calls, and keeps a reference to gl that the destructor still uses, so the Api has to
// outlive the renderer.
GlRenderer::GlRenderer(const Api& gl) : gl_(gl) {}

GlRenderer::~GlRenderer() {
  // Each GpuMesh deletes its own GL objects here, so the GL context must still be current when the
  // renderer is destroyed.
  meshes_.clear();
  // Names without a usable sprite are cached with the shared white texture. Those entries are
  // skipped, and the white texture is deleted once at the end.
  for (const auto& [name, texture] : textures_)
    if (texture != whiteTexture_) gl_.DeleteTextures(1, &texture);
  if (instanceBuffer_) gl_.DeleteBuffers(1, &instanceBuffer_);
  if (mergedVertexArray_) gl_.DeleteVertexArrays(1, &mergedVertexArray_);
  for (const GLuint buffer : {mergedVertices_, mergedIndices_, identityInstance_})
    if (buffer) gl_.DeleteBuffers(1, &buffer);
  if (emptyVertexArray_) gl_.DeleteVertexArrays(1, &emptyVertexArray_);
  if (shadowFramebuffer_) gl_.DeleteFramebuffers(1, &shadowFramebuffer_);
  if (shadowTexture_) gl_.DeleteTextures(1, &shadowTexture_);
  if (whiteTexture_) gl_.DeleteTextures(1, &whiteTexture_);
}

bool GlRenderer::Init(DebugLog& log, SpriteLibrary* sprites) {
  sprites_ = sprites;
  std::string error;
  // The chain stops at the first program that fails, so error holds that program's message.
  // Nothing below has been created by then, and the handles stay 0, which the destructor checks
  // for.
  if (!lit_.Build(gl_, "lit", shaders::kLitVertex, shaders::kLitFragment, error) ||
      !shadow_.Build(gl_, "shadow", shaders::kShadowVertex, shaders::kShadowFragment, error) ||
      !sky_.Build(gl_, "sky", shaders::kSkyVertex, shaders::kSkyFragment, error)) {
    log.Error("RENDER: a shader does not build: " + error);
    return false;
  }
  gl_.GenVertexArrays(1, &emptyVertexArray_);
  gl_.GenBuffers(1, &instanceBuffer_);

  // Merged geometry is in the world already: its one instance is the identity, and its vertex
  // attributes are pointed at a chunk's first vertex before each draw.
  gl_.GenBuffers(1, &identityInstance_);
  gl_.BindBuffer(GL_ARRAY_BUFFER, identityInstance_);
  const glm::mat4 identity(1);
  gl_.BufferData(GL_ARRAY_BUFFER, sizeof identity, &identity, GL_STATIC_DRAW);
  gl_.GenBuffers(1, &mergedVertices_);
  gl_.GenBuffers(1, &mergedIndices_);
  gl_.GenVertexArrays(1, &mergedVertexArray_);
  // The vertex array records the buffer bound to GL_ARRAY_BUFFER at each VertexAttribPointer call.
  // The identity buffer must therefore still be bound here, and the four matrix columns keep
  // reading from it whatever is bound later.
  gl_.BindVertexArray(mergedVertexArray_);
  for (GLuint column = 0; column < 4; ++column) {
    gl_.EnableVertexAttribArray(4 + column);
    gl_.VertexAttribPointer(4 + column, 4, GL_FLOAT, GL_FALSE, sizeof(glm::mat4), Offset(column * sizeof(glm::vec4)));
    // A divisor of 1 advances the matrix once per instance instead of once per vertex, so every
    // vertex of a merged draw, which has one instance, reads the same identity.
    gl_.VertexAttribDivisor(4 + column, 1);
  }
  for (GLuint attribute = 0; attribute < 4; ++attribute) gl_.EnableVertexAttribArray(attribute);
  // The index buffer binding belongs to the vertex array, so it has to be made before the array is
  // unbound.
  gl_.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, mergedIndices_);
  gl_.BindVertexArray(0);

  // The sun's depth, compared in the shader through a shadow sampler.
  gl_.GenTextures(1, &shadowTexture_);
  gl_.BindTexture(GL_TEXTURE_2D, shadowTexture_);
  gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowMapSize, kShadowMapSize, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
  // The default minification filter expects mipmaps, which this texture has not got. Combined with
  // the compare mode, linear filtering can blend the results of neighbouring depth comparisons,
  // which softens shadow edges.
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  gl_.GenFramebuffers(1, &shadowFramebuffer_);
  gl_.BindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
  gl_.FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
  // The framebuffer has a depth attachment and no colour, so colour drawing and reading are both
  // switched off.
  const GLenum none = GL_NONE;
  gl_.DrawBuffers(1, &none);
  gl_.ReadBuffer(GL_NONE);
  const bool complete = gl_.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  gl_.BindFramebuffer(GL_FRAMEBUFFER, 0);
  // A missing shadow map is not fatal. Setting the handle to 0 makes Render skip the shadow pass
  // and UseLit turn shadows off in the shader, and Init still returns true.
  if (!complete) {
    log.Error("RENDER: the shadow map cannot be made; drawing without shadows");
    gl_.DeleteFramebuffers(1, &shadowFramebuffer_);
    shadowFramebuffer_ = 0;
  }

  // All four bytes are 255, so the pixel is opaque white in either byte order.
  const uint32_t white = 0xffffffffu;
  gl_.GenTextures(1, &whiteTexture_);
  gl_.BindTexture(GL_TEXTURE_2D, whiteTexture_);
  gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, &white);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  return true;
}

// Uploads a mesh the first time it is asked for. The cache is keyed by the address of the MeshData
// and an entry is not refreshed, so later changes to that data do not reach the GPU. Building a
// mesh leaves no vertex array bound, so callers get the mesh before they call Bind on it.
const GpuMesh& GlRenderer::Mesh(const MeshData& mesh) {
  auto& slot = meshes_[&mesh];
  if (!slot) slot = std::make_unique<GpuMesh>(gl_, mesh);
  return *slot;
}

GLuint GlRenderer::Texture(const std::string& name) {
  if (const auto found = textures_.find(name); found != textures_.end()) return found->second;
  // The white texture is the answer unless a sprite with pixels is found, in which case
  // GenTextures overwrites the handle.
  GLuint texture = whiteTexture_;
  if (const Sprite* sprite = sprites_ ? sprites_->Get(name) : nullptr; sprite && !sprite->image.IsEmpty()) {
    gl_.GenTextures(1, &texture);
    // This binds on whichever texture unit is active, which is unit 0 because UseLit leaves it so.
    // On another unit it would displace the shadow map.
    gl_.BindTexture(GL_TEXTURE_2D, texture);
    gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, sprite->image.width, sprite->image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   sprite->image.pixels.data());
    gl_.GenerateMipmap(GL_TEXTURE_2D);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  }
  // Failures are cached too, so a missing sprite is looked up once and its name stays white for
  // the life of the renderer.
  textures_.emplace(name, texture);
  return texture;
}

// Copies the frame's model matrices into one buffer that all instanced batches share, each batch
// reading from its own firstInstance.
void GlRenderer::UploadInstances(const FrameView& frame) {
  gl_.BindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  const std::size_t bytes = frame.instances.size() * sizeof(glm::mat4);
  if (bytes > instanceCapacity_) {
    // Growing to twice the need avoids a new store for every small increase. A matrix is 64 bytes,
    // so 100 instances need 6400 bytes and reserve 12800, enough for 200 before the next growth.
    instanceCapacity_ = bytes * 2;
    gl_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr, GL_STREAM_DRAW);
  }
  if (bytes) gl_.BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), frame.instances.data());
}

// Brings the GPU copy from mergedVersion_ to the frame's version. An equal version means no work;
// otherwise it sends either everything or just the dirty vertex range, and the indices if they
// changed.
void GlRenderer::UploadMerged(const FrameView& frame) {
  const MergedGeometry& merged = frame.merged;
  if (merged.Version() == mergedVersion_) return;
  const std::vector<MergedVertex>& vertices = merged.Vertices();
  const std::vector<uint16_t>& indices = merged.Indices();
  const std::size_t vertexBytes = vertices.size() * sizeof(MergedVertex);
  const std::size_t indexBytes = indices.size() * sizeof(uint16_t);
  // The GPU's copy needs only what changed when it is of the version the change was made to.
  const bool whole = merged.PreviousVersion() != mergedVersion_ || vertexBytes > mergedVertexCapacity_ ||
                     indexBytes > mergedIndexCapacity_;
  gl_.BindBuffer(GL_ARRAY_BUFFER, mergedVertices_);
  if (whole) {
    // Half as much again is reserved, so 3000 bytes of vertices make a 4500 byte store. Capacity
    // never shrinks, and a full upload that already fits keeps the size it had.
    if (vertexBytes > mergedVertexCapacity_) mergedVertexCapacity_ = vertexBytes + vertexBytes / 2;
    // A fresh store, so that the GPU may go on drawing the last frame from the old one.
    gl_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mergedVertexCapacity_), nullptr, GL_DYNAMIC_DRAW);
    if (vertexBytes) gl_.BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertexBytes), vertices.data());
    stats_.mergedUploads += static_cast<long long>(vertices.size());
  } else if (merged.DirtyEnd() > merged.DirtyFirst()) {
    // The dirty range is half open: a first of 10 and an end of 14 sends the 4 vertices from 10 to
    // 13. The rest of the store keeps its contents, which is why this path needs the GPU to hold
    // exactly the previous version.
    const std::size_t first = merged.DirtyFirst(), count = merged.DirtyEnd() - merged.DirtyFirst();
    gl_.BufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(first * sizeof(MergedVertex)),
                      static_cast<GLsizeiptr>(count * sizeof(MergedVertex)), &vertices[first]);
    stats_.mergedUploads += static_cast<long long>(count);
  }
  // A full upload always includes the indices, since the GPU's copy of them may be several
  // versions old even if the latest change left them alone.
  if (whole || merged.IndicesChanged()) {
    // The index buffer is bound to the merged vertex array, so it is filled through that.
    gl_.BindVertexArray(mergedVertexArray_);
    if (indexBytes > mergedIndexCapacity_) mergedIndexCapacity_ = indexBytes + indexBytes / 2;
    gl_.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mergedIndexCapacity_), nullptr, GL_DYNAMIC_DRAW);
    if (indexBytes)
      gl_.BufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(indexBytes), indices.data());
    gl_.BindVertexArray(0);
  }
  // Recorded last, once both buffers match this version; the next call compares PreviousVersion
  // with it to decide whether a partial upload is enough.
  mergedVersion_ = merged.Version();
}

// A chunk's 16-bit indices count from its own first vertex, and OpenGL ES 3.0 has no draw call
// that takes a base vertex. Moving the attribute pointers forward by firstVertex does the same
// job, and lets the whole buffer hold more vertices than 16 bits can number.
void GlRenderer::BindMerged(const MergedChunk& chunk) {
  gl_.BindVertexArray(mergedVertexArray_);
  gl_.BindBuffer(GL_ARRAY_BUFFER, mergedVertices_);
  const std::size_t base = static_cast<std::size_t>(chunk.firstVertex) * sizeof(MergedVertex);
  constexpr GLsizei stride = sizeof(MergedVertex);
  gl_.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, Offset(base + offsetof(MergedVertex, position)));
  // Normalized signed bytes reach the shader as -1 to 1, with 127 read as 1; the colour bytes
  // below become 0 to 1 in the same way.
  gl_.VertexAttribPointer(1, 3, GL_BYTE, GL_TRUE, stride, Offset(base + offsetof(MergedVertex, normal)));
  gl_.VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, Offset(base + offsetof(MergedVertex, uv)));
  gl_.VertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, Offset(base + offsetof(MergedVertex, colour)));
}

void GlRenderer::Render(const FrameView& frame, glm::ivec2 drawable) {
  stats_ = {};
  gl_.Viewport(0, 0, drawable.x, drawable.y);
  gl_.ClearColor(0, 0, 0, 1);
  // Clearing depth obeys the depth mask, so writing must be on before the clear.
  gl_.DepthMask(GL_TRUE);
  gl_.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // Without a camera the frame stays black and the statistics stay at zero.
  if (!frame.hasCamera) return;

  // Both uploads come before any drawing, because the shadow pass reads the same buffers as the
  // main pass.
  UploadInstances(frame);
  UploadMerged(frame);
  const glm::mat4& sunViewProjection = frame.sunViewProjection;
  if (frame.hasSun && frame.sunShadows && shadowFramebuffer_) DrawShadows(frame, sunViewProjection);
  // The shadow pass sets the viewport to the size of its map, so the screen's is put back here.
  gl_.Viewport(0, 0, drawable.x, drawable.y);

  // The sky goes first and leaves depth untouched, so whatever is drawn afterwards covers it.
  DrawSky(frame);

  // Outward faces wind clockwise on screen: the view looks along +z with +x to the right.
  gl_.Enable(GL_DEPTH_TEST);
  gl_.DepthFunc(GL_LEQUAL);
  gl_.Enable(GL_CULL_FACE);
  gl_.FrontFace(GL_CW);
  gl_.CullFace(GL_BACK);
  gl_.Disable(GL_BLEND);
  gl_.DepthMask(GL_TRUE);
  // DrawBatches relies on the program and texture units set here, and one call serves both lists
  // because nothing between them changes either.
  if (!frame.opaque.empty() || !frame.transparent.empty()) UseLit(frame, sunViewProjection);
  DrawBatches(frame, frame.opaque);

  // See-through surfaces are still tested against the opaque depth but do not write their own, so
  // they cannot hide one another. They are drawn in list order, with both sides visible.
  gl_.Enable(GL_BLEND);
  gl_.DepthMask(GL_FALSE);
  gl_.Disable(GL_CULL_FACE);
  DrawBatches(frame, frame.transparent);
  gl_.DepthMask(GL_TRUE);
  gl_.Disable(GL_BLEND);
  gl_.BindVertexArray(0);
}

void GlRenderer::DrawSky(const FrameView& frame) {
  const SkyLook look = FrameSky(frame);
  gl_.Disable(GL_DEPTH_TEST);
  gl_.DepthMask(GL_FALSE);
  gl_.Disable(GL_CULL_FACE);
  gl_.Disable(GL_BLEND);
  sky_.Use();
  sky_.Set("uInverseViewProjection", glm::inverse(frame.projection * frame.view));
  sky_.Set("uZenith", look.zenith);
  sky_.Set("uHorizon", look.horizon);
  sky_.Set("uGround", look.ground);
  sky_.Set("uTowardSun", frame.hasSun ? frame.towardSun : look.sunDirection);
  sky_.Set("uSunColour", look.sunColour);
  sky_.Set("uSunSize", look.sunSize);
  sky_.Set("uMoon", look.moon ? 1 : 0);
  sky_.Set("uStars", look.stars);
  // No attribute arrays are enabled in this vertex array, so the single triangle's corners have to
  // come from the shader itself.
  gl_.BindVertexArray(emptyVertexArray_);
  gl_.DrawArrays(GL_TRIANGLES, 0, 3);
  ++stats_.drawCalls;
  gl_.DepthMask(GL_TRUE);
}

void GlRenderer::DrawShadows(const FrameView& frame, const glm::mat4& sunViewProjection) {
  gl_.BindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
  gl_.Viewport(0, 0, kShadowMapSize, kShadowMapSize);
  gl_.DepthMask(GL_TRUE);
  gl_.Clear(GL_DEPTH_BUFFER_BIT);
  gl_.Enable(GL_DEPTH_TEST);
  gl_.DepthFunc(GL_LEQUAL);
  // Both sides of a surface cast a shadow, so open or single-sided meshes block the sun from
  // either direction.
  gl_.Disable(GL_CULL_FACE);
  gl_.Enable(GL_POLYGON_OFFSET_FILL);
  // Pushes the stored depth slightly away from the sun, more on steep surfaces, so that a lit
  // surface does not shadow itself through rounding.
  gl_.PolygonOffset(1.5f, 2.0f);
  shadow_.Use();
  shadow_.Set("uSunViewProjection", sunViewProjection);
  // Batches in shadowsOnly are drawn here and not in the main pass. See-through batches are left
  // out and so cast no shadow.
  for (const std::vector<DrawBatch>* batches : {&frame.opaque, &frame.shadowsOnly}) {
    for (const DrawBatch& batch : *batches) {
      if (!batch.castShadows || batch.material->shader != MaterialShader::Lit) continue;
      if (batch.IsMerged()) {
        const MergedChunk& chunk = frame.merged.Chunks()[batch.chunk];
        BindMerged(chunk);
        gl_.DrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(chunk.indexCount), GL_UNSIGNED_SHORT,
                                  Offset(chunk.firstIndex * sizeof(uint16_t)), 1);
        ++stats_.shadowDrawCalls;
        continue;
      }
      const GpuMesh& mesh = Mesh(*batch.mesh);
      mesh.Bind(instanceBuffer_, batch.firstInstance);
      gl_.DrawElementsInstanced(GL_TRIANGLES, mesh.IndexCount(), GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(batch.count));
      ++stats_.shadowDrawCalls;
    }
  }
  gl_.Disable(GL_POLYGON_OFFSET_FILL);
  gl_.BindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlRenderer::UseLit(const FrameView& frame, const glm::mat4& sunViewProjection) {
  lit_.Use();
  lit_.Set("uViewProjection", frame.projection * frame.view);
  lit_.Set("uSunViewProjection", sunViewProjection);
  lit_.Set("uEye", frame.eye);
  // The same three conditions decide in Render whether the shadow pass runs, so the shader does
  // not sample a map that this frame did not fill.
  lit_.Set("uSunShadows", frame.hasSun && frame.sunShadows && shadowFramebuffer_ ? 1 : 0);
  lit_.Set("uShadowTexel", 1.0f / kShadowMapSize);
  SetSceneLighting(lit_, frame, FrameSky(frame));
  // The shadow sampler and the colour sampler need different units, as GL rejects a draw in which
  // two sampler types share one. Unit 0 is made active again because DrawBatches and Texture bind
  // to the active unit.
  gl_.ActiveTexture(GL_TEXTURE1);
  gl_.BindTexture(GL_TEXTURE_2D, shadowTexture_);
  lit_.Set("uShadowMap", 1);
  gl_.ActiveTexture(GL_TEXTURE0);
  lit_.Set("uTexture", 0);
  gl_.BindTexture(GL_TEXTURE_2D, whiteTexture_);
}

void GlRenderer::DrawBatches(const FrameView& frame, const std::vector<DrawBatch>& batches) {
  // Material state is sent only when the pointer changes from one batch to the next, so neighbours
  // that share a material are cheaper. Both trackers start at values no batch has, which makes the
  // first batch send everything.
  const Material* current = nullptr;
  int vertexColours = -1;
  auto useVertexColours = [&](bool use) {
    if (vertexColours == (use ? 1 : 0)) return;
    vertexColours = use ? 1 : 0;
    lit_.Set("uVertexColours", vertexColours);
  };
  for (const DrawBatch& batch : batches) {
    if (batch.material != current) {
      current = batch.material;
      lit_.Set("uColour", current->colour);
      lit_.Set("uEmissive", current->emissive);
      lit_.Set("uSmoothness", current->smoothness);
      lit_.Set("uUnlit", current->shader == MaterialShader::Lit ? 0 : 1);
      const GLuint texture = current->texture.empty() ? whiteTexture_ : Texture(current->texture);
      gl_.BindTexture(GL_TEXTURE_2D, texture);
      lit_.Set("uTextured", texture != whiteTexture_ ? 1 : 0);
      // Additive blending keeps all of what is behind: colour 0.5 at alpha 0.5 over 0.4 gives 0.25
      // + 0.4 = 0.65. The ordinary blend gives 0.25 + 0.2 = 0.45. For opaque batches blending is
      // disabled, so this setting has no effect.
      if (current->blend == BlendMode::Additive) gl_.BlendFunc(GL_SRC_ALPHA, GL_ONE);
      else gl_.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    if (batch.IsMerged()) {
      const MergedChunk& chunk = frame.merged.Chunks()[batch.chunk];
      useVertexColours(chunk.vertexColours);
      BindMerged(chunk);
      gl_.DrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(chunk.indexCount), GL_UNSIGNED_SHORT,
                                Offset(chunk.firstIndex * sizeof(uint16_t)), 1);
      ++stats_.drawCalls;
      // A merged chunk is one GL instance but counts as the number of pieces merged into it.
      stats_.instances += static_cast<int>(chunk.pieceCount);
      stats_.triangles += chunk.indexCount / 3;
      continue;
    }
    const GpuMesh& mesh = Mesh(*batch.mesh);
    useVertexColours(mesh.HasColours());
    mesh.Bind(instanceBuffer_, batch.firstInstance);
    gl_.DrawElementsInstanced(GL_TRIANGLES, mesh.IndexCount(), GL_UNSIGNED_INT, nullptr,
                              static_cast<GLsizei>(batch.count));
    ++stats_.drawCalls;
    stats_.instances += static_cast<int>(batch.count);
    // Widened before multiplying, so large batches do not overflow: 36 indices drawn 50 times
    // count as 12 * 50 = 600 triangles.
    stats_.triangles += static_cast<long long>(mesh.IndexCount() / 3) * batch.count;
  }
}

}  // namespace rubble::gl
