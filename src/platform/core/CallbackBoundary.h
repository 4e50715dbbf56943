#pragma once

#include <exception>
#include <string_view>

namespace rubble {

class Component;

/// Logs a failure that escaped `callback` of `component`: one error line naming the object,
/// the component type and, for a missing reference held in a registered field, the field.
void ReportCallbackFailure(const Component& component, std::string_view callback, std::exception_ptr failure) noexcept;

/// Runs `body` as the callback `callback` of `component`. Whatever escapes is caught here,
/// logged, and the rest of the callback is skipped. Returns false when it failed.
template <class Body>
bool RunGuarded(const Component& component, std::string_view callback, Body&& body) noexcept {
  try {
    body();
    return true;
  } catch (...) {
    ReportCallbackFailure(component, callback, std::current_exception());
    return false;
  }
}

}  // namespace rubble
