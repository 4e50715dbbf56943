/*
 * Builds the fixed set of errors, each with the one shared domain.
 */
#include "platform/ads/AdErrors.h"

namespace rubble::ads {

namespace {
AdError Make(int code, const char* message) { return AdError{code, kAdErrorDomain, message}; }
}  // namespace

// Codes repeat between load and show errors: 2 is both Network and AlreadyShown, 3 both NoFill and
// AnotherAdShowing, so a code alone does not tell them apart.
AdError AdErrors::NoFill() { return Make(3, "No fill."); }
AdError AdErrors::Network() { return Make(2, "Network error: the device is offline."); }
AdError AdErrors::NotReady() { return Make(1, "The ad is not ready to be shown."); }
AdError AdErrors::AlreadyShown() { return Make(2, "The ad has already been shown."); }
AdError AdErrors::AnotherAdShowing() { return Make(3, "Another full-screen ad is already showing."); }
AdError AdErrors::Destroyed() { return Make(4, "The ad has been destroyed."); }
AdError AdErrors::NotInitialised() { return Make(0, "The ads SDK has not been initialised."); }

}  // namespace rubble::ads
