/*
 * Brings the files on disk in line with a generated set. Files whose bytes already match are left
 * untouched and the others are replaced through a temporary; only then are regular files in the
 * listed folders deleted if they are not part of the set.
 */
#include "towngen/OutputFolder.h"

#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>
#include <system_error>

namespace rubble::towngen {
namespace {

namespace fs = std::filesystem;

bool SameBytes(const fs::path& path, const std::string& bytes) {
  std::error_code error;
  // Comparing sizes first avoids reading a file that cannot match.
  if (!fs::is_regular_file(path, error) || fs::file_size(path, error) != bytes.size()) return false;
  std::ifstream file(path, std::ios::binary);
  const std::string held{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  return held == bytes;
}

void WriteWhole(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  const fs::path part = path.string() + ".part";
  {
    std::ofstream file(part, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Flushing brings out write errors before the rename, so the old file stays in place on
    // failure. A failed open ends up here too, as the stream keeps its failed state.
    if (!file.flush()) throw std::runtime_error(path.string() + ": cannot be written");
  }
  fs::rename(part, path);
}

}  // namespace

WriteCount WriteTownFiles(const fs::path& root, const TownFiles& files) {
  WriteCount count;
  std::set<fs::path> made;
  for (const OutputFile& file : files.files) {
    const fs::path path = root / file.path;
    // Both sides of the later lookup are normalised: without that, a/./b and a/b would differ and
    // a file just made could be deleted as stale.
    made.insert(path.lexically_normal());
    if (SameBytes(path, file.bytes)) {
      ++count.unchanged;
      continue;
    }
    WriteWhole(path, file.bytes);
    ++count.written;
  }
  for (const std::string& folder : files.folders) {
    const fs::path path = root / folder;
    if (!fs::is_directory(path)) continue;
    // Deletion waits until the walk is over, so the folder does not change under the iterator.
    std::vector<fs::path> stale;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(path))
      if (entry.is_regular_file() && !made.contains(entry.path().lexically_normal())) stale.push_back(entry.path());
    for (const fs::path& file : stale) {
      fs::remove(file);
      ++count.removed;
    }
  }
  return count;
}

}  // namespace rubble::towngen
