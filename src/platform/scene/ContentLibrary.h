#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/core/ContentName.h"

namespace rubble {

/// Where the game's content lives and how its JSON files are read. Scenes are
/// `scenes/<name>.json`, templates `templates/<name>.json`, the build list `build.json`.
class ContentLibrary {
public:
  explicit ContentLibrary(std::filesystem::path root) : root_(std::move(root)) {}

  const std::filesystem::path& Root() const { return root_; }
  std::filesystem::path ScenePath(std::string_view name) const;
  std::filesystem::path TemplatePath(std::string_view name) const;
  std::filesystem::path BuildListPath() const { return root_ / "build.json"; }

  /// The path as messages show it: relative to the content root.
  std::string Describe(const std::filesystem::path& path) const;
  /// Reads and parses a JSON file; throws ContentError naming the file (and the line and
  /// column of a syntax error).
  nlohmann::json ReadJson(const std::filesystem::path& path) const;
  /// Checks the "format" and "version" of a content document.
  void CheckFormat(const nlohmann::json& document, std::string_view format, const std::filesystem::path& path) const;
  /// Reads a content document and checks that it is a `format` file of this version.
  nlohmann::json ReadDocument(const std::filesystem::path& path, std::string_view format) const;

  /// The version of the scene and template formats this build reads.
  static constexpr int kFormatVersion = 1;

private:
  std::filesystem::path root_;
};


}  // namespace rubble
