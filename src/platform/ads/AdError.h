#pragma once

#include <string>

namespace rubble::ads {

/// Why a load or a show did not happen.
struct AdError {
  int code = 0;
  std::string domain;
  std::string message;
  /// "Code: 3, Domain: com.rubble.ads, Message: No fill."
  std::string ToString() const;
};

}  // namespace rubble::ads
