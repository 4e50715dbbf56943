/*
 * Builds all of a town's output in memory and returns it as paths with contents. BuildTown lays
 * the town out, then several threads each claim placements and run MakeStructure on them, which
 * models a structure, fractures its sections and gathers their meshes in one pack. Every result
 * goes to the slot of its placement, and the slots are merged in layout order after the threads
 * have joined, so the order of the output does not depend on which thread finished first.
 */
#include "towngen/TownBuild.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <optional>
#include <thread>

#include "fracture/Fracture.h"
#include "platform/assets/PiecePack.h"
#include "towngen/Dice.h"
#include "towngen/RecipeError.h"
#include "towngen/StructureModel.h"
#include "towngen/TownLayout.h"
#include "towngen/TownTemplates.h"

namespace rubble::towngen {
namespace {

// Lets a binary pack travel as an OutputFile like the JSON texts; the iterator range keeps zero
// bytes.
std::string Bytes(const std::vector<uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// One structure made: its entry in the town template and its files.
struct Made {
  StructureEntry entry;
  std::vector<OutputFile> files;
  // Summed over both sections and every debris level, so it exceeds what one break produces.
  int pieces = 0;
};

// Levels are positions in kDebrisLevels, which must run from low to high.
int DebrisCount(const DebrisCounts& counts, std::size_t level) {
  return level == 0 ? counts.low : level == 1 ? counts.medium : counts.high;
}

Made MakeStructure(const TownRecipe& town, const Placement& placement) {
  const StructureRecipe& recipe = *placement.recipe;
  Dice dice(placement.seed);
  const StructureModel model = BuildStructure(recipe, placement.room, town.night, dice);
  // Has to follow BuildStructure, which draws the footprint.
  const glm::vec2 centre = PlacedCentre(placement, model.footprint);

  Made made;
  StructureEntry& entry = made.entry;
  entry.name = placement.name;
  // A pointer, not a copy: the recipe must outlive the entry, up to the writing of the town
  // template.
  entry.recipe = &recipe;
  // The plan's second coordinate is the scene's z.
  entry.position = {centre.x, 0, centre.y};
  entry.yaw = FacingYaw(placement.facing);

  const std::string slug = Slug(placement.name);
  const std::string pack = "towns/" + town.name + "/" + slug;
  PiecePack packed;
  // The intact models first, then the pieces of each section and level.
  const auto addMesh = [&](MeshData mesh, std::vector<glm::vec3> hull) {
    // The meshes are coloured by vertex and drawn untextured: their uvs would only fill the pack.
    mesh.uvs.clear();
    packed.pieces.push_back({std::move(mesh), std::move(hull)});
    // The reference is the mesh's position in the pack, "#0" for the first, so packed pieces must
    // not be reordered or removed afterwards.
    return pack + "#" + std::to_string(packed.pieces.size() - 1);
  };

  // Splits the debris counts by solid box volume. With 300 below and 100 above, the upper share is
  // 0.25, so a count of 20 becomes 15 and 5. Without an upper section the share is 0 and the lower
  // one gets the full count.
  const float upperShare =
      model.upper ? model.upper->SolidBoxVolume() / (model.upper->SolidBoxVolume() + model.lower.SolidBoxVolume()) : 0;
  const auto makeSection = [&](const Section& section, const std::string& part, float share) {
    SectionEntry written;
    written.mesh = addMesh(section.Mesh(), {});
    written.min = section.min;
    written.max = section.max;
    written.solidMin = section.solidMin;
    written.solidMax = section.solidMax;
    const std::vector<ConvexPart> broken = BrokenParts(recipe, section);
    for (std::size_t level = 0; level < kDebrisLevels.size(); ++level) {
      fracture::FractureSettings settings;
      // Each section is rounded by itself, so the sum can differ from the recipe's count: 10 at
      // shares 0.75 and 0.25 gives 8 and 3. A small share still gets one piece.
      settings.pieces =
          std::max(1, static_cast<int>(std::lround(static_cast<float>(DebrisCount(recipe.debris, level)) * share)));
      // Derived from the placement's seed, the section and the level, not from `dice`, so it does
      // not depend on how many draws the model took.
      settings.seed = Dice::SeedFor(placement.seed, part + kDebrisLevels[level]);
      settings.inner = model.inner;
      std::vector<PieceEntry> pieces;
      for (fracture::Piece& piece : fracture::Fracture(broken, settings)) {
        PieceEntry written_piece;
        written_piece.centre = piece.centre;
        written_piece.volume = piece.volume;
        written_piece.mesh = addMesh(std::move(piece.mesh), std::move(piece.hull));
        // Built from the mesh reference, so that must be set first.
        written_piece.hull = written_piece.mesh + "/hull";
        pieces.push_back(std::move(written_piece));
      }
      made.pieces += static_cast<int>(pieces.size());
      // Gives "<slug>-<level>" for the lower section and "<slug>-upper-<level>" for the upper,
      // which keeps their files apart.
      written.pieces[level] = "towns/" + town.name + "/" + slug + (part.empty() ? "" : "-" + part) + "-" + kDebrisLevels[level];
      const std::string label = placement.name + (part.empty() ? "" : " Upper") + " Pieces";
      made.files.push_back({"templates/" + written.pieces[level] + ".json",
                            DocumentText(PiecesTemplate(label, recipe.tag, pieces, recipe.density))});
    }
    return written;
  };
  // The lower section goes first, so its intact model is "#0"; the upper's follows the lower's
  // pieces.
  entry.lower = makeSection(model.lower, "", 1 - upperShare);
  if (model.upper) entry.upper = makeSection(*model.upper, "upper", upperShare);
  made.files.push_back({"meshes/" + pack + ".rpk", Bytes(packed.Encode())});
  return made;
}

}  // namespace

TownFiles BuildTown(const TownRecipe& town, const std::map<std::string, StructureRecipe>& structures, int threads) {
  const TownLayout layout = LayOutTown(town, structures);
  // Sized before the threads start, so slots never move and each is written by one thread without
  // a lock.
  std::vector<std::optional<Made>> made(layout.structures.size());
  std::vector<std::exception_ptr> failures(layout.structures.size());
  std::atomic<std::size_t> next{0};
  const auto work = [&] {
    // The atomic increment hands each index to a single thread.
    for (std::size_t i = next++; i < made.size(); i = next++) {
      try {
        try {
          made[i] = MakeStructure(town, layout.structures[i]);
        } catch (const std::exception& error) {
          const Placement& placement = layout.structures[i];
          throw RecipeError("towns/" + town.name + ".json: " + placement.name + " (structures/" +
                            placement.recipe->name + ".json): " + error.what());
        }
      } catch (...) {
        // An exception leaving a thread's function would end the program, so it is kept for the
        // caller's thread, and the worker goes on to the next structure.
        failures[i] = std::current_exception();
      }
    }
  };
  std::vector<std::thread> workers;
  // Starts at 1 because the calling thread works too: 4 threads means 3 workers, and 1 or less
  // means none.
  for (int i = 1; i < std::max(1, threads); ++i) workers.emplace_back(work);
  work();
  for (std::thread& worker : workers) worker.join();
  // The first failure in the town's order, whatever thread met it first.
  for (const std::exception_ptr& failure : failures)
    if (failure) std::rethrow_exception(failure);

  TownFiles files;
  TownEntry entry{town.label, town.roads, town.night, {}, layout.props};
  // Every slot is filled by now, as any failure was rethrown above.
  for (std::optional<Made>& structure : made) {
    entry.structures.push_back(std::move(structure->entry));
    for (OutputFile& file : structure->files) files.files.push_back(std::move(file));
    files.pieces += structure->pieces;
  }
  files.structures = static_cast<int>(entry.structures.size());
  files.files.push_back({"templates/towns/" + town.name + ".json", DocumentText(TownTemplate(entry))});
  // The town's own template lies beside its folder, not inside it.
  files.folders = {"templates/towns/" + town.name, "meshes/towns/" + town.name};
  return files;
}

}  // namespace rubble::towngen
