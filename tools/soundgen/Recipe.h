#pragma once

// A sound recipe: one JSON file that rubble_soundgen turns into one 16-bit mono WAV at 44100 Hz.
//
//   {
//     "format": "rubble-sound", "version": 1,
//     "duration": 1.5,            seconds of output, 0.01 to 60 (required)
//     "seed": 7,                  noise seed, a whole number 0 to 4294967295 (default 1)
//     "gain": 1,                  master gain on the mix, 0 to 16 (default 1); with normalisation on
//                                 it changes nothing, so it is for "normalize": false
//     "normalize": true,          scale the result so its loudest sample reaches "peak" (default true);
//                                 otherwise samples beyond full scale are clipped
//     "peak": 0.9,                that peak, 0.01 to 1 (default 0.9)
//     "fade": 0.004,              seconds faded in and out at both ends, 0 to 1 (default 0.004)
//     "loop": {"crossfade": 0.1}, seamless loop: the tail past "duration" is crossfaded into the
//                                 head, and the end fades are skipped (optional)
//     "layers": [ LAYER, ... ]    1 to 64 layers, mixed together (required)
//   }
//
// LAYER:
//   {
//     "source": SOURCE,                      (required)
//     "start": 0.2,                          seconds into the clip (default 0)
//     "length": 1.0,                         seconds (default: to the end of the clip)
//     "gain": 0.5,                           0 to 16 (default 1)
//     "envelope": ENVELOPE,                  (default: 2 ms attack and release)
//     "filter": FILTER,                      (optional)
//     "tremolo": {"rate": 6, "depth": 0.5},  gain dips by up to depth (0 to 1) at rate Hz, 0.01 to
//                                            500 (optional)
//     "vibrato": {"rate": 5, "depth": 0.3}   pitch swings by depth semitones (0 to 24) at rate Hz,
//                                            0.01 to 100; tonal sources only (optional)
//   }
//
// SOURCE, by "type" (frequencies 1 to 20000 Hz):
//   "sine", "square", "saw", "triangle": "frequency"
//   "sweep":   "wave" (one of the four above, default "sine"), "from", "to", "glide"
//              ("linear" or "exponential", default "exponential"), "glideTime" (seconds; default the
//              layer's length, after which the pitch stays at "to")
//   "fm":      "carrier", optional "carrierEnd" with "glide" and "glideTime" as for a sweep, and
//              either "modulator" (Hz) or "ratio" (modulator / carrier, 0.01 to 32); "index" (phase
//              deviation in radians, 0 to 100) and optional "indexEnd" that it moves to linearly
//   "white", "brown": no keys (brown noise is integrated white noise, deep and rumbling, about as
//              loud as white noise)
//   "crackle": "density" (random pops a second, 0.1 to 20000), "popLength" (seconds each pop of
//              noise takes to fall by 60 dB, 0.0001 to 0.1, default 0.002)
//
// ENVELOPE, one of:
//   {"attack": 0.01, "decay": 0.2, "sustain": 0.6, "release": 0.3}  seconds, sustain a level 0 to 1;
//       every key optional (defaults 0, 0, 1, 0); the release ends with the layer
//   {"points": [[0, 0], [0.01, 1], [1.2, 0]]}  [seconds, level 0 to 1] in time order; the first
//       level holds before the first point and the last after the last
//   either may add "curve": "linear" (default) or "exponential" (segments move evenly in decibels,
//   as natural decays do, with silence counted as -60 dB)
//
// FILTER:
//   {"type": "lowpass" | "highpass" | "bandpass", "design": "biquad" (default) | "onepole",
//    "cutoff": 800, "cutoffEnd": 200, "sweep": "exponential" (default) | "linear", "q": 0.707}
//   "cutoffEnd" sweeps the cutoff over the layer; "q" (0.1 to 40, default 0.707) is for biquads
//   only; a one-pole filter is low- or high-pass only.
//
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
  bool usePoints = false;
  double attack = 0.002;
  double decay = 0;
  double sustain = 1;
  double release = 0.002;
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
