/*
 * Puts a thin SQLite vfs in front of the default one so that a test can make writes or opens fail
 * on demand. Once the constructor has registered it, SQLite calls Open, which opens the real file
 * in the space behind the shim's record and hands SQLite kMethods. File calls then pass through
 * those functions to the real file's own table, and only Write looks at a fault flag first. The
 * vfs functions find the real vfs and the owner through pAppData. The flags are read at the moment
 * of the call, so diskFull also reaches files that are already open.
 */
#include "platform/prefs/FaultyVfs.h"

#include <cerrno>

namespace rubble::test {
namespace {

// The shim's file: the real file follows it in the same allocation.
struct File {
  // Has to stay the first member: SQLite passes around a pointer to this part, and Of casts it
  // back to the whole record.
  sqlite3_file base;
  FaultyVfs* owner;
  sqlite3_file* Real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

File* Of(sqlite3_file* file) { return reinterpret_cast<File*>(file); }
sqlite3_file* Real(sqlite3_file* file) { return Of(file)->Real(); }

int Close(sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); }
int Read(sqlite3_file* f, void* data, int amount, sqlite3_int64 offset) {
  return Real(f)->pMethods->xRead(Real(f), data, amount, offset);
}
int Write(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
  // Checked before forwarding, so a refused write changes nothing in the real file. Reads,
  // truncation and syncing go on working while the flag is set.
  if (Of(f)->owner->diskFull) return SQLITE_FULL;
  return Real(f)->pMethods->xWrite(Real(f), data, amount, offset);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) { return Real(f)->pMethods->xTruncate(Real(f), size); }
int Sync(sqlite3_file* f, int flags) { return Real(f)->pMethods->xSync(Real(f), flags); }
int FileSize(sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); }
int Lock(sqlite3_file* f, int level) { return Real(f)->pMethods->xLock(Real(f), level); }
int Unlock(sqlite3_file* f, int level) { return Real(f)->pMethods->xUnlock(Real(f), level); }
int CheckReservedLock(sqlite3_file* f, int* out) { return Real(f)->pMethods->xCheckReservedLock(Real(f), out); }
int FileControl(sqlite3_file* f, int op, void* arg) { return Real(f)->pMethods->xFileControl(Real(f), op, arg); }
int SectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
int DeviceCharacteristics(sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); }

// Version 1: no shared memory and no memory mapping, which the settings' rollback journal
// does not need.
const sqlite3_io_methods kMethods = {1,        Close, Read,       Write,       Truncate,   Sync, FileSize,
                                     Lock,     Unlock, CheckReservedLock, FileControl, SectorSize,
                                     DeviceCharacteristics, nullptr, nullptr,    nullptr,     nullptr,    nullptr,
                                     nullptr};

// Slot 0 holds the real vfs and slot 1 the owner, in the order the constructor stores them.
sqlite3_vfs* RealOf(sqlite3_vfs* vfs) { return static_cast<sqlite3_vfs*>(static_cast<void**>(vfs->pAppData)[0]); }
FaultyVfs* OwnerOf(sqlite3_vfs* vfs) { return static_cast<FaultyVfs*>(static_cast<void**>(vfs->pAppData)[1]); }

int Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
  File* shim = Of(file);
  // Cleared before the early return below: SQLite takes a null table to mean that there is no file
  // to close.
  shim->base.pMethods = nullptr;
  shim->owner = OwnerOf(vfs);
  if (shim->owner->openDenied) {
    errno = EACCES;
    return SQLITE_CANTOPEN;
  }
  sqlite3_vfs* real = RealOf(vfs);
  const int rc = real->xOpen(real, name, shim->Real(), flags, outFlags);
  // SQLite calls xClose whenever a table is set, even if the open failed. The shim therefore gets
  // its table exactly when the real file has one, and Close has something to forward to.
  if (shim->Real()->pMethods != nullptr) shim->base.pMethods = &kMethods;
  return rc;
}
int Delete(sqlite3_vfs* vfs, const char* name, int syncDir) { return RealOf(vfs)->xDelete(RealOf(vfs), name, syncDir); }
int Access(sqlite3_vfs* vfs, const char* name, int flags, int* out) {
  return RealOf(vfs)->xAccess(RealOf(vfs), name, flags, out);
}
int FullPathname(sqlite3_vfs* vfs, const char* name, int size, char* out) {
  return RealOf(vfs)->xFullPathname(RealOf(vfs), name, size, out);
}
void* DlOpen(sqlite3_vfs* vfs, const char* name) { return RealOf(vfs)->xDlOpen(RealOf(vfs), name); }
void DlError(sqlite3_vfs* vfs, int size, char* out) { RealOf(vfs)->xDlError(RealOf(vfs), size, out); }
void (*DlSym(sqlite3_vfs* vfs, void* handle, const char* symbol))(void) {
  return RealOf(vfs)->xDlSym(RealOf(vfs), handle, symbol);
}
void DlClose(sqlite3_vfs* vfs, void* handle) { RealOf(vfs)->xDlClose(RealOf(vfs), handle); }
int Randomness(sqlite3_vfs* vfs, int size, char* out) { return RealOf(vfs)->xRandomness(RealOf(vfs), size, out); }
int Sleep(sqlite3_vfs* vfs, int micros) { return RealOf(vfs)->xSleep(RealOf(vfs), micros); }
int CurrentTime(sqlite3_vfs* vfs, double* out) { return RealOf(vfs)->xCurrentTime(RealOf(vfs), out); }
int GetLastError(sqlite3_vfs* vfs, int size, char* out) { return RealOf(vfs)->xGetLastError(RealOf(vfs), size, out); }
int CurrentTimeInt64(sqlite3_vfs* vfs, sqlite3_int64* out) {
  return RealOf(vfs)->xCurrentTimeInt64(RealOf(vfs), out);
}

}  // namespace

// A null name asks for the current default, so the lookup must come before the registration below,
// after which it would find this shim.
FaultyVfs::FaultyVfs() : real_(sqlite3_vfs_find(nullptr)) {
  appData_[0] = real_;
  appData_[1] = this;
  vfs_.iVersion = 2;
  // SQLite allocates this many bytes for a file, and they must hold both records. With 8-byte
  // pointers File takes 16, so a real size of 120 would give 136.
  vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
  vfs_.mxPathname = real_->mxPathname;
  vfs_.zName = "rubble-faulty";
  vfs_.pAppData = appData_;
  vfs_.xOpen = Open;
  vfs_.xDelete = Delete;
  vfs_.xAccess = Access;
  vfs_.xFullPathname = FullPathname;
  vfs_.xDlOpen = DlOpen;
  vfs_.xDlError = DlError;
  vfs_.xDlSym = DlSym;
  vfs_.xDlClose = DlClose;
  vfs_.xRandomness = Randomness;
  vfs_.xSleep = Sleep;
  vfs_.xCurrentTime = CurrentTime;
  vfs_.xGetLastError = GetLastError;
  vfs_.xCurrentTimeInt64 = CurrentTimeInt64;
  sqlite3_vfs_register(&vfs_, 1);
}

FaultyVfs::~FaultyVfs() {
  sqlite3_vfs_unregister(&vfs_);
  // Unregistering the default makes another the default; the real one was it before.
  sqlite3_vfs_register(real_, 1);
}

}  // namespace rubble::test
