#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace rubble::test {

/// A registered field of `component`, private ones included, as a T.
template <class T>
T& RegisteredField(Component& component, std::string_view name) {
  const FieldInfo* field = component.Type().FindField(name);
  if (!field) throw std::invalid_argument("no field " + std::string(name));
  return *static_cast<T*>(field->In(component));
}

}  // namespace rubble::test
