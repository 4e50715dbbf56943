/*
 * Gives the game's version text as a fixed string.
 */
#include "GameInfo.h"

namespace rubble::game {

const char* Version() { return "0.1.0"; }

}  // namespace rubble::game
