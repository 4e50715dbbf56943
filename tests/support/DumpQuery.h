#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace rubble::test {

/// Reading a runner's "dump" answer (its "dump" value): objects by path, their components and
/// fields. A lookup that finds nothing fails the running test and gives null.

/// The first object at `path` in the dump.
const nlohmann::json& Find(const nlohmann::json& dump, const std::string& path);
/// Whether the object at `path` is active in the hierarchy.
bool Shown(const nlohmann::json& dump, const std::string& path);
/// The component `type` of the object at `path` (its "enabled" and "fields").
const nlohmann::json& ComponentOf(const nlohmann::json& dump, const std::string& path, const std::string& type);
/// One field of that component.
nlohmann::json FieldOf(const nlohmann::json& dump, const std::string& path, const std::string& type,
                       const std::string& field);
/// The world position of the object at `path` ([x, y, z]).
nlohmann::json PositionOf(const nlohmann::json& dump, const std::string& path);
/// How many objects lie at `path`; clones are made at the scene's root under their template's name.
int CountAt(const nlohmann::json& dump, const std::string& path);

}  // namespace rubble::test
