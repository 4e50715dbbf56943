#include "platform/app/AppShell.h"

#include "platform/core/DebugLog.h"

namespace rubble {

void AppShell::Quit() {
  if (quitRequested_) return;
  quitRequested_ = true;
  if (backend_) backend_->OnQuit();
}

void AppShell::OpenUrl(const std::string& url) {
  // Addresses come from settings; anything but a web address could start another program.
  if (!url.starts_with("https://") && !url.starts_with("http://")) {
    log_.Error("Not opening \"" + url + "\": only http and https addresses are opened");
    return;
  }
  if (backend_) backend_->OpenUrl(url);
}

void AppShell::SetSleepTimeout(int timeout) {
  sleepTimeout_ = timeout;
  if (backend_) backend_->OnSleepTimeout(timeout);
}

}  // namespace rubble
