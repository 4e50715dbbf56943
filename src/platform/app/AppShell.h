#pragma once

#include <string>

namespace rubble {

class DebugLog;

/// Carries out what the app shell is asked to do: the windowed player through SDL, the
/// headless runner by writing lines.
class AppBackend {
public:
  virtual ~AppBackend() = default;
  /// Opens `url` in the system browser.
  virtual void OpenUrl(const std::string& url) = 0;
  /// The app is about to quit.
  virtual void OnQuit() {}
  /// The screen's sleep timeout changed (-1: never sleep).
  virtual void OnSleepTimeout(int /*timeout*/) {}
};

/// The app around the game: quitting, the system browser, the screen's sleep timeout and size.
class AppShell {
public:
  explicit AppShell(DebugLog& log) : log_(log) {}

  /// The sleep timeout that keeps the screen on.
  static constexpr int kNeverSleep = -1;

  void SetBackend(AppBackend* backend) { backend_ = backend; }

  /// Asks the app to quit; the loop ends after the current frame.
  void Quit();
  bool IsQuitRequested() const { return quitRequested_; }

  /// Opens a URL in the system browser. Only http and https addresses are opened.
  void OpenUrl(const std::string& url);

  void SetSleepTimeout(int timeout);
  int SleepTimeout() const { return sleepTimeout_; }

  /// The screen's size in pixels.
  int ScreenWidth() const { return screenWidth_; }
  int ScreenHeight() const { return screenHeight_; }
  void SetScreenSize(int width, int height) {
    screenWidth_ = width;
    screenHeight_ = height;
  }

private:
  DebugLog& log_;
  AppBackend* backend_ = nullptr;
  bool quitRequested_ = false;
  int sleepTimeout_ = 0;
  int screenWidth_ = 1280;
  int screenHeight_ = 720;
};

}  // namespace rubble
