/*
 * Registers the building behaviour; for this type RegisterFields also adds building4.
 */
#include "destruction/OnTriggerEnablePieces.h"

namespace rubble::game {

RUBBLE_REGISTER(OnTriggerEnablePieces, type) { RegisterFields(type); }

}  // namespace rubble::game
