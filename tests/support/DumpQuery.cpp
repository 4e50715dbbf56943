/*
 * Answers questions about a parsed dump by walking its "objects" and comparing paths. The lookups
 * of components, fields and positions go through Find, so a missing object fails the test there
 * and then passes upward as a value, not an exception. Find and ComponentOf return references into
 * the caller's dump, which must outlive them.
 */
#include "support/DumpQuery.h"

#include <cmath>

#include <gtest/gtest.h>

namespace rubble::test {

using nlohmann::json;

namespace {
// Has static lifetime, so a failed lookup can still return a reference.
const json kNone;
}

const json& Find(const json& dump, const std::string& path) {
  if (dump.is_object())
    for (const json& object : dump["objects"])
      if (object["path"] == path) return object;
  ADD_FAILURE() << "the dump has no object \"" << path << "\"";
  return kNone;
}

bool Shown(const json& dump, const std::string& path) {
  const json& object = Find(dump, path);
  return object.is_object() && object["activeInHierarchy"].get<bool>();
}

const json& ComponentOf(const json& dump, const std::string& path, const std::string& type) {
  const json& object = Find(dump, path);
  if (object.is_object())
    for (const json& component : object["components"])
      if (component["type"] == type) return component;
  ADD_FAILURE() << "\"" << path << "\" has no " << type;
  return kNone;
}

json FieldOf(const json& dump, const std::string& path, const std::string& type, const std::string& field) {
  const json& component = ComponentOf(dump, path, type);
  return component.is_object() ? component["fields"][field] : json();
}

json PositionOf(const json& dump, const std::string& path) {
  const json& object = Find(dump, path);
  // Three NaNs keep the [x, y, z] shape for callers that index it, and no equality or tolerance
  // check holds for them.
  return object.is_object() ? object["position"] : json::array({NAN, NAN, NAN});
}

// Bypasses Find, because zero is a proper answer here and must not fail the test.
int CountAt(const json& dump, const std::string& path) {
  int count = 0;
  if (dump.is_object())
    for (const json& object : dump["objects"])
      if (object["path"] == path) ++count;
  return count;
}

}  // namespace rubble::test
