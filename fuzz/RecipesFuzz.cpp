// The recipes the build turns into content, on one text: the first byte chooses the reader, the
// rest is the recipe. A sound recipe is read and, when its clip is short, rendered; a sprite
// recipe is read and drawn as the engine draws it; a structure recipe is read and one copy of
// it modelled (its fracture is left out: too slow for each input); a town recipe is read against
// the content's real structures, materials and templates and laid out, but not built. Refusals
// are the readers' own errors; anything else that escapes, and every sanitizer report, is a find.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "platform/assets/SpriteLibrary.h"
#include "platform/scene/ContentError.h"
#include "platform/scene/ContentLibrary.h"
#include "soundgen/Recipe.h"
#include "soundgen/Synth.h"
#include "towngen/Dice.h"
#include "towngen/RecipeError.h"
#include "towngen/StructureModel.h"
#include "towngen/StructureRecipe.h"
#include "towngen/TownLayout.h"
#include "towngen/TownRecipe.h"

namespace rubble::fuzz {
namespace {

namespace fs = std::filesystem;

enum Reader : std::uint8_t { Sound, Sprite, Structure, Town, kReaders };

// Clips up to this many samples (a quarter of a second) are rendered as well as read.
constexpr std::size_t kRenderedSamples = 11025;

std::set<std::string> ContentNames(const fs::path& folder) {
  std::set<std::string> names;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file() && entry.path().extension() == ".json")
      names.insert(fs::relative(entry.path(), folder).replace_extension().generic_string());
  return names;
}

struct Setup {
  Setup() : folder(ScratchFolder() / "recipes") {
    fs::create_directories(folder / "sprites");
    const fs::path content = RUBBLE_CONTENT_DIR;
    for (const fs::directory_entry& entry : fs::directory_iterator(content / "structures")) {
      towngen::StructureRecipe recipe =
          towngen::LoadStructure(entry.path(), "structures/" + entry.path().filename().string());
      structures.emplace(recipe.name, std::move(recipe));
    }
    context = {&structures, ContentNames(content / "materials"), ContentNames(content / "templates")};
  }

  fs::path folder;
  std::map<std::string, towngen::StructureRecipe> structures;
  towngen::TownContext context;
};

Setup& TheSetup() {
  static Setup setup;
  return setup;
}

void ReadSound(std::string_view text) {
  try {
    const soundgen::Recipe recipe = soundgen::ParseRecipeText(text, "fuzz.json");
    if (soundgen::SampleCount(recipe) <= kRenderedSamples) soundgen::ToPcm16(soundgen::RenderSamples(recipe));
  } catch (const soundgen::RecipeError&) {
  }
}

void ReadSprite(const Setup& setup, std::string_view text) {
  const fs::path file = setup.folder / "sprites/fuzz.json";
  WriteBytes(file, text);
  try {
    SpriteLibrary::Read(ContentLibrary(setup.folder), file);
  } catch (const ContentError&) {
  }
}

void ReadStructure(const Setup& setup, std::string_view text) {
  const fs::path file = setup.folder / "fuzz.json";
  WriteBytes(file, text);
  try {
    const towngen::StructureRecipe recipe = towngen::LoadStructure(file, "structures/fuzz.json");
    towngen::Dice dice(1);
    const towngen::StructureModel model = towngen::BuildStructure(recipe, {40, 40}, true, dice);
    model.lower.Mesh();
    if (model.upper) model.upper->Mesh();
  } catch (const towngen::RecipeError&) {
  }
}

void ReadTown(const Setup& setup, std::string_view text) {
  const fs::path file = setup.folder / "fuzz.json";
  WriteBytes(file, text);
  try {
    const towngen::TownRecipe town = towngen::LoadTown(file, "towns/fuzz.json", setup.context);
    towngen::LayOutTown(town, setup.structures);
  } catch (const towngen::RecipeError&) {
  }
}

}  // namespace
}  // namespace rubble::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace rubble::fuzz;
  if (size == 0) return 0;
  const Setup& setup = TheSetup();
  const std::string_view text = AsText(data + 1, size - 1);
  switch (static_cast<Reader>(data[0] % kReaders)) {
    case Sound: ReadSound(text); break;
    case Sprite: ReadSprite(setup, text); break;
    case Structure: ReadStructure(setup, text); break;
    case Town: ReadTown(setup, text); break;
    case kReaders: break;
  }
  return 0;
}
