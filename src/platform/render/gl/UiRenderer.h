#pragma once

#include <chrono>
#include <filesystem>
#include <cstdint>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/FrameMeter.h"
#include "platform/render/UiDrawList.h"
#include "platform/render/UiOverlay.h"
#include "platform/render/UiPainter.h"
#include "platform/render/gl/GlApi.h"
#include "platform/render/gl/ShaderProgram.h"

namespace rubble {
class DebugLog;
class World;
}  // namespace rubble

namespace rubble::gl {

struct RenderStats;

/// Draws the user interface over the 3D scene with OpenGL ES 3.0: the quads a UiPainter makes
/// of the running scene's canvases, alpha blended, one draw call for each run of quads on the
/// same atlas page; and, when asked, the frame meter's panel over it.
class UiRenderer {
public:
  /// Sprites from `world`'s content, text in the font `fontFile` (empty: the default font).
  UiRenderer(const Api& gl, World& world, const std::filesystem::path& fontFile);
  ~UiRenderer();
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  /// Builds the shader and the buffers; false (with one error line on `log`) when it cannot.
  bool Init(DebugLog& log);
  /// Draws the user interface into the bound framebuffer of `drawable` pixels; with `meter`
  /// (what the scene cost), the frame meter in the top-left corner too.
  void Render(glm::ivec2 drawable, const RenderStats* meter);
  /// Draws `overlay` (not owned; nullptr: none) over the canvases, under the meter.
  void SetOverlay(UiOverlay* overlay) { overlay_ = overlay; }
  /// Counts a frame shown, for the meter's frame times (the real time since the last one).
  void CountFrame();

private:
  struct PageTexture {
    GLuint texture = 0;
    uint64_t version = 0;
    glm::ivec2 size{0, 0};
  };
  void UploadPages();
  void Draw(glm::ivec2 drawable);

  const Api& gl_;
  World& world_;
  UiPainter painter_;
  UiDrawList list_;
  UiOverlay* overlay_ = nullptr;
  FrameMeter meter_;
  std::optional<std::chrono::steady_clock::time_point> lastFrame_;
  ShaderProgram program_;
  GLuint vertexArray_ = 0;
  GLuint vertexBuffer_ = 0;
  GLuint indexBuffer_ = 0;
  std::size_t vertexCapacity_ = 0;
  std::size_t indexedQuads_ = 0;
  std::vector<PageTexture> pages_;
};

}  // namespace rubble::gl
