/*
 * Runs the game binary as a child process and collects what it left behind. RunGame builds the
 * argument and environment arrays, points the child's standard streams at files, waits for it to
 * end, and only then reads and parses the output. Output goes to files rather than pipes, so a
 * talkative child cannot block on a full pipe while the parent waits. PlayScript is the same run
 * with fixed options.
 */
#include "support/GameProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>
#include <string_view>

#include <gtest/gtest.h>

#include "support/RunnerLines.h"

extern char** environ;

namespace rubble::test {

std::string ReadText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  // For an empty or unreadable file this sets the fail bit of text, but str() still gives "".
  text << in.rdbuf();
  return text.str();
}

GameRun RunGame(const std::vector<std::string>& args, const std::filesystem::path& stdinFile,
                const std::filesystem::path& folder, const std::vector<std::string>& environment) {
  // The game steps its physics on one thread unless told otherwise: the runs' outcomes are
  // compared to the step, and several threads may order Bullet's contacts differently.
  std::vector<std::string> all = {RUBBLE_BINARY, "--physics-threads", "1"};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // The pointers lead into the strings of `all`, which must not change or grow from here until the
  // spawn. The same holds for `variables` and envp below.
  for (std::string& arg : all) argv.push_back(arg.data());
  argv.push_back(nullptr);

  std::vector<std::string> variables = environment;
  for (char** each = environ; *each; ++each) {
    const std::string_view variable(*each);
    bool replaced = false;
    // Compares names up to and including '=', so "XDG_DATA_HOME=/x" replaces only that variable
    // and not one whose name merely starts alike. Every entry needs its '=': without one, npos + 1
    // wraps to 0 and the empty prefix matches every inherited variable.
    for (const std::string& own : environment)
      replaced = replaced || variable.starts_with(own.substr(0, own.find('=') + 1));
    if (!replaced) variables.emplace_back(variable);
  }
  std::vector<char*> envp;
  for (std::string& variable : variables) envp.push_back(variable.data());
  envp.push_back(nullptr);

  const std::filesystem::path out = folder / "stdout.txt";
  const std::filesystem::path err = folder / "stderr.txt";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, stdinFile.c_str(), O_RDONLY, 0);
  // Truncates, so a second run in the same folder overwrites the first one's output. The folder
  // itself must already exist.
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  // posix_spawn returns the error number itself, and takes argv[0] as a path without searching
  // PATH.
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  GameRun run;
  if (spawned != 0) {
    ADD_FAILURE() << "cannot start " << RUBBLE_BINARY << ": error " << spawned;
    return run;
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // A child ended by a signal has no exit status and gives -1, as does one that never started;
  // only the latter also fails the test here.
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = ReadText(out);
  run.err = ReadText(err);
  run.lines = ParseLines(run.out);
  return run;
}

GameRun PlayScript(const std::filesystem::path& content, const std::filesystem::path& script,
                   const std::filesystem::path& prefs, const std::filesystem::path& folder) {
  // With /dev/null as standard input the game meets end of file at once instead of waiting on the
  // terminal.
  return RunGame({"--headless", "--content", content.string(), "--script", script.string(), "--prefs", prefs.string()},
                 "/dev/null", folder, {"XDG_DATA_HOME=" + (folder / "data").string()});
}

}  // namespace rubble::test
