#pragma once

#include <string>

#include <glm/glm.hpp>

#include "platform/render/gl/GlApi.h"

struct SDL_Window;

namespace rubble {

class DebugLog;

/// How the window is made.
struct WindowSettings {
  std::string title = "Rubble";
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
};

/// The game's window (the whole screen on a phone) with its OpenGL context. It asks for an
/// OpenGL ES 3.0 context on every platform, so the path run here is a phone's; a desktop
/// OpenGL 3.3 core context is the fallback where ES is missing.
class SdlWindow {
public:
  SdlWindow() = default;
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  /// Opens the window and loads the GL functions; false (with one error line) when there is no
  /// display or no usable context.
  bool Open(const WindowSettings& settings, DebugLog& log);
  /// Shows the frame drawn since the last call.
  void Present();

  /// The window's size in screen points (what pointer events use) and in pixels.
  glm::ivec2 Size() const;
  glm::ivec2 DrawableSize() const;
  const gl::Api& Gl() const { return gl_; }
  /// "OpenGL ES 3.2 Mesa ..." and the like.
  const std::string& Description() const { return description_; }

private:
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  gl::Api gl_;
  std::string description_;
};

}  // namespace rubble
