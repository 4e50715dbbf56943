#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/app/AppShell.h"
#include "support/EngineFixture.h"

namespace rubble::test {

/// Hears the pages the game opens in the browser.
class BrowserWatcher final : public AppObserver {
public:
  void OnOpenUrl(const std::string& url) override { urls.push_back(url); }
  std::vector<std::string> urls;
};

/// An engine whose build list is the game's: 0 "Consent", 1 "Gameplay", 2 "Quit", each a small
/// scene of the test content wired the way the game's scenes are.
class FlowTest : public EngineTest {
protected:
  FlowTest();
  ~FlowTest() override;

  /// Loads `scene` now and runs the frame in which its behaviours start.
  void Enter(std::string_view scene);
  /// The object at `path` of the running scene; throws when there is none.
  SceneObject& Find(std::string_view path) const;
  /// Whether the object at `path` is switched on itself.
  bool Shown(std::string_view path) const { return Find(path).IsActiveSelf(); }
  /// Clicks the button at `path`, as the player does; a button that cannot be clicked fails the test.
  void Press(std::string_view path);
  /// The clips that started playing since the last call.
  std::vector<std::string> TakeSounds();
  /// A stored setting.
  int32_t Stored(std::string_view key) { return engine.Prefs().GetInt(key); }
  /// Runs frames until `condition` holds; how many it took, or -1 when it still does not after `limit`.
  int FramesUntil(const std::function<bool()>& condition, int limit);

  BrowserWatcher browser;
};

}  // namespace rubble::test
