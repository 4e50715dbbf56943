#pragma once

#include <string>
#include <vector>

namespace rubble::ads {

/// Whether the requests are to be treated as directed at children.
enum class ChildDirected { Unspecified = -1, False = 0, True = 1 };

/// Settings that apply to every later request.
struct RequestConfiguration {
  /// True: the stand-in serves only non-personalised ads.
  ChildDirected tagForChildDirectedTreatment = ChildDirected::Unspecified;
  std::vector<std::string> testDeviceIds;
};

}  // namespace rubble::ads
