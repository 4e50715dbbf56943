#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rubble {

class ContentLibrary;

/// The scenes of the build in order: index 0 the consent scene, 1 "Gameplay", then "Quit"
/// and any other scene. Read from the content's build.json.
class BuildList {
public:
  BuildList() = default;
  explicit BuildList(std::vector<std::string> scenes) : scenes_(std::move(scenes)) {}
  /// Reads build.json; throws ContentError.
  static BuildList Load(const ContentLibrary& content);

  const std::vector<std::string>& Scenes() const { return scenes_; }
  std::optional<int> IndexOf(std::string_view name) const;
  /// The scene at `index`, or nullopt when out of range.
  std::optional<std::string> NameAt(int index) const;
  /// A scene given by name or by its index written in digits.
  std::optional<std::string> Resolve(std::string_view nameOrIndex) const;

private:
  std::vector<std::string> scenes_;
};

}  // namespace rubble
