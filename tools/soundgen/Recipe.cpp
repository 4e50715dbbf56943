/*
 * Turns the JSON text of a sound recipe into a Recipe whose values have been checked, or throws
 * RecipeError. LoadRecipe reads the file and hands its text to ParseRecipeText, which parses it
 * and passes the document to ParseRecipe. From there one reader function per nested object takes
 * the value, its key path and the label, so that errors deep in a layer still name their place.
 * Values out of range are refused, not clamped, and the first problem ends the read, so no
 * half-filled recipe is returned.
 */
#include "soundgen/Recipe.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <initializer_list>
#include <limits>
#include <sstream>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/core/JsonText.h"
#include "platform/core/UnknownKey.h"

namespace rubble::soundgen {
namespace {

using nlohmann::json;

// Above zero, so a ratio between two frequencies, as an exponential glide needs, is always
// defined.
constexpr double kMinFrequency = 1;
constexpr double kMaxFrequency = 20000;
constexpr double kMaxDuration = 60;
constexpr double kMaxGain = 16;
constexpr std::size_t kMaxLayers = 64;

// Streams give six significant digits without trailing zeros, so 0.9 prints as 0.9 where
// std::to_string would print 0.900000.
std::string FormatNumber(double value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

std::string JoinNames(std::initializer_list<std::string_view> names) {
  std::string joined;
  for (const std::string_view name : names) {
    if (!joined.empty()) joined += ", ";
    joined += name;
  }
  return joined;
}

// Reads one JSON object of a recipe, refusing keys it does not know. Every message names the
// file and the full key, so a mistake can be found without reading the parser.
class ObjectReader {
public:
  // Delegates to the unchecked constructor first, so the value is known to be an object before its
  // keys are looked at.
  ObjectReader(const json& object, std::string path, std::string_view label,
               std::initializer_list<std::string_view> known)
      : ObjectReader(object, std::move(path), label) {
    CheckKeys(known);
  }

  // A reader that has not checked its keys yet, for objects whose keys depend on one of them.
  ObjectReader(const json& object, std::string path, std::string_view label)
      : object_(object), path_(std::move(path)), label_(label) {
    // Only the root has an empty path, and it is reported as "recipe" because it has no key of its
    // own.
    if (!object_.is_object()) Fail(path_.empty() ? "recipe" : path_, "must be a JSON object");
  }

  void CheckKeys(std::initializer_list<std::string_view> known) const {
    if (const std::string* key = UnknownKey(object_, known))
      Fail(KeyPath(*key), "unknown key (expected one of: " + JoinNames(known) + ")");
  }

  // Marked noreturn because callers go on to use the value they just tested: RequiredNumber
  // dereferences its pointer right after the missing-key check.
  [[noreturn]] void Fail(const std::string& key, const std::string& problem) const {
    throw RecipeError(std::string(label_) + ": " + key + ": " + problem);
  }

  // Joins nested keys with a dot: path "layers[2].filter" and key "q" give "layers[2].filter.q",
  // while at the root the key stands alone.
  std::string KeyPath(std::string_view key) const {
    return path_.empty() ? std::string(key) : path_ + "." + std::string(key);
  }

  // Null means the key is absent. A key written with a JSON null is found, so it fails the type
  // check of whoever reads it and does not fall back to the default. The pointer refers into the
  // document and is good only while that lives.
  const json* Find(std::string_view key) const {
    const auto found = object_.find(key);
    return found == object_.end() ? nullptr : &*found;
  }

  bool Has(std::string_view key) const { return Find(key) != nullptr; }

  // The fallback is returned without a range check, so a caller can use a value outside the range
  // to mean "not given": a layer's length falls back to 0 though a written one must be at least
  // 0.001.
  double Number(std::string_view key, double fallback, double min, double max) const {
    const json* value = Find(key);
    return value ? CheckNumber(*value, KeyPath(key), min, max) : fallback;
  }

  double RequiredNumber(std::string_view key, double min, double max) const {
    const json* value = Find(key);
    if (!value) Fail(KeyPath(key), "missing");
    return CheckNumber(*value, KeyPath(key), min, max);
  }

  // Takes the full key path, not a bare key, so that it also serves list elements such as envelope
  // points, which have no key of their own.
  double CheckNumber(const json& value, const std::string& key, double min, double max) const {
    if (!value.is_number()) Fail(key, "must be a number");
    const double number = value.get<double>();
    // Both ends are allowed. Written as a negated "in range" so that a NaN, which fails every
    // ordered comparison, is refused too.
    if (!(number >= min && number <= max))
      Fail(key, FormatNumber(number) + " is out of range (" + FormatNumber(min) + " to " + FormatNumber(max) + ")");
    return number;
  }

  bool Bool(std::string_view key, bool fallback) const {
    const json* value = Find(key);
    if (!value) return fallback;
    if (!value->is_boolean()) Fail(KeyPath(key), "must be true or false");
    return value->get<bool>();
  }

  // The index of the key's string among `names`, or `fallback` when the key is absent.
  std::size_t Choice(std::string_view key, std::size_t fallback, std::initializer_list<std::string_view> names,
                     std::string_view what) const {
    const json* value = Find(key);
    if (!value) return fallback;
    if (!value->is_string()) Fail(KeyPath(key), "must be a string (one of: " + JoinNames(names) + ")");
    const std::string& text = value->get_ref<const std::string&>();
    const auto found = std::find(names.begin(), names.end(), text);
    if (found == names.end())
      Fail(KeyPath(key),
           "unknown " + std::string(what) + " \"" + text + "\" (expected one of: " + JoinNames(names) + ")");
    // Callers use this position as an index or compare it with fixed numbers, so the order of the
    // names they pass is part of their logic.
    return static_cast<std::size_t>(found - names.begin());
  }

private:
  // The object and the label are borrowed, so both must outlive the reader; the path is its own
  // copy because callers build it from temporaries.
  const json& object_;
  std::string path_;
  std::string_view label_;
};

// The fallback is turned into its position in the name list and the result back again, so the two
// names and both conversions must keep the same order.
Glide ReadGlide(const ObjectReader& reader, std::string_view key, Glide fallback) {
  const std::size_t choice =
      reader.Choice(key, fallback == Glide::Linear ? 0 : 1, {"linear", "exponential"}, "glide");
  return choice == 0 ? Glide::Linear : Glide::Exponential;
}

double ReadFrequency(const ObjectReader& reader, std::string_view key) {
  return reader.RequiredNumber(key, kMinFrequency, kMaxFrequency);
}

Source ReadSource(const json& value, const std::string& path, std::string_view label) {
  // The keys a source may have depend on its type, so the type is read before they are checked.
  const ObjectReader reader(value, path, label);
  // Checked by hand because Choice would quietly return its fallback, 0, and a source without a
  // type would become a sine.
  if (!reader.Has("type")) reader.Fail(reader.KeyPath("type"), "missing");
  // The branches below go by position in this list: 0 to 3 index kWaves, 4 is sweep, 5 fm, 6
  // white, 7 brown and 8 crackle. A new type belongs at the end, with its own branch, since the
  // final else takes any number not handled before it.
  const std::size_t type = reader.Choice(
      "type", 0, {"sine", "square", "saw", "triangle", "sweep", "fm", "white", "brown", "crackle"}, "source");
  constexpr std::array kWaves = {Waveform::Sine, Waveform::Square, Waveform::Saw, Waveform::Triangle};

  Source source;
  if (type < 4) {
    reader.CheckKeys({"type", "frequency"});
    source.type = SourceType::Wave;
    source.wave = kWaves[type];
    // Start and end get the same value, so a plain wave has no change of pitch between them.
    source.frequency = source.frequencyEnd = ReadFrequency(reader, "frequency");
  } else if (type == 4) {
    reader.CheckKeys({"type", "wave", "from", "to", "glide", "glideTime"});
    source.type = SourceType::Sweep;
    source.wave = kWaves[reader.Choice("wave", 0, {"sine", "square", "saw", "triangle"}, "wave")];
    source.frequency = ReadFrequency(reader, "from");
    source.frequencyEnd = ReadFrequency(reader, "to");
    source.glide = ReadGlide(reader, "glide", Glide::Exponential);
    source.glideTime = reader.Number("glideTime", 0, 0, kMaxDuration);
  } else if (type == 5) {
    reader.CheckKeys(
        {"type", "carrier", "carrierEnd", "glide", "glideTime", "modulator", "ratio", "index", "indexEnd"});
    source.type = SourceType::Fm;
    source.frequency = ReadFrequency(reader, "carrier");
    // Without an end the carrier ends where it starts; indexEnd below follows index in the same
    // way.
    source.frequencyEnd = reader.Number("carrierEnd", source.frequency, kMinFrequency, kMaxFrequency);
    source.glide = ReadGlide(reader, "glide", Glide::Exponential);
    source.glideTime = reader.Number("glideTime", 0, 0, kMaxDuration);
    // The two are equal when both keys are present or both are absent, so one test catches either
    // mistake.
    if (reader.Has("modulator") == reader.Has("ratio"))
      reader.Fail(reader.KeyPath("modulator"), "give either \"modulator\" (Hz) or \"ratio\", not both or neither");
    // Exactly one of the two is present here. The other becomes 0, which no recipe can write,
    // since the least allowed values are 1 and 0.01; a 0 therefore marks the one that was not
    // given.
    source.modulator = reader.Number("modulator", 0, kMinFrequency, kMaxFrequency);
    source.ratio = reader.Number("ratio", 0, 0.01, 32);
    source.index = reader.RequiredNumber("index", 0, 100);
    source.indexEnd = reader.Number("indexEnd", source.index, 0, 100);
  } else if (type == 8) {
    reader.CheckKeys({"type", "density", "popLength"});
    source.type = SourceType::Crackle;
    source.density = reader.RequiredNumber("density", 0.1, 20000);
    source.popLength = reader.Number("popLength", 0.002, 0.0001, 0.1);
  } else {
    reader.CheckKeys({"type"});
    source.type = type == 6 ? SourceType::White : SourceType::Brown;
  }
  return source;
}

// An envelope has two forms that exclude each other: a list of points, or attack, decay, sustain
// and release. The curve is read before the split because it applies to both. With neither form
// given, the times are 0 and the sustain is 1.
Envelope ReadEnvelope(const json& value, const std::string& path, std::string_view label) {
  const ObjectReader reader(value, path, label, {"attack", "decay", "sustain", "release", "points", "curve"});
  Envelope envelope;
  envelope.curve = ReadGlide(reader, "curve", Glide::Linear);
  const json* points = reader.Find("points");
  if (!points) {
    envelope.attack = reader.Number("attack", 0, 0, kMaxDuration);
    envelope.decay = reader.Number("decay", 0, 0, kMaxDuration);
    envelope.sustain = reader.Number("sustain", 1, 0, 1);
    envelope.release = reader.Number("release", 0, 0, kMaxDuration);
    return envelope;
  }
  for (const char* adsr : {"attack", "decay", "sustain", "release"}) {
    if (reader.Has(adsr))
      reader.Fail(reader.KeyPath("points"), "cannot be combined with \"" + std::string(adsr) + "\"");
  }
  const std::string pointsPath = reader.KeyPath("points");
  if (!points->is_array() || points->empty()) reader.Fail(pointsPath, "must be a list of [seconds, level] pairs");
  for (std::size_t i = 0; i < points->size(); ++i) {
    const json& point = (*points)[i];
    const std::string pointPath = pointsPath + "[" + std::to_string(i) + "]";
    if (!point.is_array() || point.size() != 2) reader.Fail(pointPath, "must be a [seconds, level] pair");
    EnvelopePoint parsed;
    parsed.time = reader.CheckNumber(point[0], pointPath, 0, kMaxDuration);
    parsed.level = reader.CheckNumber(point[1], pointPath, 0, 1);
    // Equal times pass, which allows a jump in level: [0.5, 1] followed by [0.5, 0.2] is accepted,
    // while a point at 0.4 after one at 0.5 is refused. The empty test must come first, as back()
    // on an empty list is undefined.
    if (!envelope.points.empty() && parsed.time < envelope.points.back().time)
      reader.Fail(pointPath, "times must not go back (" + FormatNumber(parsed.time) + " after " +
                                 FormatNumber(envelope.points.back().time) + ")");
    envelope.points.push_back(parsed);
  }
  return envelope;
}

Filter ReadFilter(const json& value, const std::string& path, std::string_view label) {
  const ObjectReader reader(value, path, label, {"type", "design", "cutoff", "cutoffEnd", "sweep", "q"});
  Filter filter;
  if (!reader.Has("type")) reader.Fail(reader.KeyPath("type"), "missing");
  constexpr std::array kTypes = {FilterType::LowPass, FilterType::HighPass, FilterType::BandPass};
  // kTypes and the name list run in parallel, so a filter type must be added at the same position
  // in both.
  filter.type = kTypes[reader.Choice("type", 0, {"lowpass", "highpass", "bandpass"}, "filter")];
  filter.onePole = reader.Choice("design", 0, {"biquad", "onepole"}, "design") == 1;
  filter.cutoff = reader.RequiredNumber("cutoff", 10, kMaxFrequency);
  filter.cutoffEnd = reader.Number("cutoffEnd", filter.cutoff, 10, kMaxFrequency);
  filter.sweep = ReadGlide(reader, "sweep", Glide::Exponential);
  // These combinations are refused, not ignored, so a recipe cannot carry a setting that has no
  // effect. As q is ruled out here, the read below leaves a one-pole filter with the default q.
  if (filter.onePole) {
    if (filter.type == FilterType::BandPass)
      reader.Fail(reader.KeyPath("type"), "a one-pole filter is lowpass or highpass only");
    if (reader.Has("q")) reader.Fail(reader.KeyPath("q"), "a one-pole filter has no q");
  }
  filter.q = reader.Number("q", filter.q, 0.1, 40);
  return filter;
}

// The upper limits come from the caller because the two uses differ: tremolo allows a rate up to
// 500 and a depth up to 1, vibrato a rate up to 100 and a depth up to 24.
Wobble ReadWobble(const json& value, const std::string& path, std::string_view label, double maxRate,
                  double maxDepth) {
  const ObjectReader reader(value, path, label, {"rate", "depth"});
  Wobble wobble;
  wobble.rate = reader.RequiredNumber("rate", 0.01, maxRate);
  wobble.depth = reader.RequiredNumber("depth", 0, maxDepth);
  return wobble;
}

// Needs the clip's duration, already checked, to judge the start. The source is read before the
// optional parts because whether vibrato is allowed depends on its type. Optional objects that are
// absent leave the layer's own defaults in place.
Layer ReadLayer(const json& value, const std::string& path, std::string_view label, double duration) {
  const ObjectReader reader(value, path, label,
                            {"source", "start", "length", "gain", "envelope", "filter", "tremolo", "vibrato"});
  Layer layer;
  const json* source = reader.Find("source");
  if (!source) reader.Fail(reader.KeyPath("source"), "missing");
  layer.source = ReadSource(*source, reader.KeyPath("source"), label);
  layer.start = reader.Number("start", 0, 0, kMaxDuration);
  // A start equal to the duration is refused as well: in a 2 second clip 1.99 passes and 2 does
  // not.
  if (layer.start >= duration)
    reader.Fail(reader.KeyPath("start"), FormatNumber(layer.start) + " is not before the end of the clip (duration " +
                                             FormatNumber(duration) + ")");
  layer.length = reader.Number("length", 0, 0.001, kMaxDuration);
  layer.gain = reader.Number("gain", 1, 0, kMaxGain);
  if (const json* envelope = reader.Find("envelope"))
    layer.envelope = ReadEnvelope(*envelope, reader.KeyPath("envelope"), label);
  if (const json* filter = reader.Find("filter")) layer.filter = ReadFilter(*filter, reader.KeyPath("filter"), label);
  if (const json* tremolo = reader.Find("tremolo"))
    layer.tremolo = ReadWobble(*tremolo, reader.KeyPath("tremolo"), label, 500, 1);
  if (const json* vibrato = reader.Find("vibrato")) {
    const SourceType type = layer.source.type;
    if (type == SourceType::White || type == SourceType::Brown || type == SourceType::Crackle)
      reader.Fail(reader.KeyPath("vibrato"), "only a tonal source (a wave, sweep or fm) has a pitch to wobble");
    layer.vibrato = ReadWobble(*vibrato, reader.KeyPath("vibrato"), label, 100, 24);
  }
  return layer;
}

}  // namespace

// Fields are read in order of need: format and version before the values they govern, then the
// duration, which limits the fade, the loop crossfade and the start of each layer.
Recipe ParseRecipe(const json& document, std::string_view label) {
  const ObjectReader reader(document, "", label,
                            {"format", "version", "duration", "seed", "gain", "normalize", "peak", "fade", "loop",
                             "layers"});
  const json* format = reader.Find("format");
  // The order of the tests matters: get<std::string> on a value that is not a string throws the
  // JSON library's own exception, not a RecipeError.
  if (!format || !format->is_string() || format->get<std::string>() != "rubble-sound")
    reader.Fail("format", "must be \"rubble-sound\"");
  const json* version = reader.Find("version");
  if (!version) reader.Fail("version", "missing");
  if (!version->is_number_integer()) reader.Fail("version", "must be a whole number");
  // An empty result from JsonInt64 is refused just like a different version. The message dumps the
  // JSON value itself, so it can show the number even when there is no converted one.
  if (const auto number = JsonInt64(*version); !number || *number != kRecipeVersion)
    reader.Fail("version", version->dump() + " is not readable by this build (it reads " +
                               std::to_string(kRecipeVersion) + ")");

  Recipe recipe;
  recipe.duration = reader.RequiredNumber("duration", 0.01, kMaxDuration);
  if (const json* seed = reader.Find("seed")) {
    // Integers too big for a long long are caught by the sign test: 18446744073709551615 is held
    // unsigned and converts to -1. The upper test catches the rest, such as 4294967296, so the
    // cast below loses nothing.
    if (!seed->is_number_integer() || seed->get<long long>() < 0 ||
        seed->get<long long>() > std::numeric_limits<std::uint32_t>::max())
      reader.Fail("seed", "must be a whole number from 0 to 4294967295");
    recipe.seed = static_cast<std::uint32_t>(seed->get<long long>());
  }
  recipe.gain = reader.Number("gain", 1, 0, kMaxGain);
  recipe.normalize = reader.Bool("normalize", true);
  recipe.peak = reader.Number("peak", 0.9, 0.01, 1);
  recipe.fade = reader.Number("fade", 0.004, 0, 1);
  // The fade is counted twice so that one at each end fits without overlap. The default passes
  // even for the shortest clip: 0.004 twice is 0.008, within 0.01.
  if (recipe.fade * 2 > recipe.duration) reader.Fail("fade", "must be at most half the duration");
  if (const json* loop = reader.Find("loop")) {
    const ObjectReader loopReader(*loop, "loop", label, {"crossfade"});
    const double crossfade = loopReader.RequiredNumber("crossfade", 0.001, kMaxDuration);
    // Caps the crossfade well below the range given above: a 1 second clip allows 0.5 at most, the
    // longest clip 30. Fail takes a full key, hence the spelled-out "loop.crossfade".
    if (crossfade * 2 > recipe.duration) loopReader.Fail("loop.crossfade", "must be at most half the duration");
    recipe.loopCrossfade = crossfade;
  }

  const json* layers = reader.Find("layers");
  if (!layers) reader.Fail("layers", "missing");
  if (!layers->is_array() || layers->empty() || layers->size() > kMaxLayers)
    reader.Fail("layers", "must be a list of 1 to " + std::to_string(kMaxLayers) + " layers");
  for (std::size_t i = 0; i < layers->size(); ++i)
    recipe.layers.push_back(ReadLayer((*layers)[i], "layers[" + std::to_string(i) + "]", label, recipe.duration));
  return recipe;
}

Recipe ParseRecipeText(std::string_view text, std::string_view label) {
  json document;
  try {
    document = ParseJsonText(text);
  } catch (const JsonTextError& error) {
    // Converts the parser's exception so that callers need to catch only RecipeError for malformed
    // text as well as for bad values, with the label in front in both cases.
    throw RecipeError(std::string(label) + ": " + error.what());
  }
  return ParseRecipe(document, label);
}

Recipe LoadRecipe(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw RecipeError(path.string() + ": cannot be read (missing?)");
  std::stringstream buffer;
  // An empty file inserts no characters and sets the buffer's fail bit, but str() still works and
  // hands empty text to the parser.
  buffer << file.rdbuf();
  return ParseRecipeText(buffer.str(), path.string());
}

}  // namespace rubble::soundgen
