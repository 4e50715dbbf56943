#pragma once

namespace rubble::ads {

/// Where a banner sits on the screen.
enum class AdPosition { Top, Bottom };

/// The orientation an app-open ad is made for.
enum class ScreenOrientation { Portrait, Landscape };

}  // namespace rubble::ads
