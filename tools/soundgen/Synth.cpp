#include "soundgen/Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <span>

#include "platform/core/SplitMix64.h"

namespace rubble::soundgen {
namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr double kRate = kSampleRate;

std::size_t ToSamples(double seconds) { return static_cast<std::size_t>(std::lround(seconds * kRate)); }

// A small, fixed generator: std::uniform_real_distribution differs between standard libraries,
// and the sounds must come out the same wherever they are built.
class Random {
public:
  explicit Random(std::uint64_t seed) : state_(seed) {}

  std::uint64_t Next() { return SplitMix64(state_); }

  /// From 0 (included) to 1 (excluded).
  double Unit() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }
  double Bipolar() { return 2 * Unit() - 1; }

private:
  std::uint64_t state_;
};

double Glided(double from, double to, double progress, Glide glide) {
  if (glide == Glide::Linear) return from + (to - from) * progress;
  return from * std::pow(to / from, progress);
}

// The "exponential" curve moves evenly in decibels, down to a floor of -60 dB that maps to 0, so
// that envelopes can still start and end in silence.
constexpr double kCurveFloor = 0.001;

double CurveToLog(double level) { return std::log(kCurveFloor + (1 - kCurveFloor) * level); }
double CurveFromLog(double log) { return (std::exp(log) - kCurveFloor) / (1 - kCurveFloor); }

double Segment(double from, double to, double progress, Glide curve) {
  if (curve == Glide::Linear) return from + (to - from) * progress;
  return CurveFromLog(CurveToLog(from) + (CurveToLog(to) - CurveToLog(from)) * progress);
}

double EnvelopeLevel(const Envelope& envelope, double time, double layerSeconds, std::size_t& pointIndex) {
  if (!envelope.points.empty()) {
    const std::vector<EnvelopePoint>& points = envelope.points;
    while (pointIndex + 1 < points.size() && points[pointIndex + 1].time <= time) ++pointIndex;
    const EnvelopePoint& current = points[pointIndex];
    if (time < current.time || pointIndex + 1 == points.size()) return current.level;
    const EnvelopePoint& next = points[pointIndex + 1];
    return Segment(current.level, next.level, (time - current.time) / (next.time - current.time), envelope.curve);
  }
  double level = envelope.sustain;
  if (time < envelope.attack) {
    level = Segment(0, 1, time / envelope.attack, envelope.curve);
  } else if (time < envelope.attack + envelope.decay) {
    level = Segment(1, envelope.sustain, (time - envelope.attack) / envelope.decay, envelope.curve);
  }
  // The release scales whatever stage it overlaps, so a release longer than the layer stays smooth.
  const double releaseStart = layerSeconds - envelope.release;
  if (envelope.release > 0 && time > releaseStart)
    level *= Segment(1, 0, std::min(1.0, (time - releaseStart) / envelope.release), envelope.curve);
  return level;
}

// Smooths the jumps of saw and square waves over one sample, which keeps their high notes from
// folding back as audible aliases.
double PolyBlep(double phase, double step) {
  if (phase < step) {
    const double t = phase / step;
    return t + t - t * t - 1;
  }
  if (phase > 1 - step) {
    const double t = (phase - 1) / step;
    return t * t + t + t + 1;
  }
  return 0;
}

double WaveSample(Waveform wave, double phase, double step) {
  switch (wave) {
    case Waveform::Sine:
      return std::sin(kTwoPi * phase);
    case Waveform::Square: {
      const double half = phase + 0.5 - std::floor(phase + 0.5);
      return (phase < 0.5 ? 1.0 : -1.0) + PolyBlep(phase, step) - PolyBlep(half, step);
    }
    case Waveform::Saw:
      return 2 * phase - 1 - PolyBlep(phase, step);
    case Waveform::Triangle:
      return 1 - 4 * std::abs(phase - 0.5);
  }
  return 0;
}

// A biquad in transposed direct form II, or a one-pole filter, with coefficients recomputed
// only while its cutoff moves.
class LayerFilter {
public:
  explicit LayerFilter(const Filter& filter) : filter_(filter) {}

