#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/ContentName.h"

namespace rubble {

/// Where the game's content lives and how its JSON files are read. Content comes from an
/// ordered list of folders: the source content first, then the content the build generates
/// (towns, meshes, packs of pieces); a file is taken from the first folder that has it. Scenes
/// are `scenes/<name>.json`, templates `templates/<name>.json`, the build list `build.json`.
class ContentLibrary {
public:
  /// Content in `root`, and for what it lacks in `generatedRoot` (empty: none).
  explicit ContentLibrary(std::filesystem::path root, std::filesystem::path generatedRoot = {});

  /// The source content folder.
  const std::filesystem::path& Root() const { return roots_.front(); }
  /// The generated content folder, empty when there is none.
  const std::filesystem::path& GeneratedRoot() const { return generated_; }
  /// The folders in the order files are looked up.
  const std::vector<std::filesystem::path>& Roots() const { return roots_; }

  /// The file at `relative` ("meshes/tower.json") in the first folder that has it, or nullopt.
  /// Throws ContentError for a name that would lead out of the content folders.
  std::optional<std::filesystem::path> Find(std::string_view relative) const;
  /// The first of `relatives` in the first folder that has any of them (a sprite's picture
  /// before its recipe), or nullopt.
  std::optional<std::filesystem::path> Find(const std::vector<std::string>& relatives) const;
  /// The file as Find gives it, or where the source folder would have it, so that reading it
  /// reports it missing there.
  std::filesystem::path Locate(std::string_view relative) const;

  std::filesystem::path ScenePath(std::string_view name) const;
  std::filesystem::path TemplatePath(std::string_view name) const;
  std::filesystem::path BuildListPath() const { return Locate("build.json"); }

  /// The path as messages show it: relative to its content folder, followed by
  /// " (generated)" when that is the generated one.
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
  std::vector<std::filesystem::path> roots_;
  std::filesystem::path generated_;
};

}  // namespace rubble
