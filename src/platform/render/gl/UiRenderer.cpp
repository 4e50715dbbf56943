/*
 * Draws the user interface over the finished frame. Render has the painter fill a list of quads,
 * adds the overlay and the meter panel, copies changed atlas pages into textures, then draws the
 * list in batches, each using one page. Init must succeed first, as it creates the shader, the
 * buffers and the vertex layout that drawing relies on. Textures and buffers are kept between
 * frames and refilled only as far as needed. CountFrame feeds the timings the panel shows and is
 * separate from Render.
 */
#include "platform/render/gl/UiRenderer.h"

#include <cstddef>

#include "platform/assets/SpriteLibrary.h"
#include "platform/core/World.h"
#include "platform/core/DebugLog.h"
#include "platform/render/gl/GlRenderer.h"
#include "platform/render/gl/UiShaders.h"

namespace rubble::gl {
namespace {

// Mipmaps keep shrunken icons smooth; a few levels only, so the atlas's padding still
// keeps neighbours apart.
constexpr GLint kMipLevels = 2;

}  // namespace

UiRenderer::UiRenderer(const Api& gl, World& world, const std::filesystem::path& fontFile)
    : gl_(gl), world_(world), painter_(world.Services().Get<SpriteLibrary>(), fontFile, world.Log()) {}

// Deletes only the handles that were created, so it also works when Init failed or was not called.
// The OpenGL context must still be current.
UiRenderer::~UiRenderer() {
  for (const PageTexture& page : pages_)
    if (page.texture) gl_.DeleteTextures(1, &page.texture);
  if (indexBuffer_) gl_.DeleteBuffers(1, &indexBuffer_);
  if (vertexBuffer_) gl_.DeleteBuffers(1, &vertexBuffer_);
  if (vertexArray_) gl_.DeleteVertexArrays(1, &vertexArray_);
}

bool UiRenderer::Init(DebugLog& log) {
  std::string error;
  if (!program_.Build(gl_, "ui", shaders::kUiVertex, shaders::kUiFragment, error)) {
    log.Error("RENDER: the user interface's shader does not build: " + error);
    return false;
  }
  gl_.GenVertexArrays(1, &vertexArray_);
  gl_.BindVertexArray(vertexArray_);
  gl_.GenBuffers(1, &vertexBuffer_);
  gl_.GenBuffers(1, &indexBuffer_);
  gl_.BindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  // The vertex array remembers this binding, so Draw gets the index buffer back by binding the
  // vertex array alone. The array buffer binding is not remembered that way, which is why Draw
  // binds it again.
  gl_.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
  // The locations ShaderProgram binds: aPosition 0, aUv 2, aColour 3, aExtra 8.
  gl_.EnableVertexAttribArray(0);
  gl_.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), Offset(offsetof(UiVertex, position)));
  gl_.EnableVertexAttribArray(2);
  gl_.VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), Offset(offsetof(UiVertex, uv)));
  gl_.EnableVertexAttribArray(3);
  gl_.VertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex), Offset(offsetof(UiVertex, colour)));
  gl_.EnableVertexAttribArray(8);
  gl_.VertexAttribPointer(8, 1, GL_FLOAT, GL_FALSE, sizeof(UiVertex), Offset(offsetof(UiVertex, grey)));
  // Unbinding the vertex array keeps later index buffer bindings elsewhere from changing it.
  gl_.BindVertexArray(0);
  return true;
}

void UiRenderer::CountFrame() {
  const auto now = std::chrono::steady_clock::now();
  // The first call has no earlier time to measure from, so it only stores the clock. A steady
  // clock keeps changes to the system time out of the result.
  if (lastFrame_) meter_.AddFrame(std::chrono::duration<double>(now - *lastFrame_).count());
  lastFrame_ = now;
}

// Painting order is stacking order: the interface first, the overlay above it, the panel last. A
// null meter leaves the panel out.
void UiRenderer::Render(glm::ivec2 drawable, const RenderStats* meter) {
  painter_.Paint(world_, list_);
  if (overlay_) overlay_->PaintOver(painter_, list_, glm::vec2(drawable));
  if (meter) {
    // The batch count is taken before the panel is painted, so it covers the interface and the
    // overlay only.
    const DrawCounts draws{meter->drawCalls, meter->shadowDrawCalls, static_cast<int>(list_.Batches().size())};
    painter_.PaintPanel(meter_.Lines(draws), glm::vec2(drawable), list_);
  }
  // With no quads or no visible area there is nothing to draw, and the uploads wait for a later
  // frame.
  if (list_.QuadCount() == 0 || drawable.x <= 0 || drawable.y <= 0) return;
  // Pages go up before drawing because the batches look up their textures in pages_ by page
  // number.
  UploadPages();
  Draw(drawable);
}

