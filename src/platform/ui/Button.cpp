#include "platform/ui/Button.h"

#include "platform/core/FieldTypes.h"

namespace rubble {

RUBBLE_REGISTER(Button, type) { type.Inherit<Selectable>().Field("onClick", &Button::onClick); }

bool Button::Click() {
  if (!IsWorkable()) return false;
  // A bound operation may change the list (or destroy the button); the click runs what it had.
  const std::vector<OperationBinding> bindings = onClick;
  DebugLog& log = Log();
  for (const OperationBinding& binding : bindings) binding.Invoke(log);
  return true;
}

}  // namespace rubble