  double Process(double input, double progress) {
    const double cutoff = Glided(filter_.cutoff, filter_.cutoffEnd, progress, filter_.sweep);
    if (cutoff != lastCutoff_) {
      lastCutoff_ = cutoff;
      Design(std::min(cutoff, 0.45 * kRate));
    }
    if (filter_.onePole) {
      low_ += alpha_ * (input - low_);
      return filter_.type == FilterType::LowPass ? low_ : input - low_;
    }
    const double output = b0_ * input + z1_;
    z1_ = b1_ * input - a1_ * output + z2_;
    z2_ = b2_ * input - a2_ * output;
    return output;
  }

private:
  void Design(double cutoff) {
    const double omega = kTwoPi * cutoff / kRate;
    if (filter_.onePole) {
      alpha_ = 1 - std::exp(-omega);
      return;
    }
    const double cosine = std::cos(omega);
    const double alpha = std::sin(omega) / (2 * filter_.q);
    const double a0 = 1 + alpha;
    switch (filter_.type) {
      case FilterType::LowPass:
        b0_ = b2_ = (1 - cosine) / 2 / a0;
        b1_ = (1 - cosine) / a0;
        break;
      case FilterType::HighPass:
        b0_ = b2_ = (1 + cosine) / 2 / a0;
        b1_ = -(1 + cosine) / a0;
        break;
      case FilterType::BandPass:
        b0_ = alpha / a0;
        b1_ = 0;
        b2_ = -alpha / a0;
        break;
    }
    a1_ = -2 * cosine / a0;
    a2_ = (1 - alpha) / a0;
  }

  Filter filter_;
  double lastCutoff_ = -1;
  double alpha_ = 0, low_ = 0;
  double b0_ = 0, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0, z1_ = 0, z2_ = 0;
};

// Plays one source sample by sample; `pitch` scales its frequencies (the vibrato).
class Voice {
public:
  Voice(const Source& source, double layerSeconds, std::uint64_t seed)
      : source_(source),
        glideSeconds_(source.glideTime > 0 ? source.glideTime : layerSeconds),
        layerSeconds_(layerSeconds),
        random_(seed),
        popDecay_(std::exp(std::log(0.001) / (source.popLength * kRate))) {}

  double Next(double time, double pitch) {
    switch (source_.type) {
      case SourceType::Wave:
        return Tone(source_.frequency * pitch);
      case SourceType::Sweep:
        return Tone(GlidedFrequency(time) * pitch);
      case SourceType::Fm: {
        const double carrier = GlidedFrequency(time) * pitch;
        const double modulator = source_.ratio > 0 ? carrier * source_.ratio : source_.modulator * pitch;
        const double index =
            source_.index + (source_.indexEnd - source_.index) * std::min(1.0, time / layerSeconds_);
        const double sample = std::sin(kTwoPi * phase_ + index * std::sin(kTwoPi * modulatorPhase_));
        phase_ = Advance(phase_, carrier);
        modulatorPhase_ = Advance(modulatorPhase_, modulator);
        return sample;
      }
      case SourceType::White:
        return random_.Bipolar();
      case SourceType::Brown:
        // Leaky integration keeps the walk from drifting away; the factor makes it about as loud
        // as white noise, so the two can be swapped without retuning a layer's gain.
        brown_ = (brown_ + 0.02 * random_.Bipolar()) / 1.02;
        return 10 * brown_;
      case SourceType::Crackle:
        if (random_.Unit() < source_.density / kRate) pop_ = std::max(pop_, 0.3 + 0.7 * random_.Unit());
        {
          const double sample = pop_ * random_.Bipolar();
          pop_ *= popDecay_;
          return sample;
        }
    }
    return 0;
  }

private:
  static double Advance(double phase, double frequency) {
    phase += frequency / kRate;
    return phase - std::floor(phase);
  }

  double GlidedFrequency(double time) const {
    return Glided(source_.frequency, source_.frequencyEnd, std::min(1.0, time / glideSeconds_), source_.glide);
  }

  double Tone(double frequency) {
    const double sample = WaveSample(source_.wave, phase_, std::min(0.5, frequency / kRate));
    phase_ = Advance(phase_, frequency);
    return sample;
  }

  Source source_;
  double glideSeconds_;
  double layerSeconds_;
  Random random_;
  double popDecay_;
  double phase_ = 0, modulatorPhase_ = 0;
  double brown_ = 0, pop_ = 0;
};