// Keeps one texture per atlas page at the same index. A page is uploaded when its texture is new
// or its version differs from the one last copied.
void UiRenderer::UploadPages() {
  const std::vector<UiAtlas::Page>& pages = painter_.Atlas().Pages();
  gl_.ActiveTexture(GL_TEXTURE0);
  // RGBA rows of one byte per channel are a multiple of four bytes at any width, so this alignment
  // adds no padding between rows.
  gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
  for (std::size_t i = 0; i < pages.size(); ++i) {
    if (i >= pages_.size()) pages_.emplace_back();
    PageTexture& texture = pages_[i];
    const RgbaImage& pixels = pages[i].pixels;
    if (texture.texture && texture.version == pages[i].version) continue;
    if (!texture.texture) gl_.GenTextures(1, &texture.texture);
    gl_.BindTexture(GL_TEXTURE_2D, texture.texture);
    // A new or resized page needs fresh storage and has its sampling set again; a page of
    // unchanged size overwrites its pixels in place.
    if (texture.size != glm::ivec2(pixels.width, pixels.height)) {
      texture.size = {pixels.width, pixels.height};
      gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, pixels.width, pixels.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     pixels.pixels.data());
      gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
      gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      // Levels 0 to 2 are used, so a texel of the smallest one blends a block of 4 × 4 atlas
      // pixels.
      gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, kMipLevels);
    } else {
      gl_.TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, pixels.width, pixels.height, GL_RGBA, GL_UNSIGNED_BYTE,
                        pixels.pixels.data());
    }
    // Uploading replaces level 0 only; without this, shrunken icons would show the page's earlier
    // pixels.
    gl_.GenerateMipmap(GL_TEXTURE_2D);
    texture.version = pages[i].version;
  }
}

void UiRenderer::Draw(glm::ivec2 drawable) {
  const std::vector<UiVertex>& vertices = list_.Vertices();
  const std::size_t quads = list_.QuadCount();
  gl_.BindVertexArray(vertexArray_);
  gl_.BindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  const std::size_t bytes = vertices.size() * sizeof(UiVertex);
  if (bytes > vertexCapacity_) {
    // Twice the need is reserved, so a slowly growing interface does not reallocate each frame:
    // 1000 bytes reserve 2000. The old contents are lost, which is harmless because the whole list
    // is uploaded next.
    vertexCapacity_ = bytes * 2;
    gl_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexCapacity_), nullptr, GL_STREAM_DRAW);
  }
  gl_.BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices.data());
  if (quads > indexedQuads_) {
    // The same two triangles for every quad, so the indices only grow.
    indexedQuads_ = quads * 2;
    std::vector<uint32_t> indices;
    indices.reserve(indexedQuads_ * 6);
    for (uint32_t quad = 0; quad < indexedQuads_; ++quad) {
      const uint32_t first = quad * 4;
      // Corners 1 and 2 form the shared diagonal, so quad 1, starting at vertex 4, gives 4, 5, 6
      // and 6, 5, 7. The painter's list must hold four vertices per quad in this order.
      for (uint32_t corner : {0u, 1u, 2u, 2u, 1u, 3u}) indices.push_back(first + corner);
    }
    gl_.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                   GL_STATIC_DRAW);
  }

  gl_.Viewport(0, 0, drawable.x, drawable.y);
  gl_.Disable(GL_DEPTH_TEST);
  gl_.Disable(GL_CULL_FACE);
  gl_.DepthMask(GL_FALSE);
  gl_.Enable(GL_BLEND);
  // This blend expects colours already multiplied by their alpha.
  gl_.BlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  program_.Use();
  program_.Set("uScreen", glm::vec2(drawable));
  program_.Set("uAtlas", 0);
  gl_.ActiveTexture(GL_TEXTURE0);
  // Depth testing is off, so batches must be drawn in list order for later ones to cover earlier
  // ones.
  for (const UiBatch& batch : list_.Batches()) {
    gl_.BindTexture(GL_TEXTURE_2D, pages_[static_cast<std::size_t>(batch.page)].texture);
    // The last argument is a byte offset into the index buffer: a batch starting at quad 10 begins
    // at index 60, byte 240.
    gl_.DrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.quadCount * 6), GL_UNSIGNED_INT,
                     Offset(static_cast<std::size_t>(batch.firstQuad) * 6 * sizeof(uint32_t)));
  }
  gl_.Disable(GL_BLEND);
  // Depth writes are turned back on because the mask also governs clearing; left off, the next
  // depth clear would do nothing.
  gl_.DepthMask(GL_TRUE);
  gl_.BindVertexArray(0);
}

}  // namespace rubble::gl
