/*
 * Exercises the settings store on real files: ordinary use, damaged or foreign databases, unusable
 * paths, and passing troubles such as a lock or a full disk. Tests prepare files without the
 * store, often run a PrefsStore in an inner scope so that its destructor takes part, then look at
 * the result through a second store or a direct SQLite connection. Log lines go to a memory sink,
 * and their number is asserted as strictly as the values. Tables of cases hold functions that
 * cause the damage or switch a trouble on and off. Direct connections meet the same troubles, so
 * these must be ended before reading back.
 */
#include "platform/prefs/PrefsStore.h"

#include "platform/core/DebugLog.h"
#include "platform/prefs/FaultyVfs.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

namespace rubble {
namespace {

namespace fs = std::filesystem;

using Settings = std::vector<std::pair<std::string, int32_t>>;

// Gives an empty string for a missing file as well as for an empty one, so a caller that needs
// content has to check for it.
std::string ReadBytes(const fs::path& file) {
  std::error_code ec;
  const auto size = fs::file_size(file, ec);
  if (ec) return {};
  std::string bytes(static_cast<std::size_t>(size), '\0');
  std::ifstream in(file, std::ios::binary);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return bytes;
}

// Overwrites the file in place instead of replacing it, so a connection that already has it open
// meets the new bytes.
void WriteBytes(const fs::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Builds a database the way an old or foreign file might look, without going through the store.
void MakeDatabase(const fs::path& file, const std::vector<std::string>& statements) {
  sqlite3* db = nullptr;
  // A failed ASSERT leaves only this helper; the calling test goes on.
  ASSERT_EQ(sqlite3_open(file.string().c_str(), &db), SQLITE_OK);
  for (const std::string& sql : statements)
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
  sqlite3_close(db);
}

// Reads through a connection of its own, so it sees only what has been committed. A file that does
// not open, a missing table and a missing key all give nullopt.
std::optional<int64_t> ReadFromDisk(const fs::path& file, const std::string& key) {
  sqlite3* db = nullptr;
  std::optional<int64_t> value;
  if (sqlite3_open_v2(file.string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* select = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &select, nullptr) == SQLITE_OK &&
        sqlite3_bind_text(select, 1, key.c_str(), static_cast<int>(key.size()), nullptr) == SQLITE_OK &&
        sqlite3_step(select) == SQLITE_ROW)
      value = sqlite3_column_int64(select, 0);
    sqlite3_finalize(select);
  }
  // Closed even when the open failed, since SQLite usually hands out a handle then too.
  sqlite3_close(db);
  return value;
}

// For prefs.sqlite this collects the names that begin with "prefs.sqlite.damaged-". The parent
// folder must exist, or the iterator throws.
std::vector<fs::path> AsideCopies(const fs::path& file) {
  std::vector<fs::path> copies;
  const std::string prefix = file.filename().string() + ".damaged-";
  for (const fs::directory_entry& entry : fs::directory_iterator(file.parent_path()))
    if (entry.path().filename().string().starts_with(prefix)) copies.push_back(entry.path());
  return copies;
}

// Sorted because directory order is unspecified. The trailing slash tells a folder from a file of
// the same name, so swapping one for the other shows up in a comparison.
std::vector<std::string> Listing(const fs::path& folder) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
    names.push_back(fs::relative(entry.path(), folder).string() + (entry.is_directory() ? "/" : ""));
  std::sort(names.begin(), names.end());
  return names;
}

// Root passes over permission bits, so cases that depend on them would not fail as intended and
// are skipped.
bool IsRoot() { return geteuid() == 0; }

// The name becomes part of the test's name, so it must be unique within its table and free of
// spaces and punctuation, as GoogleTest requires.
template <typename Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& test) {
  return test.param.name;
}

class PrefsStoreTest : public ::testing::Test {
protected:
  PrefsStoreTest() { log.AddSink(sink); }

  // A test may end with a folder or file still locked. Each entry gets the owner's rights back
  // before the iterator steps into it, so that the removal afterwards can reach everything.
  ~PrefsStoreTest() override {
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder, ec))
      fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(folder, ec);
  }

  // The process id and two random numbers keep test processes that run at the same time out of
  // each other's folders.
  static fs::path MakeFolder() {
    std::random_device random;
    fs::path made = fs::temp_directory_path() /
                    ("rubble-prefs-" + std::to_string(getpid()) + "-" + std::to_string(random()) + std::to_string(random()));
    fs::create_directories(made);
    return made;
  }

  std::size_t Errors() const { return sink.Count(LogLevel::Error); }

  fs::path folder = MakeFolder();
  // The data folder does not exist yet: the store has to create it, and tests that place a file
  // there first create it themselves.
  fs::path file = folder / "data" / "prefs.sqlite";
  MemoryLogSink sink;
  DebugLog log;
};

