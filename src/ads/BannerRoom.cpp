#include "ads/BannerRoom.h"

#include "platform/ads/MobileAds.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace rubble::game {

RUBBLE_REGISTER(BannerRoom, type) {
  type.Field("margin", &BannerRoom::margin).Field("applied", &BannerRoom::applied_, FieldUse::Runtime);
}

void BannerRoom::Update() {
  const Canvas* canvas = Canvas::RootOf(Owner());
  const float pixels = Service<ads::MobileAds>().ShownBannerHeight(ads::AdPosition::Top);
  const float inset = pixels > 0 && canvas ? pixels / canvas->ScaleFactor() + margin : 0;
  if (inset == applied_) return;
  RectTransform& rect = *Owner().GetComponent<RectTransform>();
  const float lower = inset - applied_;
  if (rect.anchorMin.y != rect.anchorMax.y) {
    // Stretched between its anchors: only the top edge moves, so the panel loses `lower` of
    // its height and its pivot point moves by its share of that.
    rect.sizeDelta.y -= lower;
    rect.anchoredPosition.y -= lower * rect.pivot.y;
  } else {
    // A fixed size at its anchor: the whole rectangle moves down.
    rect.anchoredPosition.y -= lower;
  }
  applied_ = inset;
}

}  // namespace rubble::game
