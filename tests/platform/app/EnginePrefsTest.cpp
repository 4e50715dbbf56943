// The engine's part in saving stored settings: another try every few seconds of its frames, and a
// last one when it ends.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <optional>
#include <string>

#include "platform/prefs/FaultyVfs.h"
#include "support/EngineFixture.h"

namespace rubble::test {
namespace {

std::optional<int64_t> Stored(const std::filesystem::path& file, const std::string& key) {
  sqlite3* db = nullptr;
  std::optional<int64_t> value;
  sqlite3_stmt* select = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
      sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &select, nullptr) == SQLITE_OK &&
      sqlite3_bind_text(select, 1, key.c_str(), -1, nullptr) == SQLITE_OK && sqlite3_step(select) == SQLITE_ROW)
    value = sqlite3_column_int64(select, 0);
  sqlite3_finalize(select);
  sqlite3_close(db);
  return value;
}

TEST(EnginePrefsTest, FramesSaveWhatAFullDiskRefusedAndTheEndNamesWhatIsLost) {
  TempFolder folder;
  MemoryLogSink sink;
  FaultyVfs vfs;
  EngineSettings settings;
  settings.contentRoot = TestContentRoot();
  settings.physicsThreads = 1;
  settings.prefsFile = folder.Path() / "prefs.sqlite";
  settings.logSink = &sink;
  std::optional<Engine> engine(std::in_place, settings);

  vfs.diskFull = true;
  engine->Prefs().SetInt("volume", 4);
  for (int i = 0; i < 30; ++i) engine->RunFrame(0.1);
  ASSERT_EQ(sink.Count(LogLevel::Error), 1u);
  vfs.diskFull = false;
  for (int i = 0; i < 35 && Stored(settings.prefsFile, "volume") != 4; ++i) engine->RunFrame(0.1);
  EXPECT_EQ(Stored(settings.prefsFile, "volume"), 4) << "not saved by the frames of the next three and a half seconds";

  vfs.diskFull = true;
  engine->Prefs().SetInt("level", 2);
  engine.reset();
  // The second refusal is a trouble of its own, then the loss.
  ASSERT_EQ(sink.Count(LogLevel::Error), 3u);
  EXPECT_TRUE(sink.Contains("lost: \"level\"", LogLevel::Error));
  EXPECT_TRUE(sink.Contains(settings.prefsFile.string(), LogLevel::Error));
}

}  // namespace
}  // namespace rubble::test
