/*
 * Resolves the target and operation afresh on each call, so a target destroyed since loading is
 * noticed.
 */
#include "platform/core/OperationBinding.h"

#include "platform/core/DebugLog.h"
#include "platform/core/Operations.h"
#include "platform/core/Registry.h"

namespace rubble {

void OperationBinding::Invoke(DebugLog& log, const OpArg& value) const {
  Component* receiver = target.Get();
  if (!receiver) {
    log.Error("Binding " + component + "." + operation + ": its target is empty or was destroyed");
    return;
  }
  // The lookup uses the receiver's actual type; the stored `component` name only feeds the
  // messages here.
  const OperationInfo* info = receiver->Type().FindOperation(operation);
  if (!info) {
    log.Error("Binding " + component + "." + operation + ": no such operation");
    return;
  }
  InvokeOperation(*receiver, *info, value);
}

}  // namespace rubble
