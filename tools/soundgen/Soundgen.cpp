#include "soundgen/Soundgen.h"

#include <exception>

#include "soundgen/Recipe.h"
#include "soundgen/Synth.h"
#include "soundgen/Wav.h"

namespace rubble::soundgen {

int RunSoundgen(const std::vector<std::string>& arguments, std::ostream& errors) {
  if (arguments.size() != 2) {
    errors << "usage: rubble_soundgen RECIPE.json OUT.wav\n";
    return 2;
  }
  try {
    // The recipe is read and rendered in full before anything is written.
    const Recipe recipe = LoadRecipe(arguments[0]);
    const std::string wav = EncodeWav(ToPcm16(RenderSamples(recipe)), kSampleRate);
    WriteFileWhole(arguments[1], wav);
  } catch (const std::exception& error) {
    errors << "rubble_soundgen: " << error.what() << '\n';
    return 1;
  }
  return 0;
}

}  // namespace rubble::soundgen
