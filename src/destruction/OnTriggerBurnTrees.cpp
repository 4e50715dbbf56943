/*
 * Registers the tree behaviour with the fields it inherits from BreakableStructure.
 */
#include "destruction/OnTriggerBurnTrees.h"

namespace rubble::game {

RUBBLE_REGISTER(OnTriggerBurnTrees, type) { RegisterFields(type); }

}  // namespace rubble::game
