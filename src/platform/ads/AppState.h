#pragma once

namespace rubble::ads {

/// Whether the app is in front of the user.
enum class AppState { Background, Foreground };

/// "Background" or "Foreground".
const char* AppStateName(AppState state);

}  // namespace rubble::ads
