/*
 * Passes each operation, with the ad itself, to the shared hub. The ad's state is guarded by the
 * hub's lock, so it is not read or changed here.
 */
#include "platform/ads/FullScreenAd.h"

#include "platform/ads/AdHub.h"

namespace rubble::ads {

FullScreenAd::FullScreenAd(std::shared_ptr<AdHub> hub, AdFormat format, std::string unitId)
    : hub_(std::move(hub)), format_(format), unitId_(std::move(unitId)) {}

void FullScreenAd::StartLoad() { hub_->Load(*this); }
void FullScreenAd::StartShow() { hub_->Show(*this); }
void FullScreenAd::StartDestroy() { hub_->Destroy(*this); }
bool FullScreenAd::IsLoadedNow() const { return hub_->IsLoaded(*this); }

}  // namespace rubble::ads