void RenderLayer(const Layer& layer, std::uint64_t seed, std::span<double> mix) {
  const std::size_t first = ToSamples(layer.start);
  if (first >= mix.size()) return;
  std::size_t count = mix.size() - first;
  if (layer.length > 0) count = std::min(count, std::max<std::size_t>(1, ToSamples(layer.length)));
  const double layerSeconds = static_cast<double>(count) / kRate;

  Voice voice(layer.source, layerSeconds, seed);
  std::optional<LayerFilter> filter;
  if (layer.filter) filter.emplace(*layer.filter);
  std::size_t pointIndex = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const double time = static_cast<double>(i) / kRate;
    double pitch = 1;
    if (layer.vibrato)
      pitch = std::exp2(layer.vibrato->depth * std::sin(kTwoPi * layer.vibrato->rate * time) / 12);
    double sample = voice.Next(time, pitch);
    if (filter) sample = filter->Process(sample, time / layerSeconds);
    double gain = layer.gain * EnvelopeLevel(layer.envelope, time, layerSeconds, pointIndex);
    if (layer.tremolo) gain *= 1 - layer.tremolo->depth * 0.5 * (1 - std::cos(kTwoPi * layer.tremolo->rate * time));
    mix[first + i] += sample * gain;
  }
}

// Folds the rendered tail past the loop's end into its head. The tail's first sample follows the
// last sample of the loop, so the seam is as smooth as the sound itself. How alike the two
// parts are sets the gains, so the level holds across the crossfade: a steady tone adds up in
// step (no swell), noise adds up in power (no dip), and a tone out of phase partly cancels. The
// floor on the likeness keeps parts that cancel almost completely from being blown up.
void CrossfadeLoop(std::vector<double>& samples, std::size_t loopLength) {
  const std::size_t fadeLength = samples.size() - loopLength;
  double together = 0, headEnergy = 0, tailEnergy = 0;
  for (std::size_t i = 0; i < fadeLength; ++i) {
    together += samples[i] * samples[loopLength + i];
    headEnergy += samples[i] * samples[i];
    tailEnergy += samples[loopLength + i] * samples[loopLength + i];
  }
  const double alike =
      headEnergy > 0 && tailEnergy > 0 ? std::clamp(together / std::sqrt(headEnergy * tailEnergy), -0.5, 1.0) : 0;
  for (std::size_t i = 0; i < fadeLength; ++i) {
    const double in = static_cast<double>(i) / static_cast<double>(fadeLength);
    const double out = 1 - in;
    const double norm = std::sqrt(in * in + out * out + 2 * alike * in * out);
    samples[i] = (in * samples[i] + out * samples[loopLength + i]) / norm;
  }
  samples.resize(loopLength);
}

}  // namespace

std::size_t SampleCount(const Recipe& recipe) { return std::max<std::size_t>(1, ToSamples(recipe.duration)); }

std::vector<double> RenderSamples(const Recipe& recipe) {
  const std::size_t length = SampleCount(recipe);
  const std::size_t crossfade = recipe.loopCrossfade ? ToSamples(*recipe.loopCrossfade) : 0;
  std::vector<double> samples(length + crossfade, 0.0);
  for (std::size_t i = 0; i < recipe.layers.size(); ++i) {
    // Each layer's noise depends only on the seed and its place, so editing one layer leaves the others' noise alone.
    const std::uint64_t seed = (static_cast<std::uint64_t>(recipe.seed) << 32) ^ (0x51ED2701ull * (i + 1));
    RenderLayer(recipe.layers[i], seed, samples);
  }
  for (double& sample : samples) sample *= recipe.gain;
  if (crossfade > 0) CrossfadeLoop(samples, length);

  if (!recipe.loopCrossfade) {
    const std::size_t fade = std::min(ToSamples(recipe.fade), length / 2);
    for (std::size_t i = 0; i < fade; ++i) {
      const double gain = 0.5 - 0.5 * std::cos(std::numbers::pi * static_cast<double>(i) / static_cast<double>(fade));
      samples[i] *= gain;
      samples[length - 1 - i] *= gain;
    }
  }
  if (recipe.normalize) {
    double loudest = 0;
    for (const double sample : samples) loudest = std::max(loudest, std::abs(sample));
    if (loudest > 0) {
      const double scale = recipe.peak / loudest;
      for (double& sample : samples) sample *= scale;
    }
  }
  return samples;
}

std::vector<std::int16_t> ToPcm16(const std::vector<double>& samples) {
  std::vector<std::int16_t> pcm;
  pcm.reserve(samples.size());
  for (const double sample : samples)
    pcm.push_back(static_cast<std::int16_t>(std::lround(std::clamp(sample, -1.0, 1.0) * 32767)));
  return pcm;
}

}  // namespace rubble::soundgen