TEST_F(PrefsStoreTest, ReadsBackEveryWriteAndKeepsItAcrossReopening) {
  // Pasted into SQL text, this key would end the statement and drop the table; it must be stored
  // like any other key.
  const std::string injection = "x'); DROP TABLE prefs; --";
  const Settings writes = {{"volume", 7},
                           {"volume", -3},
                           {"Volume", 12},
                           {"lowest", std::numeric_limits<int32_t>::min()},
                           {"highest", std::numeric_limits<int32_t>::max()},
                           {injection, 5},
                           {"", 9},
                           {"na\xC3\xAFve \"key\" %s ?1", 4}};
  // Tells apart keys that differ only in case, and expects the later of two writes to win.
  // "VOLUME", "x" and "never written" were not set, so they read as 0.
  const Settings expected = {{"volume", -3},
                             {"Volume", 12},
                             {"VOLUME", 0},
                             {"lowest", std::numeric_limits<int32_t>::min()},
                             {"highest", std::numeric_limits<int32_t>::max()},
                             {injection, 5},
                             {"x", 0},
                             {"", 9},
                             {"na\xC3\xAFve \"key\" %s ?1", 4},
                             {"never written", 0}};
  {
    PrefsStore store(file, log);
    ASSERT_TRUE(store.IsPersistent());
    EXPECT_EQ(store.File(), file);
    EXPECT_EQ(store.GetInt("volume"), 0);
    for (const auto& [key, value] : writes) store.SetInt(key, value);
    for (const auto& [key, value] : expected) EXPECT_EQ(store.GetInt(key), value) << "key: " << key;
  }
  PrefsStore reopened(file, log);
  EXPECT_TRUE(reopened.IsPersistent());
  for (const auto& [key, value] : expected) EXPECT_EQ(reopened.GetInt(key), value) << "after reopening, key: " << key;
  EXPECT_EQ(Errors(), 0u);
}

// The second connection reads while the store is still alive, so SetInt must have committed before
// it returns; saving on destruction would not pass.
TEST_F(PrefsStoreTest, EachWriteIsOnDiskWhileTheStoreIsStillOpen) {
  PrefsStore store(file, log);
  store.SetInt("volume", 7);
  EXPECT_EQ(ReadFromDisk(file, "volume"), 7);
  store.SetInt("volume", -8);
  EXPECT_EQ(ReadFromDisk(file, "volume"), -8);
}

// One way a file can be bad while its folder still works, so that the store can move it aside and
// start afresh.
struct DamageCase {
  const char* name;
  std::function<void(const fs::path&)> make;
  const char* reason;  // part of the reported line that says what was wrong
  Settings kept;       // readable settings that are carried into the fresh store
  bool needsNonRoot = false;
};

class PrefsStoreDamageTest : public PrefsStoreTest, public ::testing::WithParamInterface<DamageCase> {};

const DamageCase kDamageCases[] = {
    {"NotADatabase",
     [](const fs::path& file) { WriteBytes(file, "volume=7\n" + std::string(5000, '\x7f')); },
     "not a database",
     {}},
    {"TableOfAnotherShape",
     [](const fs::path& file) {
       MakeDatabase(file, {"CREATE TABLE prefs(name TEXT, score REAL)", "INSERT INTO prefs VALUES('volume', 0.5)"});
     },
     "another shape",
     {}},
    {"CorruptPages",
     [](const fs::path& file) {
       // The 3000 rows spread the table over many pages, which leaves room to damage some of them
       // without touching the first, where the header and schema lie.
       MakeDatabase(file, {"CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)",
                           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                           "INSERT INTO prefs SELECT printf('setting-number-%06d', i), i FROM n"});
       std::string bytes = ReadBytes(file);
       ASSERT_GT(bytes.size(), 8u * 4096u);
       // With pages of 4096 bytes this overwrites bytes 12288 to 20479, the fourth and fifth
       // pages. The header stays valid, so the file still passes for a database and the damage
       // shows only when those pages are read.
       std::fill(bytes.begin() + 3 * 4096, bytes.begin() + 5 * 4096, '\x5a');
       WriteBytes(file, bytes);
     },
     "malformed",
     {}},
    {"ValuesThatAreNotInt32",
     [](const fs::path& file) {
       // 'loud' stays text even in an INTEGER column, and 5000000000 is above the 32-bit maximum
       // of 2147483647. Only speed can be carried over.
       MakeDatabase(file, {"CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)",
                           "INSERT INTO prefs VALUES('volume', 'loud'), ('speed', 3), ('big', 5000000000)"});
     },
     "not 32-bit integers",
     {{"speed", 3}}},
    {"ReadOnlyFile",
     [](const fs::path& file) {
       MakeDatabase(file, {"CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)",
                           "INSERT INTO prefs VALUES('speed', 3)"});
       // Only the file loses its write permission. The folder keeps its own, so the file can still
       // be renamed and a new one made.
       fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
     },
     "read-only",
     {{"speed", 3}},
     true},
};

