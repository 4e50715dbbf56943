#include "platform/ads/RewardedAd.h"

namespace rubble::ads {

RewardedAd::RewardedAd(std::shared_ptr<AdHub> hub, std::string unitId)
    : FullScreenAd(std::move(hub), AdFormat::Rewarded, std::move(unitId)) {}

// The stand-in's network serves every request alike: the keywords do not change the ad.
void RewardedAd::LoadAd(const AdRequest& /*request*/) { StartLoad(); }
bool RewardedAd::IsLoaded() const { return IsLoadedNow(); }
void RewardedAd::Show() { StartShow(); }
void RewardedAd::Destroy() { StartDestroy(); }

}  // namespace rubble::ads
