#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace rubble::test {

/// What a run of the game binary gave back.
struct GameRun {
  int exitCode = -1;
  std::string out;                  // standard output as it came
  std::string err;                  // standard error
  std::vector<nlohmann::json> lines;  // standard output, one JSON object a line (discarded where not JSON)
};

/// Runs the built game binary with `args`, its standard input read from `stdinFile`, with the
/// environment of the tests plus `environment` ("NAME=value", replacing a variable of the same
/// name), its output kept in files of `folder`; waits for it to end.
GameRun RunGame(const std::vector<std::string>& args, const std::filesystem::path& stdinFile,
                const std::filesystem::path& folder, const std::vector<std::string>& environment = {});

/// Plays `script` headless on the content folder `content`, with the stored settings in `prefs`
/// and the data folder in `folder`, so that no settings of the user's own take part.
GameRun PlayScript(const std::filesystem::path& content, const std::filesystem::path& script,
                   const std::filesystem::path& prefs, const std::filesystem::path& folder);

/// A file's whole text ("" when it cannot be read).
std::string ReadText(const std::filesystem::path& file);

}  // namespace rubble::test
