#include "platform/web/WebPage.h"

#ifdef __EMSCRIPTEN__

#include <emscripten.h>

#include <memory>
#include <utility>

namespace rubble {
namespace {

struct FrameLoop {
  std::function<bool(double)> frame;
  double last = 0;
};

void OnBrowserFrame(void* data) {
  auto* loop = static_cast<FrameLoop*>(data);
  const double now = emscripten_get_now();
  const double seconds = loop->last > 0 ? (now - loop->last) / 1000.0 : 0.0;
  loop->last = now;
  if (!loop->frame(seconds)) {
    // Paused, not ended: the page keeps the game's last frame on its canvas.
    emscripten_pause_main_loop();
    WebPage::SaveStorage();
  }
}

}  // namespace

void WebPage::RunFrames(std::function<bool(double seconds)> frame) {
  // The loop lives as long as the page; main never returns to free it.
  auto* loop = new FrameLoop{std::move(frame)};
  emscripten_set_main_loop_arg(&OnBrowserFrame, loop, 0, 1);
}

void WebPage::SaveStorage() {
  // page.js mounts the storage and saves it, one save at a time.
  EM_ASM({
    if (Module.rubbleSaveStorage) Module.rubbleSaveStorage();
  });
}

}  // namespace rubble

#endif
