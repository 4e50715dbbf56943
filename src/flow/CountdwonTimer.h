#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"

namespace rubble {
class SceneObject;
class Text;
}  // namespace rubble

namespace rubble::game {

/// A short on-screen countdown: from each activation of its object it counts 3.4 seconds of
/// game time down, shows the remaining whole seconds ("3", "2", "1") and, once fewer than half
/// a second remain, hides `obj` (as a rule the countdown display itself).
class CountdwonTimer final : public Behaviour {
  RUBBLE_COMPONENT(CountdwonTimer)
public:
  /// Starts the count afresh.
  void OnEnable() override;
  /// Counts down and shows the count, or hides `obj` when it has run out.
  void Update() override;

  /// Shows the remaining whole seconds.
  Ref<Text> txt;

private:
  // Seconds of game time left; the count shows it rounded to whole seconds.
  float num = 3.4f;

public:
  /// Hidden once the time has run out.
  Ref<SceneObject> obj;
};

}  // namespace rubble::game
