#pragma once

#include <map>
#include <set>
#include <memory>
#include <string>
#include <string_view>

#include "platform/assets/Material.h"
#include "platform/core/ContentName.h"

namespace rubble {

class ContentLibrary;
class DebugLog;

struct MaterialKind {
  static constexpr const char* kWhat = "a material";
  static constexpr const char* kField = "material";
};

/// A material of the content by name; an empty one names none.
using MaterialRef = ContentName<MaterialKind>;

/// The materials of the content, read on first use and kept. A material that is missing or
/// has an error is logged once and drawn with a loud magenta stand-in, so the fault is seen.
class MaterialLibrary {
public:
  MaterialLibrary(const ContentLibrary& content, DebugLog& log);

  /// The material `name`; never null.
  const Material& Get(std::string_view name);
  const Material& Get(const MaterialRef& ref) { return Get(ref.Name()); }

  /// Reads a material document; throws ContentError naming the file and the key.
  static Material Parse(const nlohmann::json& document, const std::string& name, const std::string& file);

private:
  const ContentLibrary& content_;
  DebugLog& log_;
  std::map<std::string, std::unique_ptr<Material>, std::less<>> loaded_;
  std::set<std::string, std::less<>> failed_;
  Material missing_;
};

}  // namespace rubble
