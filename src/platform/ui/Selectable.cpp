/*
 * Registers the interactable flag and defines the pure virtual destructor derived classes still
 * call.
 */
#include "platform/ui/Selectable.h"

#include "platform/core/FieldTypes.h"

namespace rubble {

RUBBLE_REGISTER(Selectable, type) { type.Field("interactable", &Selectable::interactable); }

Selectable::~Selectable() = default;

}  // namespace rubble
