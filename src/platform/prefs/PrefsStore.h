#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

struct sqlite3;

namespace rubble {

class DebugLog;

/// Stored settings: a persistent map from string keys to 32-bit integers, kept in an SQLite
/// database. A missing key reads 0; every write is committed at once.
///
/// A damaged or unreadable database never stops the game: it is reported once on the debug
/// log, moved aside next to itself (never deleted), and play goes on with a fresh store. When
/// not even a fresh file can be made, the store keeps its values in memory for this run.
class PrefsStore {
public:
  /// Opens or creates the store at `file`, making its folder when needed. An empty path makes
  /// a store that lives in memory only, without complaint (tests and benchmarks use it).
  PrefsStore(std::filesystem::path file, DebugLog& log);
  ~PrefsStore();
  PrefsStore(const PrefsStore&) = delete;
  PrefsStore& operator=(const PrefsStore&) = delete;

  /// The value of `key`; 0 when it was never written.
  int32_t GetInt(std::string_view key) const;
  /// Stores `value` under `key`, replacing any earlier value, and commits.
  void SetInt(std::string_view key, int32_t value);

  /// The database file this store uses.
  const std::filesystem::path& File() const { return file_; }
  /// False when the store fell back to memory because no file could be used.
  bool IsPersistent() const { return db_ != nullptr; }

private:
  bool Open();
  bool LoadAll();
  void MoveAsideAndReopen(std::string_view why);
  void ReportOnce(std::string_view what);
  void Close();
  bool Fail(std::string why, bool damaged);
  int Exec(const char* sql);
  int WriteRow(std::string_view key, int32_t value);
  int SaveAll();
  std::filesystem::path AsideName() const;

  std::filesystem::path file_;
  DebugLog& log_;
  sqlite3* db_ = nullptr;
  std::map<std::string, int32_t, std::less<>> values_;
  bool reported_ = false;
  // Why the last Open or LoadAll failed, and whether the file itself is at fault (so it is
  // moved aside) rather than the place it lives in.
  std::string problem_;
  bool problemIsDamage_ = false;
  // A write failed, so the disk lags behind values_; the next write saves everything.
  bool unsaved_ = false;
};

/// The platform's folder for the user's data (on a desktop, $XDG_DATA_HOME/rubble or
/// ~/.local/share/rubble).
std::filesystem::path DefaultDataFolder();
/// The stored-settings file inside the data folder.
std::filesystem::path DefaultPrefsFile();

}  // namespace rubble
