#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <variant>

namespace rubble {

/// What the game binary was asked to do.
struct CommandLine {
  bool headless = false;
  bool help = false;
  std::optional<std::filesystem::path> script;   // commands from a file instead of standard input
  std::string scene = "0";                        // the first scene, by name or build index
  std::optional<std::filesystem::path> prefs;     // the stored-settings file
  std::optional<std::filesystem::path> content;   // the content folder
  std::optional<std::filesystem::path> generated;  // the generated content folder, "" for none
  bool fullscreen = false;
  std::optional<std::filesystem::path> screenshot;  // a PNG of the frame shown after `after` seconds
  double after = 3;
  double fps = 60;
  int screenWidth = 1280;
  int screenHeight = 720;
  int physicsThreads = 0;  // 0: the settings', else the default
};

/// Reads the arguments; a message when they are wrong.
std::variant<CommandLine, std::string> ParseCommandLine(int argc, const char* const* argv);

/// Why the game cannot start as asked, though the arguments read: a script that is a folder,
/// an option of the window given with --headless, a content folder without a build list
/// (build.json there or in `generatedRoot`, the generated content folder in use). nullopt
/// when it can start.
std::optional<std::string> RefuseCommandLine(const CommandLine& options, const std::filesystem::path& generatedRoot);

/// The usage text.
std::string CommandLineUsage();

}  // namespace rubble
