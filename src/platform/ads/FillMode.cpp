/*
 * Maps each fill mode to its text and to the latency and error that a request gets.
 */
#include "platform/ads/FillMode.h"

#include "platform/ads/AdErrors.h"

namespace rubble::ads {

const char* FillModeName(FillMode mode) {
  switch (mode) {
    case FillMode::Fill: return "fill";
    case FillMode::NoFill: return "nofill";
    case FillMode::Offline: return "offline";
    case FillMode::Slow: return "slow";
  }
  return "fill";
}

std::optional<FillMode> ParseFillMode(std::string_view name) {
  // Compares with FillModeName's own output, so both directions agree; the match is exact, and
  // "Fill" gives nothing. A new mode must join this list to be parsed.
  for (FillMode mode : {FillMode::Fill, FillMode::NoFill, FillMode::Offline, FillMode::Slow})
    if (name == FillModeName(mode)) return mode;
  return std::nullopt;
}

LoadOutcome OutcomeOf(FillMode mode) {
  switch (mode) {
    case FillMode::Fill: return {0.5, std::nullopt};
    case FillMode::NoFill: return {0.5, AdErrors::NoFill()};
    case FillMode::Offline: return {0.2, AdErrors::Network()};
    case FillMode::Slow: return {6.0, std::nullopt};
  }
  return {0.5, std::nullopt};
}

}  // namespace rubble::ads
