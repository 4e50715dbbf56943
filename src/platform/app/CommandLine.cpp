/*
 * Turns the program's arguments into a CommandLine, or into a text saying what is wrong with them.
 * ParseCommandLine judges each argument by its own form, and RefuseCommandLine judges parsed
 * options against each other and against the file system. Neither prints or exits; that is left to
 * the caller.
 */
#include "platform/app/CommandLine.h"

#include <string_view>
#include <system_error>

#include "platform/core/NumberText.h"

namespace rubble {

std::string CommandLineUsage() {
  return "usage: rubble [--headless] [--script FILE] [--scene NAME|INDEX] [--prefs PATH]\n"
         "              [--fps N] [--screen WxH] [--content DIR] [--generated DIR] [--fullscreen]\n"
         "              [--screenshot FILE [--after SECONDS]] [--physics-threads N]\n"
         "  --headless   run without window, GPU or sound, reading commands (one a line)\n"
         "  --script     run the commands of FILE (in the window, or headless with --headless)\n"
         "  --fullscreen fill the screen\n"
         "  --screenshot write a PNG of the frame shown after --after seconds (default 3), then quit\n"
         "  --scene      start in this scene of the build list (default: index 0)\n"
         "  --prefs      keep stored settings in this file\n"
         "  --fps        frames per second of the headless loop (default 60)\n"
         "  --screen     screen size in pixels (default 1280x720)\n"
         "  --content    the content folder\n"
         "  --generated  the generated content folder, read for what the content folder lacks (\"\" for none)\n"
         "  --physics-threads  threads the physics steps on, 1 to 64 (default: the settings' \"physicsThreads\",\n"
         "               else the cores less one, at most 8)\n";
}

// Returns the reason for refusing, or nullopt when the options can be used. The first problem
// found is the one reported.
std::optional<std::string> RefuseCommandLine(const CommandLine& options, const std::filesystem::path& generatedRoot) {
  namespace fs = std::filesystem;
  // With an error code the queries below answer false instead of throwing. A script that does not
  // exist therefore passes here, while a content folder that does not exist is refused as not
  // being a folder.
  std::error_code ignored;
  if (options.script && fs::is_directory(*options.script, ignored))
    return "the script " + options.script->string() + " is a folder, not a file";
  if (options.headless) {
    if (options.screenshot) return "--screenshot " + options.screenshot->string() + " needs the window, not --headless";
    if (options.fullscreen) return "--fullscreen needs the window, not --headless";
  }
  if (options.content) {
    const fs::path& content = *options.content;
    if (!fs::is_directory(content, ignored)) return "the content folder " + content.string() + " is not a folder";
    // The build list may come from either folder. An empty generated root is left out, as joining
    // it with the file name would look in the working directory.
    const bool listed = fs::is_regular_file(content / "build.json", ignored) ||
                        (!generatedRoot.empty() && fs::is_regular_file(generatedRoot / "build.json", ignored));
    if (!listed) return "the content folder " + content.string() + " has no build list (build.json)";
  }
  return std::nullopt;
}

// Stops at the first bad argument and returns its message. When an option is repeated, the last
// one wins.
std::variant<CommandLine, std::string> ParseCommandLine(int argc, const char* const* argv) {
  CommandLine options;
  // Starts at 1 because argv[0] is by convention the program's own name.
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // Takes the next argument and moves i past it, so the loop does not see it as an option. The
    // text is taken as it stands: "--scene --headless" asks for a scene called "--headless".
    const auto value = [&]() -> std::optional<std::string_view> {
      if (i + 1 >= argc) return std::nullopt;
      return std::string_view(argv[++i]);
    };
    if (arg == "--headless") {
      options.headless = true;
    } else if (arg == "--fullscreen") {
      options.fullscreen = true;
    } else if (arg == "--help" || arg == "-h") {
      // Only noted, and parsing goes on, so a bad argument after --help still returns an error.
      options.help = true;
    } else if (arg == "--script" || arg == "--scene" || arg == "--prefs" || arg == "--content" || arg == "--generated" ||
               arg == "--fps" || arg == "--physics-threads" ||
               arg == "--screen" || arg == "--screenshot" || arg == "--after") {
      const auto text = value();
      if (!text) return std::string(arg) + " needs a value";
      if (arg == "--script") options.script = std::filesystem::path(*text);
      else if (arg == "--scene") options.scene = std::string(*text);
      else if (arg == "--prefs") options.prefs = std::filesystem::path(*text);
      else if (arg == "--content") options.content = std::filesystem::path(*text);
      else if (arg == "--generated") options.generated = std::filesystem::path(*text);
      else if (arg == "--screenshot") options.screenshot = std::filesystem::path(*text);
      else if (arg == "--after") {
        const auto seconds = ParseFloat(*text);
        // 0 is accepted. The option also passes without --screenshot, as neither function ties the
        // two together.
        if (!seconds || *seconds < 0) return "--after needs a number of seconds, got " + std::string(*text);
        options.after = *seconds;
      }
      else if (arg == "--physics-threads") {
        const auto threads = ParseInt32(*text);
        // Both limits are allowed values; the same goes for --fps below.
        if (!threads || *threads < 1 || *threads > 64)
          return "--physics-threads needs a number from 1 to 64, got " + std::string(*text);
        options.physicsThreads = *threads;
      }
      else if (arg == "--fps") {
        const auto fps = ParseFloat(*text);
        if (!fps || *fps < 1 || *fps > 1000) return "--fps needs a number from 1 to 1000, got " + std::string(*text);
        options.fps = *fps;
      } else {
        // Only --screen reaches this branch, so an option added to the list above needs its own
        // case before it. "1280x720" has its x at index 4, which gives "1280" and "720".
        const std::size_t x = text->find('x');
        // Without an x both sizes stay empty, and the check below returns the same message as for
        // a bad number.
        const auto width = x == std::string_view::npos ? std::nullopt : ParseInt32(text->substr(0, x));
        const auto height = x == std::string_view::npos ? std::nullopt : ParseInt32(text->substr(x + 1));
        // Each side may be 1 to 16384, so "0x720" is refused.
        if (!width || !height || *width < 1 || *height < 1 || *width > 16384 || *height > 16384)
          return "--screen needs WIDTHxHEIGHT, got " + std::string(*text);
        options.screenWidth = *width;
        options.screenHeight = *height;
      }
    } else {
      return "unknown argument " + std::string(arg);
    }
  }
  return options;
}

}  // namespace rubble
