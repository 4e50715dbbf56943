#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace rubble {

class DebugLog;

/// How long the stored settings wait for a file another program holds, and how often they try
/// again to save what could not be saved.
struct PrefsTiming {
  /// The longest wait for a lock at opening, at a write and at the final save.
  std::chrono::milliseconds lockWait{2000};
  /// Real seconds between two attempts to save settings still waiting to be saved.
  double retrySeconds = 3.0;
};

/// Stored settings: a persistent map from string keys to 32-bit integers, kept in an SQLite
/// database. A missing key reads 0; every write is committed at once.
///
/// A damaged database never stops the game: it is reported once on the debug log, moved aside
/// next to itself (never deleted), and play goes on with a fresh store. A database that cannot
/// be used for another reason (locked by another program, no permission, a full disk, a folder
/// that cannot be written) is left as it is: the settings are kept in memory, and the store
/// tries again with the next change, every few seconds (Tick) and when it closes; once the file
/// can be used, what it holds is read in and the changes of this run are written over it. What
/// still cannot be saved when the store closes is named on the log.
class PrefsStore {
public:
  /// Opens or creates the store at `file`, making its folder when needed. An empty path makes
  /// a store that lives in memory only, without complaint (tests and benchmarks use it).
  PrefsStore(std::filesystem::path file, DebugLog& log, PrefsTiming timing = {});
  /// Makes a last attempt to save what is still unsaved, and names on the log what is lost.
  ~PrefsStore();
  PrefsStore(const PrefsStore&) = delete;
  PrefsStore& operator=(const PrefsStore&) = delete;

  /// The value of `key`; 0 when it was never written.
  int32_t GetInt(std::string_view key) const;
  /// Stores `value` under `key`, replacing any earlier value, and commits.
  void SetInt(std::string_view key, int32_t value);

  /// Called every frame with the real seconds since the engine started: when settings wait to
  /// be saved, or the file could not be opened, tries again every `retrySeconds`.
  void Tick(double realSeconds);
  /// Tries once more, waiting for a lock as long as at opening, to save what is unsaved; when
  /// that fails, says on the log which settings are lost. The destructor calls it.
  void SaveBeforeQuit();

  /// The database file this store uses.
  const std::filesystem::path& File() const { return file_; }
  /// False while the store keeps its values in memory because the file cannot be used.
  bool IsPersistent() const { return db_ != nullptr; }
  /// The keys changed since the last save that worked, in order.
  std::vector<std::string> UnsavedKeys() const { return {dirty_.begin(), dirty_.end()}; }

private:
  bool Open(std::chrono::milliseconds wait);
  bool LoadAll();
  bool OpenAndLoad(std::chrono::milliseconds wait);
  void AfterFailedOpen();
  bool Save(std::chrono::milliseconds wait);
  void MoveAsideAndReopen(std::string_view why);
  void ReportTrouble(std::string_view what);
  void Recovered();
  void Close();
  bool Fail(std::string why, bool damaged);
  int Exec(const char* sql);
  int WriteRow(std::string_view key, int32_t value);
  int WriteAll(bool onlyUnsaved);
  std::filesystem::path AsideName() const;

  std::filesystem::path file_;
  DebugLog& log_;
  PrefsTiming timing_;
  sqlite3* db_ = nullptr;
  std::map<std::string, int32_t, std::less<>> values_;
  // Keys whose value in memory is newer than the file's; they win when the file is read again.
  std::set<std::string, std::less<>> dirty_;
  // A trouble was reported and has not cleared yet: one line per trouble, not one per attempt.
  bool troubled_ = false;
  // The last trouble's line, for the one said when settings are lost at quitting.
  std::string trouble_;
  bool lostReported_ = false;
  // Why the last Open or LoadAll failed, and whether the file itself is at fault (so it is
  // moved aside) rather than the place it lives in or another program holding it.
  std::string problem_;
  bool problemIsDamage_ = false;
  // Real seconds from Tick, and when the last attempt to save was made.
  double now_ = 0;
  double lastAttempt_ = 0;
};

/// The platform's folder for the user's data (on a desktop, $XDG_DATA_HOME/rubble or
/// ~/.local/share/rubble).
std::filesystem::path DefaultDataFolder();
/// The stored-settings file inside the data folder.
std::filesystem::path DefaultPrefsFile();

}  // namespace rubble
