#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "towngen/StructureRecipe.h"
#include "towngen/TownRecipe.h"

namespace rubble::towngen {

/// One file the generator makes, by its path below the generated content folder.
struct OutputFile {
  std::string path;
  std::string bytes;
};

/// A town expanded: every file of it, and what it holds.
struct TownFiles {
  std::vector<OutputFile> files;
  /// The folders whose every file is the town's (a file there that was not made is stale).
  std::vector<std::string> folders;
  int structures = 0;
  int pieces = 0;
};

/// Expands `town`: each structure drawn from its recipe, its intact models and its pieces at
/// the three debris levels packed under `meshes/towns/<town>/`, its pieces templates under
/// `templates/towns/<town>/`, and the town template `templates/towns/<town>.json`. The
/// structures are made on up to `threads` threads; the files are the same whatever the number.
TownFiles BuildTown(const TownRecipe& town, const std::map<std::string, StructureRecipe>& structures, int threads);

}  // namespace rubble::towngen
