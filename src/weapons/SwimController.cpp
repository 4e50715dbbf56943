/*
 * Registers SwimController as a component type without fields or operations.
 */
#include "weapons/SwimController.h"

namespace rubble::game {

RUBBLE_REGISTER(SwimController, type) {}

}  // namespace rubble::game
