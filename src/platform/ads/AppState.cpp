/*
 * Names an app state; any value but Foreground reads as Background.
 */
#include "platform/ads/AppState.h"

namespace rubble::ads {

const char* AppStateName(AppState state) { return state == AppState::Foreground ? "Foreground" : "Background"; }

}  // namespace rubble::ads
