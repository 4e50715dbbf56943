#include "soundgen/Soundgen.h"

#include <exception>
#include <filesystem>

#include "soundgen/Recipe.h"
#include "soundgen/Synth.h"
#include "soundgen/Wav.h"

namespace rubble::soundgen {
namespace {

// Whether two paths lead to one file: the same spelling once resolved, or one file on the disk
// (a link, another spelling).
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::error_code ec;
  if (std::filesystem::weakly_canonical(a, ec) == std::filesystem::weakly_canonical(b, ec) && !ec) return true;
  return std::filesystem::equivalent(a, b, ec) && !ec;
}

}  // namespace

int RunSoundgen(const std::vector<std::string>& arguments, std::ostream& errors) {
  if (arguments.size() != 2) {
    errors << "usage: rubble_soundgen RECIPE.json OUT.wav\n";
    return 2;
  }
  const std::filesystem::path recipePath = arguments[0];
  const std::filesystem::path output = arguments[1];
  // The output is written beside itself first, then moved over: neither may be the recipe.
  std::filesystem::path partial = output;
  partial += ".part";
  if (SameFile(recipePath, output) || SameFile(recipePath, partial)) {
    errors << "rubble_soundgen: " << output.string() << ": is the recipe " << recipePath.string()
           << " itself; give another output path\n";
    return 2;
  }
  Recipe recipe;
  try {
    // The recipe is read and rendered in full before anything is written.
    recipe = LoadRecipe(recipePath);
  } catch (const std::exception& error) {
    errors << "rubble_soundgen: " << error.what() << '\n';
    return 1;
  }
  std::string wav;
  try {
    wav = EncodeWav(ToPcm16(RenderSamples(recipe)), kSampleRate);
  } catch (const std::exception& error) {
    errors << "rubble_soundgen: " << recipePath.string() << ": cannot be rendered: " << error.what() << '\n';
    return 1;
  }
  try {
    WriteFileWhole(output, wav);
  } catch (const std::exception& error) {
    errors << "rubble_soundgen: " << error.what() << '\n';
    return 1;
  }
  return 0;
}

}  // namespace rubble::soundgen
