/*
 * Makes the smart banner's size and steps its height with the screen: 720 gives 50, 721 gives 90.
 */
#include "platform/ads/AdSize.h"

namespace rubble::ads {

AdSize AdSize::SmartBanner() { return AdSize{-1, 0, true}; }

int AdSize::SmartBannerHeight(int screenHeight) {
  if (screenHeight <= 400) return 32;
  if (screenHeight <= 720) return 50;
  return 90;
}

}  // namespace rubble::ads
