#include "platform/ads/InterstitialAd.h"

namespace rubble::ads {

InterstitialAd::InterstitialAd(std::shared_ptr<AdHub> hub, std::string unitId)
    : FullScreenAd(std::move(hub), AdFormat::Interstitial, std::move(unitId)) {}

// The stand-in's network serves every request alike: the keywords do not change the ad.
void InterstitialAd::LoadAd(const AdRequest& /*request*/) { StartLoad(); }
bool InterstitialAd::IsLoaded() const { return IsLoadedNow(); }
void InterstitialAd::Show() { StartShow(); }
void InterstitialAd::Destroy() { StartDestroy(); }

}  // namespace rubble::ads
