#pragma once

#include <string>
#include <vector>

namespace rubble::ads {

/// What a load asks the network for.
struct AdRequest {
  std::vector<std::string> keywords;
};

}  // namespace rubble::ads
