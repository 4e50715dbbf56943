#pragma once

#include <string_view>

#include "platform/core/OpArg.h"

namespace rubble {

class Component;
class SceneObject;
struct OperationInfo;

/// Finds the first component of `object`'s list whose type is `typeName` or derives from it.
Component* FindComponentByType(const SceneObject& object, std::string_view typeName);

/// Runs a registered operation of `target` inside the engine's callback boundary; false when
/// it failed (the failure is logged).
bool InvokeOperation(Component& target, const OperationInfo& operation, const OpArg& arg);

}  // namespace rubble
