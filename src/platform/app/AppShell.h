#pragma once

#include <string>
#include <vector>

namespace rubble {

class DebugLog;

/// Hears what the app shell is asked to do and what happens to the app: the windowed player
/// opens the browser and keeps the screen on through SDL, the runner writes lines, the ads
/// service listens for the app returning to the foreground.
class AppObserver {
public:
  virtual ~AppObserver() = default;
  /// A web page is to be opened in the system browser.
  virtual void OnOpenUrl(const std::string& /*url*/) {}
  /// The app is about to quit.
  virtual void OnQuit() {}
  /// The screen's sleep timeout changed (-1: never sleep).
  virtual void OnSleepTimeout(int /*timeout*/) {}
  /// The app went to the background (false) or came back to the foreground (true).
  virtual void OnForeground(bool /*foreground*/) {}
};

/// The app around the game: quitting, the system browser, the screen's sleep timeout, and the
/// app's coming and going between foreground and background.
class AppShell {
public:
  explicit AppShell(DebugLog& log) : log_(log) {}

  /// The sleep timeout that keeps the screen on.
  static constexpr int kNeverSleep = -1;

  /// Observers are told in the order they were added (not owned).
  void AddObserver(AppObserver& observer);
  void RemoveObserver(AppObserver& observer);

  /// Asks the app to quit; the loop ends after the current frame.
  void Quit();
  bool IsQuitRequested() const { return quitRequested_; }
  /// Whether the person can quit the app from inside it: not in a browser's page, which they
  /// close themselves. The platform layer says so before the first scene loads.
  void SetQuittable(bool quittable) { quittable_ = quittable; }
  bool IsQuittable() const { return quittable_; }

  /// Opens a URL in the system browser. Only http and https addresses are opened.
  void OpenUrl(const std::string& url);

  void SetSleepTimeout(int timeout);
  int SleepTimeout() const { return sleepTimeout_; }

  /// Reports the app going to the background or returning to the foreground (the platform
  /// layer calls this); a repeat of the current state is ignored.
  void SetForeground(bool foreground);
  bool IsInForeground() const { return foreground_; }

private:
  DebugLog& log_;
  std::vector<AppObserver*> observers_;
  bool quitRequested_ = false;
  bool quittable_ = true;
  bool foreground_ = true;
  int sleepTimeout_ = 0;
};

}  // namespace rubble