TEST_P(PrefsStoreDamageTest, IsReportedOnceMovedAsideAndReplacedByAWorkingStore) {
  const DamageCase& damage = GetParam();
  if (damage.needsNonRoot && IsRoot()) GTEST_SKIP() << "root ignores file permissions";
  fs::create_directories(file.parent_path());
  damage.make(file);
  // Taken before the store touches the file, to prove later that the copy moved aside is the same
  // byte for byte.
  const std::string original = ReadBytes(file);
  ASSERT_FALSE(original.empty());
  {
    PrefsStore store(file, log);
    EXPECT_TRUE(store.IsPersistent());
    // An ASSERT, because the next line reads the first logged line for its message.
    ASSERT_EQ(Errors(), 1u);
    EXPECT_TRUE(sink.Contains(damage.reason, LogLevel::Error)) << sink.lines[0].text;
    const std::vector<fs::path> copies = AsideCopies(file);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(ReadBytes(copies[0]), original);
    EXPECT_TRUE(sink.Contains(file.string(), LogLevel::Error));
    EXPECT_TRUE(sink.Contains(copies[0].string(), LogLevel::Error));
    for (const auto& [key, value] : damage.kept) EXPECT_EQ(store.GetInt(key), value) << key;
    store.SetInt("after", 11);
  }
  PrefsStore reopened(file, log);
  EXPECT_TRUE(reopened.IsPersistent());
  EXPECT_EQ(reopened.GetInt("after"), 11);
  for (const auto& [key, value] : damage.kept) EXPECT_EQ(reopened.GetInt(key), value) << "after reopening: " << key;
  // Still the one error from the first opening: the replacement must open without complaint and
  // without another copy.
  EXPECT_EQ(Errors(), 1u);
  EXPECT_EQ(AsideCopies(file).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Files, PrefsStoreDamageTest, ::testing::ValuesIn(kDamageCases), CaseName<DamageCase>);

TEST_F(PrefsStoreTest, ASecondDamagedFileDoesNotReplaceTheFirstCopy) {
  fs::create_directories(file.parent_path());
  // Listed in sorted order, so the sorted copies can be compared with it directly. The different
  // contents show whether the second copy took the place of the first.
  const std::vector<std::string> garbage = {std::string(700, 'a'), std::string(900, 'b')};
  for (const std::string& bytes : garbage) {
    WriteBytes(file, bytes);
    PrefsStore store(file, log);
    EXPECT_TRUE(store.IsPersistent());
  }
  std::vector<std::string> copies;
  for (const fs::path& copy : AsideCopies(file)) copies.push_back(ReadBytes(copy));
  std::sort(copies.begin(), copies.end());
  EXPECT_EQ(copies, garbage);
  EXPECT_EQ(Errors(), 2u);
}

TEST_F(PrefsStoreTest, DamageFoundWhileSavingKeepsEverySettingOfTheRun) {
  const std::string garbage(8192, '\x5a');
  {
    PrefsStore store(file, log);
    store.SetInt("a", 1);
    store.SetInt("b", 2);
    // Wrecks the file under the open store. From here on "a" and "b" exist only in the store's
    // memory, so the file made by the next save has to be filled from there.
    WriteBytes(file, garbage);
    store.SetInt("c", 3);
    EXPECT_TRUE(store.IsPersistent());
    ASSERT_EQ(Errors(), 1u);
    const std::vector<fs::path> copies = AsideCopies(file);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(ReadBytes(copies[0]), garbage);
    EXPECT_TRUE(sink.Contains(copies[0].string(), LogLevel::Error));
    store.SetInt("d", 4);
  }
  PrefsStore reopened(file, log);
  for (const auto& [key, value] : Settings{{"a", 1}, {"b", 2}, {"c", 3}, {"d", 4}})
    EXPECT_EQ(reopened.GetInt(key), value) << key;
  EXPECT_EQ(Errors(), 1u);
}

// One path where no database can be made at all, unlike the damage cases, where a fresh file takes
// the old one's place.
struct UnusableCase {
  const char* name;
  // Prepares the folder and returns the path to give the store.
  std::function<fs::path(const fs::path& folder)> make;
  bool needsNonRoot = false;
};

class PrefsStoreUnusableTest : public PrefsStoreTest, public ::testing::WithParamInterface<UnusableCase> {};

const UnusableCase kUnusableCases[] = {
    {"PathIsAFolder",
     [](const fs::path& folder) {
       // The inner folder makes this one non-empty, and the test's listing would show if either
       // were moved or removed.
       fs::create_directories(folder / "prefs.sqlite" / "inside");
       return folder / "prefs.sqlite";
     }},
    {"FolderIsAFile",
     [](const fs::path& folder) {
       // A path component that is a regular file makes it impossible to create the parent folder.
       WriteBytes(folder / "blocker", "not a folder");
       return folder / "blocker" / "prefs.sqlite";
     }},
    {"ReadOnlyFolder",
     [](const fs::path& folder) {
       fs::create_directories(folder / "locked");
       // Read and execute rights still let the folder be listed and entered, but nothing can be
       // created in it.
       fs::permissions(folder / "locked", fs::perms::owner_read | fs::perms::owner_exec);
       return folder / "locked" / "prefs.sqlite";
     },
     true},
};

TEST_P(PrefsStoreUnusableTest, IsReportedOnceAndKeepsSettingsInMemory) {
  const UnusableCase& unusable = GetParam();
  if (unusable.needsNonRoot && IsRoot()) GTEST_SKIP() << "root ignores folder permissions";
  const fs::path path = unusable.make(folder);
  const std::vector<std::string> before = Listing(folder);

  PrefsStore store(path, log);
  EXPECT_FALSE(store.IsPersistent());
  ASSERT_EQ(Errors(), 1u);
  EXPECT_TRUE(sink.Contains(path.string(), LogLevel::Error));
  store.SetInt("volume", 7);
  store.SetInt("volume", 9);
  store.SetInt("speed", -2);
  EXPECT_EQ(store.GetInt("volume"), 9);
  EXPECT_EQ(store.GetInt("speed"), -2);
  EXPECT_EQ(store.GetInt("missing"), 0);
  EXPECT_EQ(Errors(), 1u);
  // Taken while the store is still alive: it may leave neither a copy, a journal nor a new folder
  // behind.
  EXPECT_EQ(Listing(folder), before);
}

INSTANTIATE_TEST_SUITE_P(Paths, PrefsStoreUnusableTest, ::testing::ValuesIn(kUnusableCases), CaseName<UnusableCase>);

TEST_F(PrefsStoreTest, RefusedWritesAreReportedOnceAndSavedWithTheNextWriteThatWorks) {
  if (IsRoot()) GTEST_SKIP() << "root ignores folder permissions";
  const fs::path locked = file.parent_path();
  {
    // Creates the file with a known value while the folder is still writable, so that the refused
    // writes have something to leave alone.
    PrefsStore store(file, log);
    store.SetInt("a", 1);
  }
  PrefsStore store(file, log);
  ASSERT_TRUE(store.IsPersistent());
  // The rollback journal has to be created beside the database, so a folder without write
  // permission stops writes although the file itself allows them.
  fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
  store.SetInt("a", 2);
  store.SetInt("b", 3);
  EXPECT_EQ(store.GetInt("a"), 2);
  EXPECT_EQ(store.GetInt("b"), 3);
  EXPECT_EQ(Errors(), 1u);
  EXPECT_EQ(ReadFromDisk(file, "a"), 1);

  fs::permissions(locked, fs::perms::owner_all);
  // Only "c" is set here, yet "a" and "b" must reach the disk with it, since their own writes were
  // refused.
  store.SetInt("c", 4);
  for (const auto& [key, value] : Settings{{"a", 2}, {"b", 3}, {"c", 4}})
    EXPECT_EQ(ReadFromDisk(file, key), value) << key;
  EXPECT_EQ(Errors(), 1u);
}

// A second connection holding the file in an exclusive transaction, as another copy of the
// game or a backup tool may.
class Locker {
public:
  ~Locker() { Release(); }

  void Lock(const fs::path& file) {
    ASSERT_EQ(sqlite3_open(file.string().c_str(), &db_), SQLITE_OK);
    // With a rollback journal an exclusive transaction keeps other connections from reading as
    // well as from writing.
    ASSERT_EQ(sqlite3_exec(db_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  }
  void Release() {
    // Closing the connection rolls back its open transaction, which frees the lock. The pointer is
    // cleared so that the destructor does nothing after an explicit Release.
    if (db_ != nullptr) sqlite3_close(db_);
    db_ = nullptr;
  }

private:
  sqlite3* db_ = nullptr;
};

// The second value is the retry interval that the ticks in the recovery test are built around: a
// try at 8.0, none at 9.0, the next at 11.0.
const PrefsTiming kQuick{std::chrono::milliseconds(50), 3.0};

// Size and time of the last change: what shows a file was written, readable or not.
std::pair<std::uintmax_t, fs::file_time_type> Fingerprint(const fs::path& file) {
  return {fs::file_size(file), fs::last_write_time(file)};
}

// What a trouble is made with.
struct Means {
  // Being references, these let a trouble change the vfs and the locker through a const Means.
  const fs::path& file;
  test::FaultyVfs& vfs;
  Locker& locker;
};

class PrefsTroubleTest : public PrefsStoreTest {
protected:
  // The store is gone when this returns, so later tests start from a closed file that holds kept=5
  // and a=1.
  void Seed() {
    PrefsStore seed(file, log);
    seed.SetInt("kept", 5);
    seed.SetInt("a", 1);
  }

  // Declared before the locker, so the locker's connection is closed before this vfs is
  // unregistered.
  test::FaultyVfs vfs;
  Locker locker;
  Means means{file, vfs, locker};
};

struct Trouble {
  const char* name;
  std::function<void(const Means&, bool on)> apply;
  const char* reason;         // part of the line that says what is wrong
  bool readableAtStart;       // the file's values are read though the trouble is there at opening
  bool onlyAtStart = false;   // an open file does not feel it
  bool needsNonRoot = false;
};

// Switching off gives the owner full rights; it does not bring back the mode the path had before.
void SetMode(const fs::path& path, fs::perms perms, bool on) {
  fs::permissions(path, on ? perms : fs::perms::owner_all);
}

// DiskFull and ReadOnlyFolder stop only writing, so the stored values can still be read at
// opening; the other three keep the file from being read too. UnreadableFile applies only at the
// start because permission bits are checked when a file is opened, not on a descriptor already
// held.
const Trouble kTroubles[] = {
    {"Locked",
     [](const Means& t, bool on) { on ? t.locker.Lock(t.file) : t.locker.Release(); },
     "locked",
     false},
    {"DiskFull", [](const Means& t, bool on) { t.vfs.diskFull = on; }, "full", true},
    {"NoPermission", [](const Means& t, bool on) { t.vfs.openDenied = on; }, "unable to open", false},
    {"UnreadableFile",
     [](const Means& t, bool on) { SetMode(t.file, fs::perms::none, on); },
     "unable to open",
     false,
     true,
     true},
    {"ReadOnlyFolder",
     [](const Means& t, bool on) {
       SetMode(t.file.parent_path(), fs::perms::owner_read | fs::perms::owner_exec, on);
     },
     "folder is read-only",
     true,
     false,
     true},
};

enum class When { AtStart, MidSession };
// The values of When and Recovery index the name arrays in TroubleName, so the orders must stay
// the same.
enum class Recovery { NextChange, Timer, Quit };

using TroubleParam = std::tuple<Trouble, When, Recovery>;

class PrefsRecoveryTest : public PrefsTroubleTest, public ::testing::WithParamInterface<TroubleParam> {};

TEST_P(PrefsRecoveryTest, KeepsTheChangesInMemoryAndSavesThemWhenTheTroubleEnds) {
  const auto& [trouble, when, recovery] = GetParam();
  if (trouble.needsNonRoot && IsRoot()) GTEST_SKIP() << "root ignores file permissions";
  Seed();
  const auto before = Fingerprint(file);
  const bool atStart = when == When::AtStart;
  {
    if (atStart) trouble.apply(means, true);
    PrefsStore store(file, log, kQuick);
    if (!atStart) {
      // Proves that the file was read before the trouble begins, which is why "kept" must stay 5
      // in this branch.
      ASSERT_EQ(store.GetInt("kept"), 5);
      trouble.apply(means, true);
    }
    store.SetInt("a", 2);
    store.SetInt("b", 3);
    // Both ticks fall while the trouble lasts and are more than the interval of 3.0 apart. Retries
    // that fail here must not add a second error or drop a change.
    store.Tick(4.0);
    store.Tick(8.0);
    EXPECT_EQ(store.GetInt("a"), 2);
    EXPECT_EQ(store.GetInt("b"), 3);
    // Locked at the start gives 0, because the file could not be read; DiskFull at the start gives
    // 5, and so does any trouble that comes mid-session.
    EXPECT_EQ(store.GetInt("kept"), atStart && !trouble.readableAtStart ? 0 : 5);
    EXPECT_EQ(store.UnsavedKeys(), (std::vector<std::string>{"a", "b"}));
    ASSERT_EQ(Errors(), 1u);
    EXPECT_TRUE(sink.Contains(file.string(), LogLevel::Error));
    EXPECT_TRUE(sink.Contains(trouble.reason, LogLevel::Error)) << sink.lines.back().text;
    EXPECT_TRUE(Fingerprint(file) == before) << "the file was written";

    trouble.apply(means, false);
    switch (recovery) {
      case Recovery::NextChange: store.SetInt("c", 4); break;
      case Recovery::Timer:
        // Only 1.0 has passed since the tick at 8.0, so nothing may be saved yet; at 11.0 the full
        // 3.0 have passed.
        store.Tick(9.0);
        EXPECT_EQ(store.UnsavedKeys().size(), 2u) << "tried again before the interval passed";
        store.Tick(11.0);
        break;
      // Nothing is called here: the store's destructor at the end of the scope has to save the
      // changes.
      case Recovery::Quit: break;
    }
    if (recovery != Recovery::Quit) {
      EXPECT_TRUE(store.IsPersistent());
      EXPECT_EQ(store.UnsavedKeys(), std::vector<std::string>{});
      EXPECT_EQ(store.GetInt("kept"), 5) << "the file's values are read in once it can be";
      EXPECT_TRUE(sink.Contains("can be used again", LogLevel::Info));
    }
  }
  EXPECT_EQ(Errors(), 1u);
  // The change to "a" must win over the 1 in the file, while "kept", which this run never set,
  // must survive the merge.
  Settings expected = {{"kept", 5}, {"a", 2}, {"b", 3}};
  if (recovery == Recovery::NextChange) expected.emplace_back("c", 4);
  for (const auto& [key, value] : expected) EXPECT_EQ(ReadFromDisk(file, key), value) << key;
  EXPECT_EQ(AsideCopies(file), std::vector<fs::path>{});
}

// Joins the three parts into names such as "LockedAtStartThenTimer".
std::string TroubleName(const ::testing::TestParamInfo<TroubleParam>& info) {
  const auto& [trouble, when, recovery] = info.param;
  const char* moments[] = {"AtStart", "MidSession"};
  const char* recoveries[] = {"ThenNextChange", "ThenTimer", "ThenQuit"};
  return std::string(trouble.name) + moments[static_cast<int>(when)] + recoveries[static_cast<int>(recovery)];
}

// Every trouble at each moment it can come, with each way it can end.
std::vector<TroubleParam> TroubleParams() {
  // Four troubles at two moments and one at the start only, each with three recoveries, make 4 * 2
  // * 3 + 3 = 27 cases.
  std::vector<TroubleParam> params;
  for (const Trouble& trouble : kTroubles)
    for (const When when : {When::AtStart, When::MidSession})
      if (!trouble.onlyAtStart || when == When::AtStart)
        for (const Recovery recovery : {Recovery::NextChange, Recovery::Timer, Recovery::Quit})
          params.emplace_back(trouble, when, recovery);
  return params;
}

INSTANTIATE_TEST_SUITE_P(Troubles, PrefsRecoveryTest, ::testing::ValuesIn(TroubleParams()), TroubleName);

class PrefsLossTest : public PrefsTroubleTest, public ::testing::WithParamInterface<Trouble> {};

TEST_P(PrefsLossTest, SettingsStillUnsavedAtQuitAreNamedAndTheFileIsLeftAsItWas) {
  const Trouble& trouble = GetParam();
  if (trouble.needsNonRoot && IsRoot()) GTEST_SKIP() << "root ignores file permissions";
  Seed();
  const auto before = Fingerprint(file);
  trouble.apply(means, true);
  {
    PrefsStore store(file, log, kQuick);
    store.SetInt("a", 2);
    store.SetInt("b", 3);
  }
  // One error when the trouble was met, and a second from the destructor that names the settings
  // it could not save.
  ASSERT_EQ(Errors(), 2u);
  const std::string& last = sink.lines.back().text;
  EXPECT_NE(last.find(file.string()), std::string::npos) << last;
  EXPECT_NE(last.find("lost: \"a\", \"b\""), std::string::npos) << last;
  EXPECT_TRUE(Fingerprint(file) == before) << "the file was written";

  trouble.apply(means, false);
  PrefsStore reopened(file, log);
  // "a" is back at its seeded 1 and "b" was never stored: the changes of the run that failed are
  // gone.
  for (const auto& [key, value] : Settings{{"kept", 5}, {"a", 1}, {"b", 0}}) EXPECT_EQ(reopened.GetInt(key), value) << key;
  EXPECT_EQ(Errors(), 2u);
  EXPECT_EQ(AsideCopies(file), std::vector<fs::path>{});
}

INSTANTIATE_TEST_SUITE_P(Troubles, PrefsLossTest, ::testing::ValuesIn(kTroubles), CaseName<Trouble>);

TEST_F(PrefsTroubleTest, ALockReleasedWithinTheWaitIsWaitedFor) {
  Seed();
  locker.Lock(file);
  std::thread release([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    locker.Release();
  });
  // Uses the default timing instead of kQuick. The constructor has to wait out the 150
  // milliseconds until the other thread lets go, not give up at the first refusal.
  PrefsStore store(file, log);
  release.join();
  EXPECT_TRUE(store.IsPersistent());
  EXPECT_EQ(store.GetInt("kept"), 5);
  store.SetInt("b", 3);
  EXPECT_EQ(ReadFromDisk(file, "b"), 3);
  EXPECT_EQ(sink.lines.size(), 0u);
}

// A file that is unusual but usable: it must be kept in place, not moved aside.
struct ReadableCase {
  const char* name;
  std::function<void(const fs::path&)> make;
  const char* warning;  // part of the one warning expected; null: none
  Settings stored;
};

class PrefsReadableTest : public PrefsStoreTest, public ::testing::WithParamInterface<ReadableCase> {};

const ReadableCase kReadableCases[] = {
    {"EmptyFile", [](const fs::path& file) { WriteBytes(file, ""); }, "empty", {}},
    {"ExtraColumn",
     [](const fs::path& file) {
       MakeDatabase(file, {"CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL, "
                           "changed TEXT NOT NULL DEFAULT 'never')",
                           "INSERT INTO prefs VALUES('kept', 5, 'yesterday'), ('a', 1, 'today')"});
     },
     nullptr,
     {{"kept", 5}, {"a", 1}}},
    {"ColumnsInAnotherOrder",
     [](const fs::path& file) {
       // The value stands second and the key last, so a store that went by position instead of
       // column name would mix them up.
       MakeDatabase(file, {"CREATE TABLE prefs(changed TEXT DEFAULT 'never', value INTEGER, key TEXT PRIMARY KEY)",
                           "INSERT INTO prefs VALUES('yesterday', 5, 'kept'), ('today', 1, 'a')"});
     },
     nullptr,
     {{"kept", 5}, {"a", 1}}},
};

std::optional<std::string> ChangedOnDisk(const fs::path& file, const std::string& key) {
  sqlite3* db = nullptr;
  std::optional<std::string> changed;
  if (sqlite3_open(file.string().c_str(), &db) == SQLITE_OK) {
    sqlite3_stmt* select = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT changed FROM prefs WHERE key = ?1", -1, &select, nullptr) == SQLITE_OK &&
        sqlite3_bind_text(select, 1, key.c_str(), -1, nullptr) == SQLITE_OK && sqlite3_step(select) == SQLITE_ROW)
      changed = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
    // The text was copied into the string above, because SQLite's pointer does not outlive the
    // statement.
    sqlite3_finalize(select);
  }
  sqlite3_close(db);
  return changed;
}

TEST_P(PrefsReadableTest, IsReadAndWrittenWhereItLies) {
  const ReadableCase& readable = GetParam();
  fs::create_directories(file.parent_path());
  readable.make(file);
  {
    PrefsStore store(file, log);
    EXPECT_TRUE(store.IsPersistent());
    for (const auto& [key, value] : readable.stored) EXPECT_EQ(store.GetInt(key), value) << key;
    store.SetInt("a", 2);
    store.SetInt("b", 3);
  }
  PrefsStore reopened(file, log);
  // Lays the two writes over what was stored: "kept" stays 5, "a" goes from 1 to 2 and "b" is new.
  // For the empty file only the two writes remain.
  std::map<std::string, int32_t> expected(readable.stored.begin(), readable.stored.end());
  expected["a"] = 2;
  expected["b"] = 3;
  for (const auto& [key, value] : expected) EXPECT_EQ(reopened.GetInt(key), value) << "after reopening: " << key;
  EXPECT_EQ(Errors(), 0u);
  // Covers both openings: the empty file is warned about once, and after the first run it is no
  // longer empty.
  EXPECT_EQ(sink.Count(LogLevel::Warning), readable.warning ? 1u : 0u);
  if (readable.warning) {
    EXPECT_TRUE(sink.Contains(readable.warning, LogLevel::Warning));
    EXPECT_TRUE(sink.Contains(file.string(), LogLevel::Warning));
  }
  EXPECT_EQ(AsideCopies(file), std::vector<fs::path>{});
  if (!readable.stored.empty()) {
    // The column the game does not know keeps what it held, and new rows take its default.
    EXPECT_EQ(ChangedOnDisk(file, "kept"), "yesterday");
    // Replacing the whole row when "a" was saved would have put the default 'never' here, so the
    // write has to update the value alone.
    EXPECT_EQ(ChangedOnDisk(file, "a"), "today");
    EXPECT_EQ(ChangedOnDisk(file, "b"), "never");
  }
}

INSTANTIATE_TEST_SUITE_P(Files, PrefsReadableTest, ::testing::ValuesIn(kReadableCases), CaseName<ReadableCase>);

// Puts an environment variable back when the scope ends, telling a variable that was unset from
// one that was empty.
class ScopedEnv {
public:
  explicit ScopedEnv(const char* name) : name_(name) {
    // Copied into a string, since the pointer from getenv may stop being valid once the variable
    // is changed.
    if (const char* value = std::getenv(name)) saved_ = value;
  }
  ~ScopedEnv() { Set(saved_ ? saved_->c_str() : nullptr); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

  void Set(const char* value) const {
    if (value != nullptr)
      setenv(name_, value, 1);
    else
      unsetenv(name_);
  }

private:
  // Only the pointer is kept, so the name must outlive the object; the test passes literals.
  const char* name_;
  std::optional<std::string> saved_;
};

TEST(DefaultDataFolderTest, PrefersXdgThenHomeThenTheCurrentFolder) {
  struct Case {
    const char* xdg;
    const char* home;
    fs::path expected;
  };
  const fs::path here = fs::current_path();
  // An empty variable counts like an unset one: with XDG_DATA_HOME empty the home folder is used,
  // and with HOME empty as well the current folder.
  const Case cases[] = {
      {"/srv/data", "/home/player", "/srv/data/rubble"},
      {"", "/home/player", "/home/player/.local/share/rubble"},
      {nullptr, "/home/player", "/home/player/.local/share/rubble"},
      {nullptr, "", here / "rubble-data"},
      {nullptr, nullptr, here / "rubble-data"},
  };
  const ScopedEnv xdg("XDG_DATA_HOME");
  const ScopedEnv home("HOME");
  for (const Case& c : cases) {
    xdg.Set(c.xdg);
    home.Set(c.home);
    const std::string label = std::string("XDG_DATA_HOME=") + (c.xdg ? c.xdg : "(unset)") +
                              " HOME=" + (c.home ? c.home : "(unset)");
    EXPECT_EQ(DefaultDataFolder(), c.expected) << label;
    EXPECT_EQ(DefaultPrefsFile(), c.expected / "prefs.sqlite") << label;
  }
}

}  // namespace
}  // namespace rubble
