/*
 * Keeps integer settings in a map in memory and copies changes to an SQLite table, so reading a
 * setting does not touch the file. A change, the periodic retry and the last attempt at closing
 * all go through Save, which opens the file first when it is closed. A set of unsaved keys is
 * emptied only after a commit, so a failed save loses nothing while the program runs. Failures
 * split in two: a file at fault is moved aside and a fresh one is filled from memory, while other
 * trouble is logged once and tried again later.
 */
#include "platform/prefs/PrefsStore.h"

#include "platform/core/DebugLog.h"
#include "platform/web/WebPage.h"

#include <sqlite3.h>

#include <algorithm>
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
  // Must stay declared before rc_: members are initialised in this order, and the prepare call
  // that sets rc_ also writes the handle here. After a failed prepare it is null, which
  // sqlite3_finalize accepts.
  sqlite3_stmt* stmt_ = nullptr;
  int rc_;
};

// Extended codes keep the primary code in the low byte: SQLITE_CORRUPT_VTAB is 267, and 267 & 0xff
// is 11, SQLITE_CORRUPT.
bool IsDamage(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

bool IsLocked(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// What went wrong, in words for the log. `db` may be null; its message is only read when
// `useMessage`, since a later statement (a rollback) replaces it.
std::string Describe(sqlite3* db, int rc, bool useMessage) {
  if (IsLocked(rc)) return "another program holds it locked";
  // Compared as a whole extended code, because other read-only codes do not point at the folder.
  if (rc == SQLITE_READONLY_DIRECTORY) return "its folder is read-only";
  std::string why = db != nullptr && useMessage ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  const int primary = rc & 0xff;
  // For these codes the operating system's own error tells more, such as a missing permission or a
  // full disk.
  if (db != nullptr && (primary == SQLITE_CANTOPEN || primary == SQLITE_IOERR || primary == SQLITE_FULL))
    if (const int err = sqlite3_system_errno(db); err != 0) why += ": " + std::generic_category().message(err);
  return why;
}

std::string ColumnText(sqlite3_stmt* stmt, int column) {
  // The text is fetched before its byte count, so that the count is of the UTF-8 form. Taking the
  // count also keeps a key with a zero byte inside whole.
  const unsigned char* text = sqlite3_column_text(stmt, column);
  if (text == nullptr) return {};
  return {reinterpret_cast<const char*>(text), static_cast<std::size_t>(sqlite3_column_bytes(stmt, column))};
}

// SQLite ignores case in column names and declared types, so a table declared with "Key text" has
// to pass as well. The casts matter because std::tolower is undefined for negative values.
bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

fs::path WithSuffix(const fs::path& path, std::string_view suffix) {
  // Appends to the file name itself, so "prefs.sqlite" with "-wal" gives "prefs.sqlite-wal"; the /
  // operator would make a new path component.
  fs::path result = path;
  result += std::string(suffix);
  return result;
}

// A retry after a failure waits only briefly for a lock: the frame is waiting too.
constexpr std::chrono::milliseconds kRetryWait{100};
// Tick tries from inside a frame, so it gives up on a locked file at once.
constexpr std::chrono::milliseconds kNoWait{0};

}  // namespace

PrefsStore::PrefsStore(std::filesystem::path file, DebugLog& log, PrefsTiming timing)
    : file_(std::move(file)), log_(log), timing_(timing) {
  if (file_.empty()) return;
  try {
    std::error_code ec;
    // Looked at before opening, because a successful open creates the table and the file is no
    // longer empty.
    const bool wasEmpty = fs::is_regular_file(file_, ec) && fs::file_size(file_, ec) == 0 && !ec;
    if (OpenAndLoad(timing_.lockWait)) {
      if (wasEmpty) log_.Warning("Stored settings file " + Quoted(file_) + " was empty; it is a fresh store now");
      return;
    }
    AfterFailedOpen();
  } catch (...) {
    Close();
  }
}

PrefsStore::~PrefsStore() {
  // An exception leaving a destructor would end the program.
  try {
    SaveBeforeQuit();
  } catch (...) {
  }
  Close();
}

int32_t PrefsStore::GetInt(std::string_view key) const {
  const auto found = values_.find(key);
  return found == values_.end() ? 0 : found->second;
}

void PrefsStore::SetInt(std::string_view key, int32_t value) {
  try {
    // Memory is changed first, so GetInt sees the new value even when the save below fails.
    if (const auto found = values_.find(key); found != values_.end())
      found->second = value;
    else
      values_.emplace(std::string(key), value);
    if (file_.empty()) return;
    if (!dirty_.contains(key)) dirty_.emplace(key);
    // A new change is not covered by an earlier report of lost settings, so SaveBeforeQuit has to
    // try again.
    lostReported_ = false;
    // With the usual wait of 2000 ms, a store already in trouble waits 100 ms; a configured wait
    // of 50 ms stays 50.
    Save(troubled_ ? std::min(kRetryWait, timing_.lockWait) : timing_.lockWait);
  } catch (...) {
  }
}

void PrefsStore::Tick(double realSeconds) {
  now_ = realSeconds;
  // A closed database is retried even with nothing unsaved, so that the values in the file can
  // still be read in.
  if (file_.empty() || (db_ != nullptr && dirty_.empty())) return;
  // Save stamps lastAttempt_, so an attempt made by SetInt also puts off the next one: after a try
  // at 10.0 seconds, the default interval allows another from 13.0.
  if (now_ - lastAttempt_ < timing_.retrySeconds) return;
  try {
    Save(kNoWait);
  } catch (...) {
  }
}

void PrefsStore::SaveBeforeQuit() {
  // When the owner has already called this and the loss was reported, the destructor's call
  // neither tries nor logs again.
  if (file_.empty() || dirty_.empty() || lostReported_) return;
  if (Save(timing_.lockWait)) return;
  lostReported_ = true;
  std::string keys;
  for (const std::string& key : dirty_) keys += (keys.empty() ? "\"" : ", \"") + key + "\"";
  log_.Error("Stored settings could not be saved to " + Quoted(file_) + " (" + trouble_ +
             "); these settings are lost: " + keys);
}

bool PrefsStore::OpenAndLoad(std::chrono::milliseconds wait) {
  if (!Open(wait) || !LoadAll()) return false;
  // SQLite quietly opens a file it may not write as read-only; every later save would fail.
  if (sqlite3_db_readonly(db_, "main") != 1) return true;
  // Counted as damage so that the file is moved aside and a writable one can take its place.
  // LoadAll has already run, so the fresh file receives the values just read.
  return Fail("the file is read-only", true);
}

void PrefsStore::AfterFailedOpen() {
  std::error_code ec;
  // Only a regular file is moved aside. In the other cases the database stays closed, which makes
  // the next Save open it again.
  if (problemIsDamage_ && fs::is_regular_file(file_, ec)) {
    MoveAsideAndReopen(problem_);
    return;
  }
  Close();
  ReportTrouble("Stored settings file " + Quoted(file_) + " cannot be used (" + problem_ +
                "); settings are kept in memory and saved there once it can be used");
}

// Returns true only when no change is left unsaved.
bool PrefsStore::Save(std::chrono::milliseconds wait) {
  lastAttempt_ = now_;
  if (db_ == nullptr) {
    if (!OpenAndLoad(wait)) {
      AfterFailedOpen();
      // AfterFailedOpen may have started a fresh store and written all of memory into it, in which
      // case this save has succeeded after all.
      return db_ != nullptr && dirty_.empty();
    }
  }
  if (dirty_.empty()) {
    Recovered();
    return true;
  }
  // The caller's wait holds for this write only; the usual one is put back right after it.
  sqlite3_busy_timeout(db_, static_cast<int>(wait.count()));
  const int rc = WriteAll(true);
  sqlite3_busy_timeout(db_, static_cast<int>(timing_.lockWait.count()));
  if (rc == SQLITE_OK) {
    dirty_.clear();
    Recovered();
#ifdef __EMSCRIPTEN__
    // The page's files go with the page: the browser's storage keeps the settings.
    WebPage::SaveStorage();
#endif
    return true;
  }
  if (IsDamage(rc)) {
    MoveAsideAndReopen(std::string("saving failed: ") + sqlite3_errstr(rc));
    return db_ != nullptr && dirty_.empty();
  }
  // The connection stays open and the unsaved keys stay marked, so Tick or the next change writes
  // them again.
  ReportTrouble("Could not save settings to " + Quoted(file_) + " (" + Describe(db_, rc, false) +
                "); they are kept in memory and saved as soon as the file can be written");
  return false;
}

bool PrefsStore::Open(std::chrono::milliseconds wait) {
  Close();
  problem_.clear();
  problemIsDamage_ = false;

  std::error_code ec;
  const fs::path folder = file_.parent_path();
  // A bare file name has no parent path, and there is then no folder to make.
  if (!folder.empty()) {
    fs::create_directories(folder, ec);
    if (ec) return Fail("its folder " + Quoted(folder) + " cannot be made: " + ec.message(), false);
  }

  const std::string name = file_.string();
  // SQLite usually hands back a handle even when opening fails. Describe reads the message from it
  // before Fail closes it.
  int rc = sqlite3_open_v2(name.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  // A file that cannot be opened (no permission, a folder in its place) is not damaged: it is
  // left where it is.
  if (rc != SQLITE_OK) return Fail(Describe(db_, rc, true), IsDamage(rc));
  sqlite3_extended_result_codes(db_, 1);
  // Another copy of the game, or a backup, may hold the file for a moment.
  sqlite3_busy_timeout(db_, static_cast<int>(wait.count()));

  {
    // SQLite does not read the file's content when opening it, so a file that is no database shows
    // up here. The check gives a single "ok" row or rows naming problems; the first is kept, and
    // stepping goes on to the end to catch a read error.
    Statement check(db_, "PRAGMA quick_check");
    rc = check.Prepared();
    std::string verdict;
    if (rc == SQLITE_OK)
      while ((rc = sqlite3_step(check.Get())) == SQLITE_ROW)
        if (verdict.empty()) verdict = ColumnText(check.Get(), 0);
    if (rc != SQLITE_DONE) return Fail(Describe(db_, rc, true), IsDamage(rc));
    if (verdict != "ok") return Fail("integrity check failed: " + verdict, true);
  }

  // The table may have columns a later version of the game added: only key and value are read
  // and written, and the rest is left as it is.
  int columns = 0;
  // Counted because the upsert in WriteRow needs key to be unique alone: a primary key of key plus
  // another column counts 2 and is refused.
  int keyColumns = 0;
  bool keyFits = false;
  bool valueFits = false;
  {
    Statement info(db_, "PRAGMA table_info(prefs)");
    rc = info.Prepared();
    if (rc == SQLITE_OK)
      while ((rc = sqlite3_step(info.Get())) == SQLITE_ROW) {
        const std::string column = ColumnText(info.Get(), 1);
        const std::string type = ColumnText(info.Get(), 2);
        // Column 5 is 0 outside the primary key, otherwise the column's position in it, counted
        // from 1.
        const bool primaryKey = sqlite3_column_int(info.Get(), 5) != 0;
        if (EqualsNoCase(column, "key")) keyFits = EqualsNoCase(type, "TEXT") && primaryKey;
        if (EqualsNoCase(column, "value")) valueFits = EqualsNoCase(type, "INTEGER") && !primaryKey;
        keyColumns += primaryKey ? 1 : 0;
        ++columns;
      }
    if (rc != SQLITE_DONE) return Fail(Describe(db_, rc, true), IsDamage(rc));
  }
  if (columns == 0) {
    rc = Exec("CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)");
    // A read-only file without the table is treated as damaged too, matching how OpenAndLoad
    // treats a read-only file that has it.
    if (rc != SQLITE_OK) return Fail(Describe(db_, rc, true), IsDamage(rc) || (rc & 0xff) == SQLITE_READONLY);
  } else if (!keyFits || !valueFits || keyColumns != 1) {
    return Fail("its prefs table has another shape", true);
  }
  sqlite3_busy_timeout(db_, static_cast<int>(timing_.lockWait.count()));
  return true;
}

bool PrefsStore::LoadAll() {
  Statement select(db_, "SELECT key, value FROM prefs");
  int rc = select.Prepared();
  int badRows = 0;
  if (rc == SQLITE_OK)
    while ((rc = sqlite3_step(select.Get())) == SQLITE_ROW) {
      sqlite3_stmt* row = select.Get();
      // SQLite allows a NULL in a text primary key not declared NOT NULL; such a row has no name
      // to be kept under.
      if (sqlite3_column_type(row, 0) == SQLITE_NULL) continue;
      const sqlite3_int64 value = sqlite3_column_int64(row, 1);
      // An INTEGER column in SQLite can still hold text, and a number such as 3000000000 is above
      // the 32-bit limit of 2147483647.
      if (sqlite3_column_type(row, 1) != SQLITE_INTEGER || value < INT32_MIN || value > INT32_MAX) {
        ++badRows;
        continue;
      }
      // A change made while the file could not be read is newer than what the file holds.
      std::string key = ColumnText(row, 0);
      if (!dirty_.contains(key)) values_[std::move(key)] = static_cast<int32_t>(value);
    }
  if (rc != SQLITE_DONE) return Fail(Describe(db_, rc, true), IsDamage(rc));
  // The good rows are already in memory by now, so of ten rows with one bad, nine go on into the
  // fresh file.
  if (badRows > 0) return Fail(std::to_string(badRows) + " stored values are not 32-bit integers", true);
  return true;
}

void PrefsStore::MoveAsideAndReopen(std::string_view why) {
  Close();
  const fs::path aside = AsideName();
  std::error_code ec;
  fs::rename(file_, aside, ec);
  const std::string what = "Stored settings file " + Quoted(file_) + " is unusable (" + std::string(why) + ")";
  if (ec) {
    ReportTrouble(what + " and could not be moved aside to " + Quoted(aside) + " (" + ec.message() +
                  "); settings are kept in memory and saved once a file can be used");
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
  // The move itself is news every time; what follows a failed fresh start is one trouble.
  troubled_ = false;
  if (!Open(timing_.lockWait)) {
    ReportTrouble(moved + ", but a fresh store cannot be made (" + problem_ +
                  "); settings are kept in memory and saved once it can be made");
    return;
  }
  // All known values are written, not just the unsaved ones, because the fresh file holds none of
  // them.
  if (const int rc = WriteAll(false); rc != SQLITE_OK) {
    Close();
    ReportTrouble(moved + ", but the fresh store refuses writes (" + Describe(nullptr, rc, false) +
                  "); settings are kept in memory and saved once it takes them");
    return;
  }
  dirty_.clear();
  log_.Error(moved + " and started a fresh one" + carried);
}

void PrefsStore::ReportTrouble(std::string_view what) {
  // Kept up to date even when the line is not logged again, so the message at quitting names the
  // latest cause.
  trouble_ = what;
  if (troubled_) return;
  troubled_ = true;
  log_.Error(what);
}

void PrefsStore::Recovered() {
  // Without this check each ordinary save would log a recovery.
  if (!troubled_) return;
  troubled_ = false;
  log_.Info("Stored settings file " + Quoted(file_) + " can be used again; the settings of this run are saved in it");
}

void PrefsStore::Close() {
  // close_v2 waits for any statement still alive on an early return before letting go.
  if (db_ != nullptr) sqlite3_close_v2(db_);
  db_ = nullptr;
}

// The reason arrives as a finished string, so closing the database cannot take its text away.
// Returning false lets callers fail in one statement.
bool PrefsStore::Fail(std::string why, bool damaged) {
  Close();
  problem_ = std::move(why);
  problemIsDamage_ = damaged;
  return false;
}

int PrefsStore::Exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }

int PrefsStore::WriteRow(std::string_view key, int32_t value) {
  if (key.size() > static_cast<std::size_t>(INT_MAX)) return SQLITE_TOOBIG;
  // An update in place keeps the other columns of a row that a later version may have added.
  Statement upsert(db_,
                   "INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value");
  if (upsert.Prepared() != SQLITE_OK) return upsert.Prepared();
  // An empty view may carry a null pointer, which SQLite would bind as NULL rather than ''.
  const char* text = key.empty() ? "" : key.data();
  // The null destructor tells SQLite not to copy the text, so the key has to stay alive until the
  // step below is done.
  int rc = sqlite3_bind_text(upsert.Get(), 1, text, static_cast<int>(key.size()), nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_bind_int64(upsert.Get(), 2, value);
  if (rc == SQLITE_OK) rc = sqlite3_step(upsert.Get());
  // A finished write steps to SQLITE_DONE; it is turned into SQLITE_OK so that callers test for
  // one value.
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int PrefsStore::WriteAll(bool onlyUnsaved) {
  // Takes the write lock at the start, so a file locked by another program fails here instead of
  // partway through the rows. The rows then go in together or not at all.
  int rc = Exec("BEGIN IMMEDIATE");
  if (rc == SQLITE_OK) {
    if (onlyUnsaved) {
      for (const std::string& key : dirty_)
        if (rc = WriteRow(key, GetInt(key)); rc != SQLITE_OK) break;
    } else {
      for (const auto& [key, value] : values_)
        if (rc = WriteRow(key, value); rc != SQLITE_OK) break;
    }
  }
  if (rc == SQLITE_OK) rc = Exec("COMMIT");
  // Autocommit is off only while a transaction is open, as after a failed row or commit. SQLite
  // rolls back by itself on some errors, and a second rollback would then fail. The first error
  // stays in rc.
  if (sqlite3_get_autocommit(db_) == 0) Exec("ROLLBACK");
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
  // A second file moved aside within the same second gets "-2", the next "-3". Asking for the
  // link's own status makes a dangling link count as a taken name.
  for (int counter = 2; fs::exists(fs::symlink_status(candidate, ec)) && counter < 10000; ++counter)
    candidate = WithSuffix(base, "-" + std::to_string(counter));
  return candidate;
}

std::filesystem::path DefaultDataFolder() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0')
    return std::filesystem::path(xdg) / "rubble";
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
    return std::filesystem::path(home) / ".local" / "share" / "rubble";
  // With the error code this call does not throw; on failure the path is empty and the result is
  // the relative "rubble-data".
  std::error_code ec;
  return std::filesystem::current_path(ec) / "rubble-data";
}

std::filesystem::path DefaultPrefsFile() { return DefaultDataFolder() / "prefs.sqlite"; }

}  // namespace rubble
