#pragma once

namespace rubble::game {

/// The game's title, shown in the window's caption and the runner's banner.
inline constexpr const char* kTitle = "Rubble";

/// Registers nothing by itself: it anchors the game library so the game's folders can grow
/// around it. Returns the game's version text.
const char* Version();

}  // namespace rubble::game
