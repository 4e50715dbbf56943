#pragma once

#include <map>
#include <string>

namespace rubble::ads {

/// What initialisation found: each mediation adapter by name, and whether it is ready.
struct InitializationStatus {
  std::map<std::string, bool> adapters;
};

}  // namespace rubble::ads
