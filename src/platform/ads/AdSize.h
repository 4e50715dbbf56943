#pragma once

namespace rubble::ads {

/// A banner's size in pixels; a smart banner spans the screen's width at a height that suits it.
struct AdSize {
  int width = 0;
  int height = 0;
  bool smart = false;
  /// The full-width banner whose height follows the screen (see SmartBannerHeight).
  static AdSize SmartBanner();
  /// A smart banner's height for a screen `screenHeight` pixels tall: 32 up to 400, 50 up to 720, else 90.
  static int SmartBannerHeight(int screenHeight);
};

}  // namespace rubble::ads
