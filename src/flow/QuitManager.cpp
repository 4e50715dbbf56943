#include "flow/QuitManager.h"

#include "platform/app/AppShell.h"

namespace rubble::game {

RUBBLE_REGISTER(QuitManager, type) {}

void QuitManager::OnEnable() { StartRoutine(C1()); }

Routine QuitManager::C1() {
  // Real time: the exit button can be pressed on the pause screen, and then the game time
  // scale is still 0 when this scene starts.
  co_await WaitForRealSeconds{2.5f};
  Service<AppShell>().Quit();
}

}  // namespace rubble::game
