#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "towngen/RecipeError.h"
#include "towngen/RecipeTypes.h"

namespace rubble::towngen {

/// Reads one JSON object of a recipe and refuses keys it does not know, values of the wrong
/// type and values out of range. Every message names the file and the full key
/// (`blocks[2].lots.width`), so a mistake is found without reading the tool.
class RecipeReader {
public:
  /// A reader of `object`, found at `path` (empty for the document) of the file `file`.
  RecipeReader(const nlohmann::json& object, std::string path, std::string file,
               std::initializer_list<std::string_view> known);

  /// The full key of `key` below this object.
  std::string KeyPath(std::string_view key) const;
  /// Refuses the recipe at `key` (a full key, as KeyPath gives) for `problem`.
  [[noreturn]] void Fail(const std::string& key, const std::string& problem) const;
  /// Where this object stands in the file ("blocks[2]"; empty for the document).
  const std::string& Path() const { return path_; }
  /// The file being read, as messages name it.
  const std::string& File() const { return file_; }

  bool Has(std::string_view key) const { return Find(key) != nullptr; }
  const nlohmann::json* Find(std::string_view key) const;

  /// A reader of the object at `key`, which must be there.
  RecipeReader Object(std::string_view key, std::initializer_list<std::string_view> known) const;
  /// Readers of the objects of the list at `key` (absent: none), named `key[i]`.
  std::vector<RecipeReader> Objects(std::string_view key, std::initializer_list<std::string_view> known) const;

  double Number(std::string_view key, double fallback, double min, double max) const;
  double RequiredNumber(std::string_view key, double min, double max) const;
  int Integer(std::string_view key, int fallback, int min, int max) const;
  int RequiredInteger(std::string_view key, int min, int max) const;
  std::uint64_t Seed(std::string_view key) const;
  bool Bool(std::string_view key, bool fallback) const;
  std::string String(std::string_view key, std::string fallback) const;
  std::string RequiredString(std::string_view key) const;
  /// The index of the key's string among `names` (`fallback` when absent).
  std::size_t Choice(std::string_view key, std::size_t fallback, std::initializer_list<std::string_view> names,
                     std::string_view what) const;

  /// A number or a [low, high] pair, both within min to max.
  Range NumberRange(std::string_view key, Range fallback, double min, double max) const;
  Range RequiredRange(std::string_view key, double min, double max) const;
  /// A whole number or a [low, high] pair of them.
  IntRange IntegerRange(std::string_view key, IntRange fallback, int min, int max) const;
  IntRange RequiredIntegerRange(std::string_view key, int min, int max) const;

  /// A colour "#rrggbb".
  glm::vec3 Colour(std::string_view key, glm::vec3 fallback) const;
  glm::vec3 RequiredColour(std::string_view key) const;
  /// A colour or a list of colours to choose from (at least one).
  std::vector<glm::vec3> Colours(std::string_view key) const;

  /// An [x, z] point on the ground with each within min to max.
  glm::vec2 Point(std::string_view key, double min, double max) const;
  /// A pair of numbers, each within min to max; `what` names them in the message ("[width, height]").
  glm::vec2 Pair(std::string_view key, glm::vec2 fallback, double min, double max, std::string_view what) const;
  /// An [x, y, z] triple.
  glm::vec3 Vector(std::string_view key, glm::vec3 fallback, double min, double max) const;
  /// {"min": [x, z], "max": [x, z]} with min below max.
  Rect Rectangle(std::string_view key) const;
  /// {"name": weight, ...}, or one name for a weight of 1; weights above 0.
  WeightedNames Weighted(std::string_view key) const;
  /// A list of strings (absent: `fallback`).
  std::vector<std::string> Strings(std::string_view key, std::vector<std::string> fallback) const;

private:
  const nlohmann::json& Required(std::string_view key) const;
  double CheckNumber(const nlohmann::json& value, const std::string& key, double min, double max) const;
  int CheckInteger(const nlohmann::json& value, const std::string& key, int min, int max) const;
  glm::vec3 CheckColour(const nlohmann::json& value, const std::string& key) const;

  const nlohmann::json& object_;
  std::string path_;
  std::string file_;
};

/// A number as messages write it: as short as it can be ("2.5", "30000").
std::string NumberText(double value);

}  // namespace rubble::towngen

namespace rubble::towngen {

/// Reads and parses a recipe file; an unreadable file or bad JSON (with its line and column) is
/// refused naming the file as `label`.
nlohmann::json ReadRecipeFile(const std::filesystem::path& path, const std::string& label);

/// Checks a recipe document's "format" and "version".
void CheckRecipeFormat(const RecipeReader& reader, std::string_view format, int version);

}  // namespace rubble::towngen
