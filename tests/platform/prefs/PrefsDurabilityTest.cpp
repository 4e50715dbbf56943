// The game killed outright while it saves settings: the store it leaves is whole, and holds
// every value the game confirmed, or at most the one it was writing.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/EngineFixture.h"

extern char** environ;

namespace rubble::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The headless game with its standard input and output on pipes, so that each command can wait
// for its answer.
class RunningGame {
public:
  RunningGame(const fs::path& prefs, const fs::path& dataFolder) {
    int in[2];
    int out[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) return;
    std::vector<std::string> args = {RUBBLE_BINARY, "--headless", "--physics-threads", "1", "--content",
                                     TestContentRoot().string(), "--prefs", prefs.string()};
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::vector<std::string> variables = {"XDG_DATA_HOME=" + dataFolder.string()};
    for (char** each = environ; *each; ++each)
      if (!std::string_view(*each).starts_with("XDG_DATA_HOME=")) variables.emplace_back(*each);
    std::vector<char*> envp;
    for (std::string& variable : variables) envp.push_back(variable.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    close(out[1]);
    toGame_ = in[1];
    fromGame_ = out[0];
  }

  ~RunningGame() {
    Kill();
    if (toGame_ >= 0) close(toGame_);
    if (fromGame_ >= 0) close(fromGame_);
  }
  RunningGame(const RunningGame&) = delete;
  RunningGame& operator=(const RunningGame&) = delete;

  bool Started() const { return pid_ > 0; }

  bool Send(const std::string& line) {
    const std::string text = line + "\n";
    return write(toGame_, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  }

  /// The next line the game writes; nothing when it ends or stays silent for 20 seconds.
  std::optional<std::string> ReadLine() {
    for (;;) {
      if (const auto end = buffer_.find('\n'); end != std::string::npos) {
        std::string line = buffer_.substr(0, end);
        buffer_.erase(0, end + 1);
        return line;
      }
      pollfd wait{fromGame_, POLLIN, 0};
      if (poll(&wait, 1, 20000) <= 0) return std::nullopt;
      char chunk[4096];
      const ssize_t got = read(fromGame_, chunk, sizeof chunk);
      if (got <= 0) return std::nullopt;
      buffer_.append(chunk, static_cast<std::size_t>(got));
    }
  }

  void Kill() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

  /// Closes the game's input and waits for it to end; its exit code.
  int Finish() {
    close(toGame_);
    toGame_ = -1;
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

private:
  pid_t pid_ = -1;
  int toGame_ = -1;
  int fromGame_ = -1;
  std::string buffer_;
};

// What the file holds, read the way the game reads it (a journal left by the kill is rolled back).
struct OnDisk {
  bool exists = false;
  std::string integrity;
  std::map<std::string, int64_t> values;
};

OnDisk Inspect(const fs::path& file) {
  OnDisk found;
  std::error_code ec;
  if (!fs::exists(file, ec) || fs::file_size(file, ec) == 0) return found;
  found.exists = true;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.string().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    sqlite3_stmt* check = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr) == SQLITE_OK &&
        sqlite3_step(check) == SQLITE_ROW)
      found.integrity = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
    sqlite3_finalize(check);
    sqlite3_stmt* select = nullptr;
    // A kill before the table was made leaves a database without it.
    if (sqlite3_prepare_v2(db, "SELECT key, value FROM prefs", -1, &select, nullptr) == SQLITE_OK)
      while (sqlite3_step(select) == SQLITE_ROW)
        found.values[reinterpret_cast<const char*>(sqlite3_column_text(select, 0))] = sqlite3_column_int64(select, 1);
    sqlite3_finalize(select);
  }
  sqlite3_close(db);
  return found;
}

// The game's next answer to a prefs command, passing over its log lines; an error line fails.
std::optional<json> NextAnswer(RunningGame& game) {
  while (const auto line = game.ReadLine()) {
    json parsed = json::parse(*line, nullptr, false);
    if (parsed.contains("prefs")) return parsed["prefs"];
    if (parsed.contains("error") || parsed.is_discarded()) ADD_FAILURE() << "the game said: " << *line;
  }
  ADD_FAILURE() << "the game stopped answering";
  return std::nullopt;
}

