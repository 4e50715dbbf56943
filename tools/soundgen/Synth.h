#pragma once

#include <cstdint>
#include <vector>

#include "soundgen/Recipe.h"

namespace rubble::soundgen {

/// Renders a recipe to samples from -1 to 1 at kSampleRate: the layers mixed, the master gain,
/// the loop crossfade or the end fades, and normalisation. The same recipe gives the same samples.
std::vector<double> RenderSamples(const Recipe& recipe);

/// Rounds samples from -1 to 1 to 16-bit PCM, clipping anything beyond.
std::vector<std::int16_t> ToPcm16(const std::vector<double>& samples);

/// The number of samples a recipe renders to.
std::size_t SampleCount(const Recipe& recipe);

}  // namespace rubble::soundgen
