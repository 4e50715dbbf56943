#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/OpArg.h"
#include "platform/core/Ref.h"

namespace rubble {

class DebugLog;
struct OperationInfo;

/// A registered operation bound in content: the target component, the operation's name and
/// its optional argument. Buttons and sliders hold lists of them.
struct OperationBinding {
  Ref<Component> target;
  std::string component;  // the target's registered type name
  std::string operation;
  OpArg arg;

  /// Runs the operation inside the engine's callback boundary. A target that is gone, or an
  /// operation that fails, is logged as an error on `log`; the caller goes on.
  void Invoke(DebugLog& log) const { Invoke(log, arg); }
  /// Runs it with `value` in place of the bound argument (a slider passes its new value).
  void Invoke(DebugLog& log, const OpArg& value) const;
};

}  // namespace rubble
