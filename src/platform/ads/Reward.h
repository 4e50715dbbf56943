#pragma once

#include <string>

namespace rubble::ads {

/// What a rewarded ad grants once its countdown has run out.
struct Reward {
  std::string type;
  double amount = 0;
};

}  // namespace rubble::ads
