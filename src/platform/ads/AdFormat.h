#pragma once

namespace rubble::ads {

/// The kinds of ad the SDK serves.
enum class AdFormat { Banner, Interstitial, Rewarded, AppOpen };

/// "banner", "interstitial", "rewarded", "appOpen".
const char* AdFormatName(AdFormat format);

}  // namespace rubble::ads
