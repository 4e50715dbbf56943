/*
 * Lays out the day and night towns from the content folder and prints each structure's centre,
 * footprint and top height, then the number of props. Each model is built from dice seeded by its
 * placement before the centre is worked out, since the centre depends on the footprint. It makes
 * no expectations; the printed table is its result.
 */
#include <gtest/gtest.h>
#include <filesystem>
#include <iostream>
#include "towngen/StructureModel.h"
#include "towngen/TownLayout.h"
#include "towngen/TownRecipe.h"
namespace fs = std::filesystem;
using namespace rubble::towngen;
TEST(TmpDump, Positions) {
  std::map<std::string, StructureRecipe> structures;
  for (const auto& e : fs::directory_iterator(fs::path(RUBBLE_CONTENT_DIR) / "structures")) {
    auto r = LoadStructure(e.path(), e.path().filename().string()); structures.emplace(r.name, r);
  }
  TownContext context{&structures, {}, {}};
  for (const char* name : {"day", "night"}) {
    auto town = LoadTown(fs::path(RUBBLE_CONTENT_DIR) / "towns" / (std::string(name) + ".json"), name, context);
    auto layout = LayOutTown(town, structures);
    for (auto& p : layout.structures) {
      Dice dice(p.seed);
      auto m = BuildStructure(*p.recipe, p.room, town.night, dice);
      auto c = PlacedCentre(p, m.footprint);
      std::printf("%s %-14s at (%.2f, %.2f) fp %.1fx%.1f top %.1f%s\n", name, p.name.c_str(), c.x, c.y, m.footprint.x, m.footprint.y,
                  m.upper ? m.upper->max.y : m.lower.max.y, m.upper ? " +upper" : "");
    }
    std::printf("%zu props\n", layout.props.size());
  }
}
