/*
 * Runs the game binary as a child process and reports whether it exited with code 0. The
 * constructor writes the script into a folder named after this process's id, Problem tells whether
 * binary and script are there, and each Run spawns the game and waits for it. The folder also
 * holds the settings file and goes with the object.
 */
#include "HeadlessGame.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

extern char** environ;

namespace rubble::bench {

namespace fs = std::filesystem;

fs::path GameBinary() {
  std::error_code error;
  const fs::path self = fs::read_symlink("/proc/self/exe", error);
  // From build/x/bench/tool this gives build/x/src/rubble; an unreadable link gives an empty path,
  // which Problem reports.
  return error ? fs::path() : self.parent_path().parent_path() / "src" / "rubble";
}

HeadlessGame::HeadlessGame(const std::string& script)
    : folder_(fs::temp_directory_path() / ("rubble-bench-" + std::to_string(getpid()))), binary_(GameBinary()) {
  fs::create_directories(folder_);
  if (std::FILE* file = std::fopen((folder_ / "script.txt").c_str(), "w")) {
    written_ = std::fputs(script.c_str(), file) >= 0;
    // Buffered text may fail to reach the disk only at the close, so both results count; fclose
    // stands first so that it runs even after a failed write.
    written_ = std::fclose(file) == 0 && written_;
  }
}

HeadlessGame::~HeadlessGame() {
  std::error_code ignored;
  fs::remove_all(folder_, ignored);
}

std::string HeadlessGame::Problem() const {
  if (!fs::exists(binary_)) return "cannot run " + binary_.string();
  if (!written_) return "cannot write the script in " + folder_.string();
  return "";
}

bool HeadlessGame::Run(long* peakKb) {
  const fs::path prefs = folder_ / "prefs.sqlite";
  std::error_code ignored;
  fs::remove(prefs, ignored);  // each run is a first launch
  std::vector<std::string> args = {binary_.string(), "--headless", "--content", RUBBLE_CONTENT_DIR,
                                   "--script",       (folder_ / "script.txt").string(), "--prefs", prefs.string()};
  std::vector<char*> argv;
  // These pointers lead into the strings of args, which must stay unchanged until the spawn.
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  int status = -1;
  rusage usage{};
  // wait4 gives the usage of this one child; if the spawn fails, it is skipped and the peak stays
  // 0.
  const bool ran = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0 &&
                   wait4(pid, &status, 0, &usage) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  posix_spawn_file_actions_destroy(&actions);
  if (peakKb) *peakKb = usage.ru_maxrss;
  return ran;
}

}  // namespace rubble::bench
