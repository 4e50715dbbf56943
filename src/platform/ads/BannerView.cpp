#include "platform/ads/BannerView.h"

#include "platform/ads/AdHub.h"

namespace rubble::ads {

BannerView::BannerView(std::shared_ptr<AdHub> hub, std::string unitId, AdSize size, AdPosition position)
    : hub_(std::move(hub)), unitId_(std::move(unitId)), size_(size), position_(position) {}

// The stand-in's network serves every request alike: the keywords do not change the ad.
void BannerView::LoadAd(const AdRequest& /*request*/) { hub_->Load(*this); }
void BannerView::Show() { hub_->SetHidden(*this, false); }
void BannerView::Hide() { hub_->SetHidden(*this, true); }
void BannerView::Destroy() { hub_->Destroy(*this); }
bool BannerView::IsLoaded() const { return hub_->IsLoaded(*this); }
float BannerView::GetHeightInPixels() const { return hub_->HeightOf(*this); }

}  // namespace rubble::ads
