#pragma once

#include "platform/ads/AdError.h"

namespace rubble::ads {

/// The error domain of every error the stand-in raises.
inline constexpr const char* kAdErrorDomain = "com.rubble.ads";

/// The errors the stand-in raises: what a load gets from the network, and why a show failed.
struct AdErrors {
  /// Code 3: the network has no ad for the request.
  static AdError NoFill();
  /// Code 2: the request did not reach the network.
  static AdError Network();
  /// Code 1: Show on an ad that has not loaded (or is still loading).
  static AdError NotReady();
  /// Code 2: Show on an ad that was handed to Show before.
  static AdError AlreadyShown();
  /// Code 3: Show while another full-screen ad is on the screen.
  static AdError AnotherAdShowing();
  /// Code 4: Show on an ad that was destroyed.
  static AdError Destroyed();
  /// Code 0: the ad inspector before initialisation.
  static AdError NotInitialised();
};

}  // namespace rubble::ads
