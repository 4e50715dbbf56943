#include "platform/core/CallbackBoundary.h"

#include <string>

#include "platform/core/DebugLog.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

namespace rubble {
namespace {

// The registered field that holds the reference at `address`, with its list index if any.
std::string FieldHolding(const Component& component, const void* address) {
  for (const FieldInfo& field : component.Type().Fields())
    if (auto suffix = field.codec->Locate(field.In(component), address)) return field.name + *suffix;
  return {};
}

}  // namespace

void ReportCallbackFailure(const Component& component, std::string_view callback, std::exception_ptr failure) noexcept {
  try {
    const std::string where =
        component.Type().Name() + "." + std::string(callback) + " on \"" + component.Owner().Path() + "\"";
    std::string line;
    try {
      std::rethrow_exception(failure);
    } catch (const MissingReferenceError& error) {
      const std::string field = FieldHolding(component, error.Reference());
      line = "MissingReferenceError in " + where + (field.empty() ? "" : ", field " + field) + ": " + error.what();
    } catch (const std::exception& error) {
      line = "Exception in " + where + ": " + error.what();
    } catch (...) {
      line = "Exception in " + where + ": unknown failure";
    }
    component.Owner().GetWorld().Log().Error(line);
  } catch (...) {
    // Reporting must never take the game down (for example when out of memory).
  }
}

}  // namespace rubble
