#pragma once

// Only the web build has a page.
#ifdef __EMSCRIPTEN__

#include <functional>

namespace rubble {

/// The browser page the web build runs in: its frame callback, and the browser's storage that
/// holds the stored settings.
class WebPage {
public:
  /// Runs `frame` from the browser's frame callback, with the seconds since the last one,
  /// until it returns false. Does not return on the web: the page goes on after main.
  static void RunFrames(std::function<bool(double seconds)> frame);
  /// Copies the stored settings to the browser's storage, where they outlast the page.
  static void SaveStorage();
};

}  // namespace rubble

#endif
