#pragma once

#include <optional>
#include <string_view>

#include "platform/ads/AdError.h"

namespace rubble::ads {

/// How the stand-in's simulated network answers ad requests (the setting "adsFill").
enum class FillMode {
  Fill,     ///< every request fills after 0.5 s
  NoFill,   ///< every request fails after 0.5 s with "No fill."
  Offline,  ///< every request fails after 0.2 s with a network error
  Slow,     ///< every request fills after 6 s
};

/// "fill", "nofill", "offline" or "slow".
const char* FillModeName(FillMode mode);
/// What the simulated network does with a request in a fill mode.
struct LoadOutcome {
  /// Seconds (real time) until the request is answered.
  double latency = 0;
  /// The failure; nothing when the request fills.
  std::optional<AdError> error;
};
/// How a request is answered in `mode`.
LoadOutcome OutcomeOf(FillMode mode);

/// The mode named `name` (as FillModeName writes it), or nothing for any other text.
std::optional<FillMode> ParseFillMode(std::string_view name);

}  // namespace rubble::ads
