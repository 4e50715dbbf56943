#include "platform/prefs/PrefsStore.h"

#include "platform/core/DebugLog.h"

#include <sqlite3.h>

#include <cctype>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <system_error>
#include <utility>

namespace rubble {
namespace {

namespace fs = std::filesystem;

class Statement {
public:
  Statement(sqlite3* db, const char* sql) : rc_(sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr)) {}
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  int Prepared() const { return rc_; }
  sqlite3_stmt* Get() const { return stmt_; }

private:
  sqlite3_stmt* stmt_ = nullptr;
  int rc_;
};

bool IsDamage(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

std::string ColumnText(sqlite3_stmt* stmt, int column) {
  const unsigned char* text = sqlite3_column_text(stmt, column);
  if (text == nullptr) return {};
  return {reinterpret_cast<const char*>(text), static_cast<std::size_t>(sqlite3_column_bytes(stmt, column))};
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

fs::path WithSuffix(const fs::path& path, std::string_view suffix) {
  fs::path result = path;
  result += std::string(suffix);
  return result;
}

}  // namespace

PrefsStore::PrefsStore(std::filesystem::path file, DebugLog& log) : file_(std::move(file)), log_(log) {
  if (file_.empty()) return;
  try {
    if (Open() && LoadAll()) {
      // SQLite quietly opens a file it may not write as read-only; every later save would fail.
      if (sqlite3_db_readonly(db_, "main") != 1) return;
      problem_ = "the file is read-only";
      problemIsDamage_ = true;
    }
    std::error_code ec;
    if (problemIsDamage_ && fs::is_regular_file(file_, ec)) {
      MoveAsideAndReopen(problem_);
    } else {
      Close();
      ReportOnce("Stored settings file " + Quoted(file_) + " cannot be used (" + problem_ +
                 "); settings are kept in memory for this run");
    }
  } catch (...) {
    Close();
  }
}

PrefsStore::~PrefsStore() { Close(); }

int32_t PrefsStore::GetInt(std::string_view key) const {
  const auto found = values_.find(key);
  return found == values_.end() ? 0 : found->second;
}

void PrefsStore::SetInt(std::string_view key, int32_t value) {
  try {
    if (const auto found = values_.find(key); found != values_.end())
      found->second = value;
    else
      values_.emplace(std::string(key), value);
    if (db_ == nullptr) return;

    const int rc = unsaved_ ? SaveAll() : WriteRow(key, value);
    if (rc == SQLITE_OK) {
      unsaved_ = false;
      return;
    }
    if (IsDamage(rc)) {
      MoveAsideAndReopen(std::string("saving failed: ") + sqlite3_errstr(rc));
      return;
    }
    unsaved_ = true;
    ReportOnce("Could not save settings to " + Quoted(file_) + " (" + sqlite3_errstr(rc) +
               "); they are kept in memory and saved again with the next change");
  } catch (...) {
  }
}

bool PrefsStore::Open() {
  Close();
  problem_.clear();
  problemIsDamage_ = false;

  std::error_code ec;
  const fs::path folder = file_.parent_path();
  if (!folder.empty()) {
    fs::create_directories(folder, ec);
    if (ec) return Fail("its folder " + Quoted(folder) + " cannot be made: " + ec.message(), false);
  }

  const std::string name = file_.string();
  int rc = sqlite3_open_v2(name.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    std::string why = db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    if (const int err = db_ != nullptr ? sqlite3_system_errno(db_) : 0; err != 0)
      why += ": " + std::generic_category().message(err);
    return Fail(why, (rc & 0xff) == SQLITE_CANTOPEN || IsDamage(rc));
  }
  sqlite3_extended_result_codes(db_, 1);
  // Another copy of the game may be saving at the same moment.
  sqlite3_busy_timeout(db_, 2000);

  {
    Statement check(db_, "PRAGMA quick_check");
    rc = check.Prepared();
    std::string verdict;
    if (rc == SQLITE_OK)
      while ((rc = sqlite3_step(check.Get())) == SQLITE_ROW)
        if (verdict.empty()) verdict = ColumnText(check.Get(), 0);
    if (rc != SQLITE_DONE) return Fail(sqlite3_errmsg(db_), IsDamage(rc));
    if (verdict != "ok") return Fail("integrity check failed: " + verdict, true);
  }

  int columns = 0;
  bool shapeMatches = true;
  {
    Statement info(db_, "PRAGMA table_info(prefs)");
    rc = info.Prepared();
    if (rc == SQLITE_OK)
      while ((rc = sqlite3_step(info.Get())) == SQLITE_ROW) {
        const std::string column = ColumnText(info.Get(), 1);
        const std::string type = ColumnText(info.Get(), 2);
        const bool primaryKey = sqlite3_column_int(info.Get(), 5) != 0;
        if (columns == 0)
          shapeMatches = shapeMatches && EqualsNoCase(column, "key") && EqualsNoCase(type, "TEXT") && primaryKey;
        else if (columns == 1)
          shapeMatches = shapeMatches && EqualsNoCase(column, "value") && EqualsNoCase(type, "INTEGER") && !primaryKey;
        ++columns;
      }
    if (rc != SQLITE_DONE) return Fail(sqlite3_errmsg(db_), IsDamage(rc));
  }
  if (columns == 0) {
    rc = Exec("CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)");
    if (rc != SQLITE_OK) return Fail(sqlite3_errmsg(db_), IsDamage(rc) || (rc & 0xff) == SQLITE_READONLY);
  } else if (columns != 2 || !shapeMatches) {
    return Fail("its prefs table has another shape", true);
  }
  return true;
}

bool PrefsStore::LoadAll() {
  Statement select(db_, "SELECT key, value FROM prefs");
  int rc = select.Prepared();
  int badRows = 0;
  if (rc == SQLITE_OK)
    while ((rc = sqlite3_step(select.Get())) == SQLITE_ROW) {
      sqlite3_stmt* row = select.Get();
      if (sqlite3_column_type(row, 0) == SQLITE_NULL) continue;
      const sqlite3_int64 value = sqlite3_column_int64(row, 1);
      if (sqlite3_column_type(row, 1) != SQLITE_INTEGER || value < INT32_MIN || value > INT32_MAX) {
        ++badRows;
        continue;
      }
      values_[ColumnText(row, 0)] = static_cast<int32_t>(value);
    }
  if (rc != SQLITE_DONE) return Fail(sqlite3_errmsg(db_), IsDamage(rc));
  if (badRows > 0) return Fail(std::to_string(badRows) + " stored values are not 32-bit integers", true);
  return true;
}

void PrefsStore::MoveAsideAndReopen(std::string_view why) {
  Close();
  const fs::path aside = AsideName();
  std::error_code ec;
  fs::rename(file_, aside, ec);
  const std::string what = "Stored settings file " + Quoted(file_) + " is unusable (" + std::string(why) + ")";
  reported_ = true;
  if (ec) {
    log_.Error(what + " and could not be moved aside to " + Quoted(aside) + " (" + ec.message() +
               "); settings are kept in memory for this run");
    return;
  }
  // A journal left beside the old file would otherwise be played back into the fresh one.
  for (const std::string_view suffix : {"-journal", "-wal", "-shm"}) {
    std::error_code ignored;
    if (fs::exists(WithSuffix(file_, suffix), ignored))
      fs::rename(WithSuffix(file_, suffix), WithSuffix(aside, suffix), ignored);
  }

  const std::string moved = what + "; moved it to " + Quoted(aside);
  const std::string carried =
      values_.empty() ? std::string() : " with the " + std::to_string(values_.size()) + " settings known this run";
  if (!Open()) {
    log_.Error(moved + ", but a fresh store cannot be made (" + problem_ + "); settings are kept in memory for this run");
    return;
  }
  if (const int rc = SaveAll(); rc != SQLITE_OK) {
    Close();
    log_.Error(moved + ", but the fresh store refuses writes (" + sqlite3_errstr(rc) +
               "); settings are kept in memory for this run");
    return;
  }
  unsaved_ = false;
  log_.Error(moved + " and started a fresh one" + carried);
}

void PrefsStore::ReportOnce(std::string_view what) {
  if (reported_) return;
  reported_ = true;
  log_.Error(what);
}

void PrefsStore::Close() {
  // close_v2 waits for any statement still alive on an early return before letting go.
  if (db_ != nullptr) sqlite3_close_v2(db_);
  db_ = nullptr;
}

bool PrefsStore::Fail(std::string why, bool damaged) {
  Close();
  problem_ = std::move(why);
  problemIsDamage_ = damaged;
  return false;
}

int PrefsStore::Exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }

int PrefsStore::WriteRow(std::string_view key, int32_t value) {
  if (key.size() > static_cast<std::size_t>(INT_MAX)) return SQLITE_TOOBIG;
  Statement insert(db_, "INSERT OR REPLACE INTO prefs(key, value) VALUES(?1, ?2)");
  if (insert.Prepared() != SQLITE_OK) return insert.Prepared();
  // An empty view may carry a null pointer, which SQLite would bind as NULL rather than ''.
  const char* text = key.empty() ? "" : key.data();
  int rc = sqlite3_bind_text(insert.Get(), 1, text, static_cast<int>(key.size()), nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_bind_int64(insert.Get(), 2, value);
  if (rc == SQLITE_OK) rc = sqlite3_step(insert.Get());
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int PrefsStore::SaveAll() {
  int rc = Exec("BEGIN IMMEDIATE");
  if (rc != SQLITE_OK) return rc;
  for (const auto& [key, value] : values_)
    if (rc = WriteRow(key, value); rc != SQLITE_OK) {
      Exec("ROLLBACK");
      return rc;
    }
  rc = Exec("COMMIT");
  if (rc != SQLITE_OK) Exec("ROLLBACK");
  return rc;
}

std::filesystem::path PrefsStore::AsideName() const {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32] = {};
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  const fs::path base = WithSuffix(file_, std::string(".damaged-") + stamp);
  fs::path candidate = base;
  std::error_code ec;
  for (int counter = 2; fs::exists(fs::symlink_status(candidate, ec)) && counter < 10000; ++counter)
    candidate = WithSuffix(base, "-" + std::to_string(counter));
  return candidate;
}

std::filesystem::path DefaultDataFolder() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0')
    return std::filesystem::path(xdg) / "rubble";
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
    return std::filesystem::path(home) / ".local" / "share" / "rubble";
  std::error_code ec;
  return std::filesystem::current_path(ec) / "rubble-data";
}

std::filesystem::path DefaultPrefsFile() { return DefaultDataFolder() / "prefs.sqlite"; }

}  // namespace rubble
