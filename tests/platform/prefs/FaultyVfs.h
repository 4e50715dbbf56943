#pragma once

#include <sqlite3.h>

#include <atomic>

namespace rubble::test {

/// SQLite's default file system with faults switched on and off by the test: while alive it is
/// the default, so every connection opened meanwhile goes through it. Connections opened through
/// it must be closed before it is destroyed.
class FaultyVfs {
public:
  FaultyVfs();
  ~FaultyVfs();
  FaultyVfs(const FaultyVfs&) = delete;
  FaultyVfs& operator=(const FaultyVfs&) = delete;

  /// Every write fails as on a full disk.
  std::atomic<bool> diskFull{false};
  /// Every file open fails as when permission is denied (a file or folder the user may not use).
  std::atomic<bool> openDenied{false};

private:
  sqlite3_vfs vfs_{};
  // What the shim's functions find through the vfs: the real one, then this.
  void* appData_[2] = {};
  sqlite3_vfs* real_ = nullptr;
};

}  // namespace rubble::test
