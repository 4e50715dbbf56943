#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "towngen/TownBuild.h"

namespace rubble::towngen {

/// What writing a town's files changed.
struct WriteCount {
  int written = 0;
  int unchanged = 0;
  int removed = 0;
};

/// Writes `files` below `root`, each only when its bytes differ from the file there (so what
/// did not change keeps its time and is not reloaded), under a temporary name renamed into
/// place; then removes the files of the town's folders that it did not make.
WriteCount WriteTownFiles(const std::filesystem::path& root, const TownFiles& files);

}  // namespace rubble::towngen
