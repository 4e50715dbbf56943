/*
 * Keeps the app's state and passes requests and changes on to the observers, which do the
 * platform's part. Those calls run directly inside the method that was called.
 */
#include "platform/app/AppShell.h"

#include <algorithm>

#include "platform/core/DebugLog.h"

namespace rubble {

void AppShell::AddObserver(AppObserver& observer) { observers_.push_back(&observer); }

// Erases every entry of this observer, even if it was added twice.
void AppShell::RemoveObserver(AppObserver& observer) { std::erase(observers_, &observer); }

void AppShell::Quit() {
  if (quitRequested_) return;
  // Set before the observers are told, so a Quit from inside OnQuit returns at once.
  quitRequested_ = true;
  for (AppObserver* observer : observers_) observer->OnQuit();
}

void AppShell::OpenUrl(const std::string& url) {
  // Addresses come from settings; anything but a web address could start another program.
  if (!url.starts_with("https://") && !url.starts_with("http://")) {
    log_.Error("Not opening \"" + url + "\": only http and https addresses are opened");
    return;
  }
  for (AppObserver* observer : observers_) observer->OnOpenUrl(url);
}

void AppShell::SetSleepTimeout(int timeout) {
  sleepTimeout_ = timeout;
  // Unlike SetForeground, this passes on repeats of the same value.
  for (AppObserver* observer : observers_) observer->OnSleepTimeout(timeout);
}

void AppShell::SetForeground(bool foreground) {
  if (foreground_ == foreground) return;
  foreground_ = foreground;
  for (AppObserver* observer : observers_) observer->OnForeground(foreground);
}

}  // namespace rubble
