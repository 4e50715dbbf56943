/*
 * Reads the ordered scene names of the build from JSON and converts between a scene's name and its
 * place in that order, refusing the whole list when one entry is bad.
 */
#include "platform/scene/BuildList.h"

#include "platform/core/NumberText.h"
#include "platform/scene/ContentError.h"
#include "platform/scene/ContentLibrary.h"

namespace rubble {

BuildList BuildList::Load(const ContentLibrary& content) {
  const auto path = content.BuildListPath();
  const nlohmann::json document = content.ReadDocument(path, "rubble-build");
  const auto scenes = document.find("scenes");
  if (scenes == document.end() || !scenes->is_array() || scenes->empty())
    throw ContentError(content.Describe(path) + ": \"scenes\" must be a list of scene names");
  std::vector<std::string> names;
  for (const auto& scene : *scenes) {
    if (!scene.is_string() || !IsSafeContentName(scene.get<std::string>()))
      throw ContentError(content.Describe(path) + ": bad scene name " + scene.dump());
    names.push_back(scene.get<std::string>());
  }
  return BuildList(std::move(names));
}

std::optional<int> BuildList::IndexOf(std::string_view name) const {
  // The first match wins, so a name listed twice gives the lower of its two indices.
  for (std::size_t i = 0; i < scenes_.size(); ++i)
    if (scenes_[i] == name) return static_cast<int>(i);
  return std::nullopt;
}

std::optional<std::string> BuildList::NameAt(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= scenes_.size()) return std::nullopt;
  return scenes_[static_cast<std::size_t>(index)];
}

std::optional<std::string> BuildList::Resolve(std::string_view nameOrIndex) const {
  // A name is tried before an index: a scene called "2" is found by that name, and only without
  // one does "2" mean the third entry.
  if (IndexOf(nameOrIndex)) return std::string(nameOrIndex);
  if (auto index = ParseInt32(nameOrIndex)) return NameAt(*index);
  return std::nullopt;
}

}  // namespace rubble
