#pragma once

#include <string_view>

/// The keys of the stored settings, every one the game reads or writes. Each holds a 32-bit
/// integer and a key never written reads 0.
namespace rubble::game::prefs {

/// 1 once the player accepted the privacy policy; any other value shows the consent screen.
inline constexpr std::string_view kAccepted = "Accepted";
/// 1 when the age given on the consent screen is 17 or more, else 0.
inline constexpr std::string_view kGdpr = "GDPR";
/// The map last chosen on the map-selection screen; it decides the day or night environment.
inline constexpr std::string_view kMyLevel = "MyLevel";
/// 1 asks the next start of the gameplay scene to skip the main menu, once.
inline constexpr std::string_view kDirectPlay = "DirectPlay";
/// Non-zero while the player has the sound turned off.
inline constexpr std::string_view kSoundOff = "SoundOff";
/// The outcome of the level just played: 1 won, 0 lost.
inline constexpr std::string_view kLevelStatus = "levelStatus";
/// What grades a won level into stars.
inline constexpr std::string_view kRemainingAgents = "RemainingAgents";
/// The level counter, running 1 to 20.
inline constexpr std::string_view kLevel = "level";
/// The player's coin total.
inline constexpr std::string_view kCoins = "Coins";
/// The coins earned in the level just played.
inline constexpr std::string_view kLevelCoins = "levelCoins";
/// How many pieces a structure breaks into, chosen on the pause screen: 0 medium (so that a
/// player who never chose gets medium), 1 low, 2 high; any other value counts as medium.
/// Read and written through DebrisLevel.h.
inline constexpr std::string_view kDebris = "Debris";

}  // namespace rubble::game::prefs
