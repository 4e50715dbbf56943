// The stored settings on a file of any bytes: the input is written as the store's SQLite file,
// which is then opened, read, written and closed as the game does. A damaged file is moved
// aside and play goes on with a fresh store; every sanitizer report or escaping exception is a
// find. The files of one input are removed before the next.
//
// RUBBLE_FUZZ_PREFS_SEED=<folder> makes the target write a store of the game's own making there
// (the seed of its corpus) and exit.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "FuzzSupport.h"
#include "platform/prefs/PrefsStore.h"

namespace rubble::fuzz {
namespace {

// The keys the game stores, and one that is in no file.
constexpr const char* kKeys[] = {"Accepted", "MyLevel", "DirectPlay", "Sound", "Fuzz"};

PrefsTiming Quick() {
  PrefsTiming timing;
  timing.lockWait = std::chrono::milliseconds(5);
  return timing;
}

void WriteSeed(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  DropLog sink;
  DebugLog log(&sink);
  PrefsStore store(folder / "seed.sqlite", log);
  int32_t value = 1;
  for (const char* key : kKeys) store.SetInt(key, value++);
}

}  // namespace
}  // namespace rubble::fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (const char* seed = std::getenv("RUBBLE_FUZZ_PREFS_SEED")) {
    rubble::fuzz::WriteSeed(seed);
    std::exit(0);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace rubble;
  using namespace rubble::fuzz;
  static DropLog sink;
  const std::filesystem::path folder = ScratchFolder() / "prefs";
  std::filesystem::create_directories(folder);
  WriteBytes(folder / "prefs.sqlite", AsText(data, size));
  {
    DebugLog log(&sink);
    PrefsStore store(folder / "prefs.sqlite", log, Quick());
    int32_t sum = 0;
    for (const char* key : kKeys) sum += store.GetInt(key);
    store.SetInt("MyLevel", sum);
    store.SetInt("Fuzz", store.GetInt("Fuzz") + 1);
    store.Tick(10.0);
  }
  // The file, its journal and whatever was moved aside.
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) std::filesystem::remove(entry.path(), ignored);
  return 0;
}
