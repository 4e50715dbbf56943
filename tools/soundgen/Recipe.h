#pragma once

// A sound recipe: one JSON file that rubble_soundgen turns into one 16-bit mono WAV at 44100 Hz.
// The format, every key with its range and default, is described in README.md beside this file.
// Any other key, a wrong type or a value out of range is refused with a RecipeError naming the
// file and the key, e.g. "ufo.json: layers[1].filter.cutoff: 30000 is out of range (10 to 20000)".

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace rubble::soundgen {

/// The sample rate of every generated sound.
inline constexpr int kSampleRate = 44100;

/// The recipe format version this build reads.
inline constexpr int kRecipeVersion = 1;

/// A recipe that cannot be used; the message names the file and the key.
class RecipeError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

/// The shape of a periodic wave.
enum class Waveform { Sine, Square, Saw, Triangle };

/// What a layer plays.
enum class SourceType { Wave, Sweep, Fm, White, Brown, Crackle };

/// How a value moves from one end to the other.
enum class Glide { Linear, Exponential };

/// A layer's sound source; only the fields of its type are used.
struct Source {
  SourceType type = SourceType::Wave;
  Waveform wave = Waveform::Sine;
  double frequency = 440;  // a wave's pitch, a sweep's start, an FM carrier's start
  double frequencyEnd = 440;  // a sweep's or FM carrier's end pitch
  Glide glide = Glide::Exponential;
  double glideTime = 0;  // 0: the layer's length
  double modulator = 0;  // FM modulator in Hz, or 0 when `ratio` is used
  double ratio = 0;
  double index = 0;
  double indexEnd = 0;
  double density = 0;
  double popLength = 0.002;
};

/// One point of a point-list envelope.
struct EnvelopePoint {
  double time = 0;
  double level = 0;
};

/// A layer's loudness over time, either ADSR or a list of points.
struct Envelope {
  double attack = 0.002;
  double decay = 0;
  double sustain = 1;
  double release = 0.002;
  /// When not empty, the envelope follows these points instead of the ADSR times.
  std::vector<EnvelopePoint> points;
  Glide curve = Glide::Linear;
};

/// The response of a filter.
enum class FilterType { LowPass, HighPass, BandPass };

/// A layer's filter, with a cutoff that may sweep over the layer.
struct Filter {
  FilterType type = FilterType::LowPass;
  bool onePole = false;
  double cutoff = 1000;
  double cutoffEnd = 1000;
  Glide sweep = Glide::Exponential;
  double q = 0.70710678118654752;
};

/// A periodic wobble: tremolo (depth 0 to 1 of the gain) or vibrato (depth in semitones).
struct Wobble {
  double rate = 0;
  double depth = 0;
};

/// One source with its envelope, filter and wobbles, placed in the clip.
struct Layer {
  Source source;
  Envelope envelope;
  std::optional<Filter> filter;
  std::optional<Wobble> tremolo;
  std::optional<Wobble> vibrato;
  double start = 0;
  double length = 0;  // 0: to the end of the clip
  double gain = 1;
};

/// A whole recipe: layers and the master settings.
struct Recipe {
  double duration = 1;
  std::uint32_t seed = 1;
  double gain = 1;
  bool normalize = true;
  double peak = 0.9;
  double fade = 0.004;
  std::optional<double> loopCrossfade;  // set: a seamless loop with this crossfade in seconds
  std::vector<Layer> layers;
};

/// Reads a recipe document; `label` names it in error messages (usually its file name).
Recipe ParseRecipe(const nlohmann::json& document, std::string_view label);

/// Reads a recipe from JSON text; bad JSON is refused with its line and column.
Recipe ParseRecipeText(std::string_view text, std::string_view label);

/// Reads a recipe file; errors name the file as `path` is written.
Recipe LoadRecipe(const std::filesystem::path& path);

}  // namespace rubble::soundgen
