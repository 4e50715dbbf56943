/*
 * Gives a fuzz process its own scratch folder, writes inputs to files and builds a linked mirror
 * of the content folder. The first call of ScratchFolder makes the folder and exit removes it.
 */
#include "FuzzSupport.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include <unistd.h>

namespace rubble::fuzz {
namespace {

struct Scratch {
  Scratch() {
    std::error_code ignored;
    const std::filesystem::path shm = "/dev/shm";
    const auto base = std::filesystem::is_directory(shm, ignored) ? shm : std::filesystem::temp_directory_path();
    path = base / ("rubble-fuzz-" + std::to_string(getpid()));
    // A crashed process leaves its folder behind, and process ids are reused, so leftovers are
    // cleared first.
    std::filesystem::remove_all(path, ignored);
    std::filesystem::create_directories(path);
  }
  ~Scratch() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  std::filesystem::path path;
};

}  // namespace

const std::filesystem::path& ScratchFolder() {
  static const Scratch scratch;
  return scratch.path;
}

void WriteBytes(const std::filesystem::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A failed open makes the write do nothing, so this check covers both.
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

// The target must be fresh, because create_symlink throws on an existing name. Writing through a
// link changes the real content, so remove the link before replacing such a file.
void MirrorContent(const std::filesystem::path& target, std::initializer_list<std::string_view> writable) {
  const std::filesystem::path source = RUBBLE_CONTENT_DIR;
  std::filesystem::create_directories(target);
  for (const auto& entry : std::filesystem::directory_iterator(source)) {
    const auto name = entry.path().filename();
    bool own = false;
    for (const std::string_view folder : writable) own = own || name == folder;
    if (!own) {
      std::filesystem::create_symlink(entry.path(), target / name);
      continue;
    }
    std::filesystem::create_directories(target / name);
    for (const auto& inner : std::filesystem::directory_iterator(entry.path()))
      std::filesystem::create_symlink(inner.path(), target / name / inner.path().filename());
  }
  // Adds the writable folders that the source lacks.
  for (const std::string_view folder : writable) std::filesystem::create_directories(target / folder);
}

}  // namespace rubble::fuzz
