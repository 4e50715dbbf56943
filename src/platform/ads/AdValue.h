#pragma once

#include <cstdint>
#include <string>

namespace rubble::ads {

/// What an ad earned, reported by its paid event.
struct AdValue {
  /// ISO 4217 code: the stand-in always pays in "USD".
  std::string currencyCode;
  /// In micros of the currency (1'000'000 is one dollar).
  int64_t value = 0;
  /// How sure the network is of the value: 0 unknown, 1 estimated, 2 publisher-provided, 3 precise.
  int precision = 0;
};

}  // namespace rubble::ads