int KillsToTry() {
  if (const char* text = std::getenv("RUBBLE_PREFS_KILLS"); text != nullptr && std::atoi(text) > 0)
    return std::atoi(text);
  return 50;
}

TEST(PrefsDurabilityTest, AGameKilledWhileSavingLeavesTheLastConfirmedValueOrTheNext) {
  TempFolder folder;
  const fs::path prefs = folder.Path() / "data" / "prefs.sqlite";
  const int kills = KillsToTry();
  const std::array<std::string, 3> keys = {"volume", "level", "consent"};
  std::mt19937 random(std::random_device{}());
  // A write to a dead game's input must fail, not end the test.
  struct sigaction ignore {};
  struct sigaction previous {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &previous);

  std::map<std::string, int64_t> confirmed;  // what the store must still hold
  int32_t counter = 0;
  int beforeAnyAnswer = 0, lastConfirmed = 0, next = 0, answers = 0;
  for (int run = 0; run < kills && !HasFailure(); ++run) {
    RunningGame game(prefs, folder.Path());
    ASSERT_TRUE(game.Started());
    const int confirmations = std::uniform_int_distribution<int>(0, 4)(random);
    std::string inFlight;
    int32_t inFlightValue = 0;
    for (int i = 0; i <= confirmations; ++i) {
      inFlight = keys[static_cast<std::size_t>(counter) % keys.size()];
      inFlightValue = ++counter;
      if (!game.Send("prefs set " + inFlight + " " + std::to_string(inFlightValue))) break;
      if (i == confirmations) break;
      const auto answer = NextAnswer(game);
      ASSERT_TRUE(answer);
      ASSERT_EQ((*answer)["value"], inFlightValue) << *answer;
      confirmed[inFlight] = inFlightValue;
      ++answers;
    }
    // The kill falls anywhere from the game's start to the end of the write of inFlight.
    std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 25000)(random)));
    game.Kill();

    const OnDisk disk = Inspect(prefs);
    if (disk.exists) {
      ASSERT_EQ(disk.integrity, "ok") << "run " << run;
    }
    if (disk.values.empty()) {
      EXPECT_TRUE(confirmed.empty()) << "run " << run << ": the confirmed settings are gone";
      ++beforeAnyAnswer;
      continue;
    }
    std::map<std::string, int64_t> expected = confirmed;
    if (disk.values == expected) {
      ++lastConfirmed;
      continue;
    }
    expected[inFlight] = inFlightValue;
    ASSERT_EQ(disk.values, expected) << "run " << run << ": neither the confirmed values nor the next";
    confirmed = expected;
    ++next;
  }

  // The game started on what the kills left reads it back and has nothing to complain about.
  RunningGame last(prefs, folder.Path());
  for (const std::string& key : keys) last.Send("prefs get " + key);
  std::map<std::string, int64_t> read;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const auto answer = NextAnswer(last);
    ASSERT_TRUE(answer);
    if ((*answer)["value"] != 0) read[(*answer)["key"].get<std::string>()] = (*answer)["value"].get<int64_t>();
  }
  EXPECT_EQ(last.Finish(), 0);
  EXPECT_EQ(read, confirmed);
  EXPECT_EQ(Inspect(prefs).integrity, "ok");
  for (const fs::directory_entry& entry : fs::directory_iterator(prefs.parent_path()))
    EXPECT_EQ(entry.path().filename().string().find(".damaged-"), std::string::npos) << entry.path();
  sigaction(SIGPIPE, &previous, nullptr);

  std::cout << "[ KILLS    ] " << kills << " kills after " << answers << " confirmed writes: " << beforeAnyAnswer
            << " before any value was saved, " << lastConfirmed << " held the last confirmed values, " << next
            << " held the next\n";
  RecordProperty("kills", kills);
  RecordProperty("lastConfirmed", lastConfirmed);
  RecordProperty("next", next);
}

}  // namespace
}  // namespace rubble::test
