/*
 * Opens a window with an OpenGL context, trying ES 3.0 first and then desktop core 3.3, and keeps
 * the first pair whose functions load. Each failed try removes its own window and context, so
 * window_ tells afterwards whether one succeeded. Present and the size queries use that window, so
 * they belong after a successful Open.
 */
#include "platform/player/SdlWindow.h"

#include <SDL2/SDL.h>

#include "platform/core/DebugLog.h"
#include "platform/player/KeepLibrariesLoaded.h"

namespace rubble {
namespace {

void* GetProc(const char* name) { return SDL_GL_GetProcAddress(name); }

}  // namespace

// The context goes before the window it was made for, and the video subsystem last; null members
// are skipped, as after a failed Open.
SdlWindow::~SdlWindow() {
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlWindow::Open(const WindowSettings& settings, DebugLog& log) {
  SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
  // Touch is the primary pointer: it must not also arrive as mouse events, or a tap counts twice.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    log.Error(std::string("WINDOW: no display: ") + SDL_GetError());
    return false;
  }

  struct Attempt {
    int profile, major, minor;
    gl::Flavour flavour;
  };
  const Attempt attempts[] = {{SDL_GL_CONTEXT_PROFILE_ES, 3, 0, gl::Flavour::Es3},
                              {SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, gl::Flavour::Core33}};
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  std::string why;
  for (const Attempt& attempt : attempts) {
    // Attributes take effect when the window and context are created, so each try starts from
    // defaults and sets its own before making a new window.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, attempt.profile);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, attempt.major);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, attempt.minor);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, settings.width,
                               settings.height, flags);
    if (!window_) {
      why = SDL_GetError();
      continue;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
      why = SDL_GetError();
      SDL_DestroyWindow(window_);
      window_ = nullptr;
      continue;
    }
    // A non-null result names what the driver lacks and sends the loop to the next try; only null
    // reaches the break.
    if (const char* missing = gl_.Load(&GetProc, attempt.flavour)) {
      why = std::string("the driver lacks ") + missing;
      SDL_GL_DeleteContext(context_);
      SDL_DestroyWindow(window_);
      context_ = nullptr;
      window_ = nullptr;
      continue;
    }
    break;
  }
  if (!window_) {
    log.Error("WINDOW: no OpenGL ES 3.0 or OpenGL 3.3 context: " + why);
    return false;
  }
  // Applies to the current context, which SDL_GL_CreateContext has just set.
  SDL_GL_SetSwapInterval(1);
  // The context has loaded the GPU driver by now.
  KeepLibrariesLoadedForLeakCheck();
  description_ = std::string(reinterpret_cast<const char*>(gl_.GetString(GL_VERSION))) + " on " +
                 reinterpret_cast<const char*>(gl_.GetString(GL_RENDERER));
  return true;
}

void SdlWindow::Present() { SDL_GL_SwapWindow(window_); }

glm::ivec2 SdlWindow::Size() const {
  int width = 0, height = 0;
  SDL_GetWindowSize(window_, &width, &height);
  return {width, height};
}

// In pixels, which on a high-DPI display can exceed the window units that Size returns.
glm::ivec2 SdlWindow::DrawableSize() const {
  int width = 0, height = 0;
  SDL_GL_GetDrawableSize(window_, &width, &height);
  return {width, height};
}

}  // namespace rubble
