#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace rubble {
namespace {

namespace fs = std::filesystem;

// The sources, found beside the test data.
fs::path SourceRoot() { return fs::path(RUBBLE_TEST_DATA_DIR).parent_path().parent_path() / "src"; }

// Every `#include "..."` line of the files below `folder` that names a header starting with one
// of `forbidden`, as "file: line".
std::vector<std::string> IncludesOf(const fs::path& folder, const std::vector<std::string>& forbidden) {
  std::vector<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path());
    std::string line;
    while (std::getline(in, line)) {
      if (line.rfind("#include \"", 0) != 0) continue;
      const std::string header = line.substr(10);
      for (const std::string& prefix : forbidden)
        if (header.rfind(prefix, 0) == 0) found.push_back(entry.path().string() + ": " + line);
    }
  }
  return found;
}

TEST(LayeringTest, NoEngineFolderBelowTheAppIncludesTheAppOrTheGame) {
  const fs::path engine = SourceRoot() / "platform";
  ASSERT_TRUE(fs::is_directory(engine)) << engine;
  const std::vector<std::string> game = {"flow/", "targeting/", "weapons/", "destruction/", "behaviours/",
                                         "audio/", "ads/", "consent/", "GameInfo"};
  for (const auto& entry : fs::directory_iterator(engine)) {
    const std::string floor = entry.path().filename().string();
    // The app wires the floors below it; the windowed player sits on top of the app.
    if (!entry.is_directory() || floor == "app" || floor == "player") continue;
    std::vector<std::string> forbidden = game;
    forbidden.push_back("platform/app/");
    forbidden.push_back("platform/player/");
    EXPECT_EQ(IncludesOf(entry.path(), forbidden), std::vector<std::string>{}) << floor;
  }
  EXPECT_EQ(IncludesOf(engine / "app", game), std::vector<std::string>{});
}

}  // namespace
}  // namespace rubble
