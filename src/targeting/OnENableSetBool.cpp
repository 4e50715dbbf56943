/*
 * Writes straight into the referenced behaviour on every activation; nothing here sets the flag
 * back.
 */
#include "targeting/OnENableSetBool.h"

#include "targeting/MousePosition.h"

namespace rubble::game {

RUBBLE_REGISTER(OnENableSetBool, type) { type.Field("mousePosition", &OnENableSetBool::mousePosition); }

void OnENableSetBool::OnEnable() { mousePosition->canThrowBombs = false; }

}  // namespace rubble::game
