/*
 * Finds components by registered type name and runs operations through RunGuarded, whose result
 * goes straight back to the caller.
 */
#include "platform/core/Operations.h"

#include "platform/core/CallbackBoundary.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"

namespace rubble {

Component* FindComponentByType(const SceneObject& object, std::string_view typeName) {
  const TypeInfo* type = ComponentRegistry::Global().Find(typeName);
  // An unregistered type name gives the same nullptr as an object without a match.
  if (!type) return nullptr;
  for (const auto& component : object.Components())
    if (type->IsInstance(*component)) return component.get();
  return nullptr;
}

bool InvokeOperation(Component& target, const OperationInfo& operation, const OpArg& arg) {
  return RunGuarded(target, operation.name, [&] { operation.invoke(target, arg); });
}

}  // namespace rubble
