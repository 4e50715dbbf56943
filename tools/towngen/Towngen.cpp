/*
 * Turns command-line arguments into generated town files in two phases. Parsing comes first, and
 * wrong arguments end the run with status 2 before any folder is read. Then the structure recipes
 * are loaded into one map that every town shares, each town is built in memory in the order given,
 * and the results are written in that order. An exception from loading, building or writing ends
 * the run with status 1.
 */
#include "towngen/Towngen.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <thread>

#include "towngen/OutputFolder.h"
#include "towngen/RecipeError.h"
#include "towngen/StructureRecipe.h"
#include "towngen/TownBuild.h"
#include "towngen/TownRecipe.h"

namespace rubble::towngen {
namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage = "usage: rubble_towngen --content DIR --out DIR [--stamp FILE] [--threads N] TOWN.json...\n";

// The names of a content folder's files of one kind: their paths below it without ".json".
std::set<std::string> ContentNames(const fs::path& folder) {
  std::set<std::string> names;
  if (!fs::is_directory(folder)) return names;
  // The path is taken relative to the folder, so subfolders stay in the name: "walls/brick.json"
  // gives "walls/brick". generic_string keeps the slashes forward on every platform.
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file() && entry.path().extension() == ".json")
      names.insert(fs::relative(entry.path(), folder).replace_extension().generic_string());
  return names;
}

std::map<std::string, StructureRecipe> LoadStructures(const fs::path& folder) {
  std::vector<fs::path> paths;
  if (fs::is_directory(folder))
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
      if (entry.is_regular_file() && entry.path().extension() == ".json") paths.push_back(entry.path());
  // Directory order is unspecified, so sorting fixes which recipe is loaded first. That matters
  // when two files share a name, since emplace keeps the earlier one.
  std::sort(paths.begin(), paths.end());
  std::map<std::string, StructureRecipe> structures;
  for (const fs::path& path : paths) {
    StructureRecipe recipe = LoadStructure(path, "structures/" + path.filename().string());
    structures.emplace(recipe.name, std::move(recipe));
  }
  return structures;
}

}  // namespace

int RunTowngen(const std::vector<std::string>& arguments, std::ostream& report, std::ostream& errors) {
  fs::path content, out, stamp;
  std::vector<fs::path> towns;
  // hardware_concurrency may return 0 when the count is unknown; the clamp makes that 1.
  int threads = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    const bool hasValue = i + 1 < arguments.size();
    if ((argument == "--content" || argument == "--out" || argument == "--stamp" || argument == "--threads") &&
        !hasValue) {
      errors << kUsage;
      return 2;
    }
    if (argument == "--content") {
      content = arguments[++i];
    } else if (argument == "--out") {
      out = arguments[++i];
    } else if (argument == "--stamp") {
      stamp = arguments[++i];
    } else if (argument == "--threads") {
      try {
        // Out-of-range counts are clamped, not refused: 0 becomes 1 and 200 becomes 64. Text that
        // stoi cannot convert throws and gives the usage line.
        threads = std::clamp(std::stoi(arguments[++i]), 1, 64);
      } catch (const std::exception&) {
        errors << kUsage;
        return 2;
      }
    } else if (argument.starts_with("--")) {
      errors << kUsage;
      return 2;
    } else {
      towns.emplace_back(argument);
    }
  }
  if (content.empty() || out.empty() || towns.empty()) {
    errors << kUsage;
    return 2;
  }

  try {
    // Every recipe is read and every town made before anything is written, so a bad recipe
    // changes no file.
    const std::map<std::string, StructureRecipe> structures = LoadStructures(content / "structures");
    // The context points at the map without owning it, so structures must outlive it.
    TownContext context{&structures, ContentNames(content / "materials"), ContentNames(content / "templates")};
    std::vector<TownFiles> made;
    std::vector<std::string> lines;
    for (const fs::path& path : towns) {
      const auto start = std::chrono::steady_clock::now();
      const TownRecipe town = LoadTown(path, "towns/" + path.filename().string(), context);
      made.push_back(BuildTown(town, structures, threads));
      const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      lines.push_back("towns/" + town.name + ": " + std::to_string(made.back().structures) + " structures, " +
                      std::to_string(made.back().pieces) + " pieces, made in " +
                      std::to_string(static_cast<int>(seconds * 1000)) + " ms");
    }
    // lines[i] belongs to made[i], because the loop above adds one to each per town.
    for (std::size_t i = 0; i < made.size(); ++i) {
      const WriteCount count = WriteTownFiles(out, made[i]);
      report << "rubble_towngen: " << lines[i] << "; " << count.written << " files written, " << count.unchanged
             << " unchanged, " << count.removed << " removed\n";
    }
    // Reached only after every town is written, so a failed run leaves an earlier stamp as it was.
    // Truncating rewrites the file, which renews its modification time.
    if (!stamp.empty()) {
      fs::create_directories(stamp.parent_path());
      std::ofstream(stamp, std::ios::trunc) << "made\n";
    }
  } catch (const std::exception& error) {
    errors << "rubble_towngen: " << error.what() << '\n';
    return 1;
  }
  return 0;
}

}  // namespace rubble::towngen
