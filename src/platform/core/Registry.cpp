/*
 * Keeps component type descriptions reachable by name and by C++ type, and looks up fields and
 * operations within one description. Insert fills both indexes together, and the Find overloads
 * return nullptr on a miss. TypeOf always yields a description, making a bare one when the type
 * was not registered.
 */
#include "platform/core/Registry.h"

#include <cstdio>
#include <cstdlib>

#include "platform/core/Transform.h"

namespace rubble {

const FieldInfo* TypeInfo::FindField(std::string_view name) const {
  for (const FieldInfo& field : fields_)
    if (field.name == name) return &field;
  return nullptr;
}

const OperationInfo* TypeInfo::FindOperation(std::string_view name) const {
  for (const OperationInfo& operation : operations_)
    if (operation.name == name) return &operation;
  return nullptr;
}

ComponentRegistry& ComponentRegistry::Global() {
  // Built on first use, so registrations run by static initialisers find it ready whatever their
  // order.
  static ComponentRegistry registry;
  return registry;
}

void ComponentRegistry::Insert(std::unique_ptr<TypeInfo> info) {
  if (byName_.contains(info->Name())) {
    // Two classes under one name would make content ambiguous; this is a programming error.
    std::fprintf(stderr, "component type \"%s\" is registered twice\n", info->Name().c_str());
    std::abort();
  }
  // A plain pointer into the object that byName_ owns; moving the unique_ptr below does not move
  // the object.
  byType_[info->CppType()] = info.get();
  std::string name = info->Name();
  byName_.emplace(std::move(name), std::move(info));
}

const TypeInfo* ComponentRegistry::Find(std::string_view name) const {
  const auto found = byName_.find(name);
  return found == byName_.end() ? nullptr : found->second.get();
}

const TypeInfo* ComponentRegistry::Find(std::type_index type) const {
  const auto found = byType_.find(type);
  return found == byType_.end() ? nullptr : found->second;
}

std::vector<const TypeInfo*> ComponentRegistry::All() const {
  std::vector<const TypeInfo*> all;
  for (const auto& [name, info] : byName_) all.push_back(info.get());
  return all;
}

const TypeInfo& ComponentRegistry::TypeOf(const Component& component) {
  const std::type_index type(typeid(component));
  if (const TypeInfo* info = Find(type)) return *info;
  // A first miss leaves an empty slot to fill; later calls return the same description.
  auto& bare = unregistered_[type];
  if (!bare) {
    bare = std::make_unique<TypeInfo>();
    bare->name_ = type == typeid(Transform) ? "Transform" : type.name();
    bare->cppType_ = type;
    // IsInstance calls this pointer without a null test, so it must be set.
    bare->isInstance_ = [](const Component&) { return false; };
  }
  return *bare;
}

}  // namespace rubble
