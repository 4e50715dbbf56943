/*
 * Ties the app-open ad to the shared full-screen base: it fixes the format and forwards showing
 * and destroying.
 */
#include "platform/ads/AppOpenAd.h"

namespace rubble::ads {

AppOpenAd::AppOpenAd(std::shared_ptr<AdHub> hub, std::string unitId)
    : FullScreenAd(std::move(hub), AdFormat::AppOpen, std::move(unitId)) {}

void AppOpenAd::Show() { StartShow(); }
void AppOpenAd::Destroy() { StartDestroy(); }

}  // namespace rubble::ads
