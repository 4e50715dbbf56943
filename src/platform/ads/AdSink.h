#pragma once

#include <string>

namespace rubble::ads {

/// Told of every action of the SDK (loaded, shown, closed, reward, failed...), so the runner
/// can write one line for each. Called on the thread the action happens on, with no lock held.
class AdSink {
public:
  virtual ~AdSink() = default;
  /// `action` happened to the `kind` of ad ("banner", "interstitial", "rewarded", "appOpen",
  /// "inspector", "sdk") for `unitId`; `detail` is an error's message, a reward, or empty.
  virtual void OnAdAction(const std::string& action, const std::string& kind, const std::string& unitId,
                          const std::string& detail) = 0;
};

}  // namespace rubble::ads
