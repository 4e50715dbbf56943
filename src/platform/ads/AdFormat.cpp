/*
 * Turns an ad format into its fixed name.
 */
#include "platform/ads/AdFormat.h"

namespace rubble::ads {

const char* AdFormatName(AdFormat format) {
  switch (format) {
    case AdFormat::Banner: return "banner";
    case AdFormat::Interstitial: return "interstitial";
    case AdFormat::Rewarded: return "rewarded";
    case AdFormat::AppOpen: return "appOpen";
  }
  // Reached only by a value outside the four enumerators.
  return "banner";
}

}  // namespace rubble::ads
