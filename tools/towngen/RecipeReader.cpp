/*
 * Turns the JSON objects of a recipe into checked values. ReadRecipeFile parses the text, a reader
 * is put over the document, and Object and Objects give readers for what is nested, each with a
 * longer path. A lookup goes through Find or Required and then a type or range check; a bad value
 * ends in Fail, which throws. Readers hold a reference into the parsed document, not a copy, so
 * the document must outlive them.
 */
#include "towngen/RecipeReader.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

#include "platform/core/JsonText.h"
#include "platform/core/UnknownKey.h"

namespace rubble::towngen {
namespace {

using nlohmann::json;

std::string JoinNames(std::initializer_list<std::string_view> names) {
  std::string joined;
  for (const std::string_view name : names) {
    if (!joined.empty()) joined += ", ";
    joined += name;
  }
  return joined;
}

// Takes both letter cases, so 'c' and 'C' give 12; -1 marks a character that is no hex digit and
// must be tested for before the value is used.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// A stream's default of six significant digits cuts the tail: 0.1234567 becomes "0.123457" and
// 1000000 becomes "1e+06". The text is for messages, not for reading back.
std::string NumberText(double value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

// Refuses an unknown key before any value is read, so a misspelt optional key cannot pass silently
// as its fallback. `known` must therefore list the optional keys too.
RecipeReader::RecipeReader(const json& object, std::string path, std::string file,
                           std::initializer_list<std::string_view> known)
    : object_(object), path_(std::move(path)), file_(std::move(file)) {
  if (!object_.is_object()) Fail(path_.empty() ? "recipe" : path_, "must be a JSON object");
  if (const std::string* key = UnknownKey(object_, known))
    Fail(KeyPath(*key), "unknown key (expected one of: " + JoinNames(known) + ")");
}

// Below "blocks[2]" the key "lots" gives "blocks[2].lots"; at the document there is no leading
// dot.
std::string RecipeReader::KeyPath(std::string_view key) const {
  return path_.empty() ? std::string(key) : path_ + "." + std::string(key);
}

// Callers rely on this throwing: they use the value right after their check, with no else branch.
void RecipeReader::Fail(const std::string& key, const std::string& problem) const {
  throw RecipeError(file_ + ": " + key + ": " + problem);
}

// A key that holds a JSON null still gives a pointer, so it does not count as absent and the type
// checks refuse it.
const json* RecipeReader::Find(std::string_view key) const {
  const auto found = object_.find(key);
  return found == object_.end() ? nullptr : &*found;
}

const json& RecipeReader::Required(std::string_view key) const {
  const json* value = Find(key);
  if (!value) Fail(KeyPath(key), "missing");
  return *value;
}

RecipeReader RecipeReader::Object(std::string_view key, std::initializer_list<std::string_view> known) const {
  return RecipeReader(Required(key), KeyPath(key), file_, known);
}

std::vector<RecipeReader> RecipeReader::Objects(std::string_view key,
                                                std::initializer_list<std::string_view> known) const {
  std::vector<RecipeReader> readers;
  const json* list = Find(key);
  if (!list) return readers;
  if (!list->is_array()) Fail(KeyPath(key), "must be a list");
  for (std::size_t i = 0; i < list->size(); ++i)
    readers.emplace_back((*list)[i], KeyPath(key) + "[" + std::to_string(i) + "]", file_, known);
  return readers;
}

double RecipeReader::CheckNumber(const json& value, const std::string& key, double min, double max) const {
  if (!value.is_number()) Fail(key, "must be a number");
  const double number = value.get<double>();
  // Both ends are allowed. The test is negated so that a NaN, which compares false with any limit,
  // is refused too.
  if (!(number >= min && number <= max))
    Fail(key, NumberText(number) + " is out of range (" + NumberText(min) + " to " + NumberText(max) + ")");
  return number;
}

int RecipeReader::CheckInteger(const json& value, const std::string& key, int min, int max) const {
  // A number written 3.0 is stored as floating point and is refused here, though its value is
  // whole.
  if (!value.is_number_integer()) Fail(key, "must be a whole number");
  // Read whole: an unsigned number past the signed range must not wrap into the range.
  const auto number = JsonInt64(value);
  // An empty result means the number has no signed 64-bit form. The message takes the JSON text,
  // so such a number is not shown wrapped.
  if (!number || *number < min || *number > max)
    Fail(key, value.dump() + " is out of range (" + std::to_string(min) + " to " + std::to_string(max) + ")");
  return static_cast<int>(*number);
}

// The fallback is returned as it is, without a range check, so it may lie outside min to max.
double RecipeReader::Number(std::string_view key, double fallback, double min, double max) const {
  const json* value = Find(key);
  return value ? CheckNumber(*value, KeyPath(key), min, max) : fallback;
}

double RecipeReader::RequiredNumber(std::string_view key, double min, double max) const {
  return CheckNumber(Required(key), KeyPath(key), min, max);
}

int RecipeReader::Integer(std::string_view key, int fallback, int min, int max) const {
  const json* value = Find(key);
  return value ? CheckInteger(*value, KeyPath(key), min, max) : fallback;
}

int RecipeReader::RequiredInteger(std::string_view key, int min, int max) const {
  return CheckInteger(Required(key), KeyPath(key), min, max);
}

std::uint64_t RecipeReader::Seed(std::string_view key) const {
  const json& value = Required(key);
  // Values stored as unsigned use the full 64 bits, so this does not go through CheckInteger,
  // which stops at an int's range. The second half lets in a value stored as signed if it is not
  // negative; -1 and 2.0 are refused.
  if (!value.is_number_unsigned() && !(value.is_number_integer() && value.get<long long>() >= 0))
    Fail(KeyPath(key), "must be a whole number from 0 up");
  return value.get<std::uint64_t>();
}

bool RecipeReader::Bool(std::string_view key, bool fallback) const {
  const json* value = Find(key);
  if (!value) return fallback;
  if (!value->is_boolean()) Fail(KeyPath(key), "must be true or false");
  return value->get<bool>();
}

std::string RecipeReader::String(std::string_view key, std::string fallback) const {
  const json* value = Find(key);
  if (!value) return fallback;
  if (!value->is_string() || value->get_ref<const std::string&>().empty())
    Fail(KeyPath(key), "must be a string that is not empty");
  return value->get<std::string>();
}

std::string RecipeReader::RequiredString(std::string_view key) const {
  // Called for its throw alone; once the key is known to be there, the empty fallback below is not
  // used.
  Required(key);
  return String(key, "");
}

std::size_t RecipeReader::Choice(std::string_view key, std::size_t fallback,
                                 std::initializer_list<std::string_view> names, std::string_view what) const {
  const json* value = Find(key);
  if (!value) return fallback;
  if (!value->is_string()) Fail(KeyPath(key), "must be a string (one of: " + JoinNames(names) + ")");
  const std::string& text = value->get_ref<const std::string&>();
  // The match is exact, case included, and the result is a position, so the order of `names` must
  // agree with what the caller maps the index to.
  const auto found = std::find(names.begin(), names.end(), text);
  if (found == names.end())
    Fail(KeyPath(key), "unknown " + std::string(what) + " \"" + text + "\" (expected one of: " + JoinNames(names) + ")");
  return static_cast<std::size_t>(found - names.begin());
}

// A single number 5 gives {5, 5} and [2, 4] gives {2, 4}. The limits are tested in double before
// narrowing to float, the order of the two ends after it.
Range RecipeReader::NumberRange(std::string_view key, Range fallback, double min, double max) const {
  const json* value = Find(key);
  if (!value) return fallback;
  const std::string path = KeyPath(key);
  if (value->is_number()) {
    const auto number = static_cast<float>(CheckNumber(*value, path, min, max));
    return {number, number};
  }
  if (!value->is_array() || value->size() != 2) Fail(path, "must be a number or a [low, high] pair");
  const auto low = static_cast<float>(CheckNumber((*value)[0], path + "[0]", min, max));
  const auto high = static_cast<float>(CheckNumber((*value)[1], path + "[1]", min, max));
  if (high < low) Fail(path, "the high end " + NumberText(high) + " is below the low end " + NumberText(low));
  return {low, high};
}

Range RecipeReader::RequiredRange(std::string_view key, double min, double max) const {
  Required(key);
  return NumberRange(key, {}, min, max);
}

IntRange RecipeReader::IntegerRange(std::string_view key, IntRange fallback, int min, int max) const {
  const json* value = Find(key);
  if (!value) return fallback;
  const std::string path = KeyPath(key);
  if (value->is_number()) {
    const int number = CheckInteger(*value, path, min, max);
    return {number, number};
  }
  if (!value->is_array() || value->size() != 2) Fail(path, "must be a whole number or a [low, high] pair");
  const int low = CheckInteger((*value)[0], path + "[0]", min, max);
  const int high = CheckInteger((*value)[1], path + "[1]", min, max);
  if (high < low) Fail(path, "the high end " + std::to_string(high) + " is below the low end " + std::to_string(low));
  return {low, high};
}

IntRange RecipeReader::RequiredIntegerRange(std::string_view key, int min, int max) const {
  Required(key);
  return IntegerRange(key, {}, min, max);
}

glm::vec3 RecipeReader::CheckColour(const json& value, const std::string& key) const {
  // Throws through Fail, so the lines after a call run only for a value that passed: the string is
  // read once its type is known and indexed once its length is.
  const auto bad = [&] { Fail(key, "must be a colour \"#rrggbb\""); };
  if (!value.is_string()) bad();
  const std::string& text = value.get_ref<const std::string&>();
  if (text.size() != 7 || text[0] != '#') bad();
  glm::vec3 colour{0};
  // Channel 1 reads characters 3 and 4. "#ff8000" gives 255, 128 and 0, so about (1, 0.502, 0).
  for (int channel = 0; channel < 3; ++channel) {
    const int high = HexDigit(text[static_cast<std::size_t>(1 + 2 * channel)]);
    const int low = HexDigit(text[static_cast<std::size_t>(2 + 2 * channel)]);
    if (high < 0 || low < 0) bad();
    colour[channel] = static_cast<float>(high * 16 + low) / 255.0f;
  }
  return colour;
}

glm::vec3 RecipeReader::Colour(std::string_view key, glm::vec3 fallback) const {
  const json* value = Find(key);
  return value ? CheckColour(*value, KeyPath(key)) : fallback;
}

glm::vec3 RecipeReader::RequiredColour(std::string_view key) const { return CheckColour(Required(key), KeyPath(key)); }

std::vector<glm::vec3> RecipeReader::Colours(std::string_view key) const {
  const json& value = Required(key);
  const std::string path = KeyPath(key);
  if (value.is_string()) return {CheckColour(value, path)};
  if (!value.is_array() || value.empty()) Fail(path, "must be a colour or a list of colours");
  std::vector<glm::vec3> colours;
  for (std::size_t i = 0; i < value.size(); ++i)
    colours.push_back(CheckColour(value[i], path + "[" + std::to_string(i) + "]"));
  return colours;
}

glm::vec2 RecipeReader::Point(std::string_view key, double min, double max) const {
  Required(key);
  return Pair(key, {}, min, max, "[x, z]");
}

glm::vec2 RecipeReader::Pair(std::string_view key, glm::vec2 fallback, double min, double max,
                             std::string_view what) const {
  const json* value = Find(key);
  if (!value) return fallback;
  const std::string path = KeyPath(key);
  if (!value->is_array() || value->size() != 2) Fail(path, "must be a pair " + std::string(what));
  return {static_cast<float>(CheckNumber((*value)[0], path + "[0]", min, max)),
          static_cast<float>(CheckNumber((*value)[1], path + "[1]", min, max))};
}

glm::vec3 RecipeReader::Vector(std::string_view key, glm::vec3 fallback, double min, double max) const {
  const json* value = Find(key);
  if (!value) return fallback;
  const std::string path = KeyPath(key);
  if (!value->is_array() || value->size() != 3) Fail(path, "must be an [x, y, z] triple");
  glm::vec3 vector{0};
  for (int i = 0; i < 3; ++i)
    vector[i] = static_cast<float>(
        CheckNumber((*value)[static_cast<std::size_t>(i)], path + "[" + std::to_string(i) + "]", min, max));
  return vector;
}

Rect RecipeReader::Rectangle(std::string_view key) const {
  const RecipeReader rect = Object(key, {"min", "max"});
  Rect result{rect.Point("min", -10000, 10000), rect.Point("max", -10000, 10000)};
  // Strictly beyond, so a rectangle without width or depth is refused: [0, 0] to [10, 0] fails on
  // z, which the vec2 holds in y.
  if (!(result.max.x > result.min.x && result.max.y > result.min.y))
    Fail(KeyPath(key), "max must be beyond min in both x and z");
  return result;
}

WeightedNames RecipeReader::Weighted(std::string_view key) const {
  const json& value = Required(key);
  const std::string path = KeyPath(key);
  // An empty string falls through to the next test and is refused there, not being an object.
  if (value.is_string() && !value.get_ref<const std::string&>().empty()) return {{value.get<std::string>(), 1.0f}};
  if (!value.is_object() || value.empty()) Fail(path, "must be a name or an object of names and weights");
  WeightedNames names;
  // nlohmann's json keeps object keys sorted, so the names come out in alphabetical order, not in
  // the order of the file.
  for (auto item = value.begin(); item != value.end(); ++item)
    names.emplace_back(item.key(), static_cast<float>(CheckNumber(item.value(), path + "." + item.key(), 0.001, 1e6)));
  return names;
}

std::vector<std::string> RecipeReader::Strings(std::string_view key, std::vector<std::string> fallback) const {
  const json* value = Find(key);
  if (!value) return fallback;
  const std::string path = KeyPath(key);
  // Only an absent key means the fallback; an empty list is an error. Strings inside the list may
  // be empty, unlike the one String reads.
  if (!value->is_array() || value->empty()) Fail(path, "must be a list of strings");
  std::vector<std::string> strings;
  for (std::size_t i = 0; i < value->size(); ++i) {
    const json& item = (*value)[i];
    if (!item.is_string()) Fail(path + "[" + std::to_string(i) + "]", "must be a string");
    strings.push_back(item.get<std::string>());
  }
  return strings;
}

}  // namespace rubble::towngen

#include <fstream>


namespace rubble::towngen {

nlohmann::json ReadRecipeFile(const std::filesystem::path& path, const std::string& label) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw RecipeError(label + ": cannot be read (missing?)");
  std::stringstream buffer;
  buffer << file.rdbuf();
  const std::string text = buffer.str();
  try {
    return ParseJsonText(text);
  } catch (const JsonTextError& error) {
    // Rethrown as RecipeError, so that bad JSON and a bad value reach the caller as the same type.
    throw RecipeError(label + ": " + error.what());
  }
}

void CheckRecipeFormat(const RecipeReader& reader, std::string_view format, int version) {
  // The format is settled before the version, so a document of another kind is told about that
  // first. Both keys must be in the reader's known list, or its constructor has already refused
  // them.
  const nlohmann::json* given = reader.Find("format");
  if (!given || !given->is_string() || given->get<std::string>() != format)
    reader.Fail("format", "must be \"" + std::string(format) + "\"");
  const nlohmann::json* number = reader.Find("version");
  if (!number) reader.Fail("version", "missing");
  // The version must match exactly; a number that JsonInt64 cannot give is refused along with an
  // older or newer one.
  if (const auto whole = JsonInt64(*number); !whole || *whole != version)
    reader.Fail("version", number->dump() + " is not readable by this build (it reads " + std::to_string(version) + ")");
}

}  // namespace rubble::towngen
