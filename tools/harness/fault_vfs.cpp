/*
 * Passes SQLite's file and time calls on to the VFS that was the default at construction, and
 * answers some of them with a failure when the plan asks for it. Open builds a wrapper around the
 * real file, and the later file methods reach that file through Real. The plan is consulted on
 * each call, so a test can change it while a database is open. The state is shared by the whole
 * process, so only one FaultVfs may exist at a time.
 */
#include "fault_vfs.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstring>

namespace {

FaultPlan* g_plan = nullptr;
sqlite3_vfs* g_real = nullptr;
sqlite3_vfs g_vfs;
int g_lastErrno = 0;

// SQLite hands back the sqlite3_file pointer it gave to Open, and Real casts it to this type, so
// base must stay the first member. The real file lives in the same allocation and needs no freeing
// of its own.
struct FaultFile {
    sqlite3_file base;
    sqlite3_file* real;
};

sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<FaultFile*>(f)->real; }
bool WritesFail() { return g_plan && g_plan->writesFail; }

// A real file without methods never opened, so there is nothing to close.
int Close(sqlite3_file* f) { return Real(f)->pMethods ? Real(f)->pMethods->xClose(Real(f)) : SQLITE_OK; }
int Read(sqlite3_file* f, void* p, int n, sqlite3_int64 o) { return Real(f)->pMethods->xRead(Real(f), p, n, o); }
int Write(sqlite3_file* f, const void* p, int n, sqlite3_int64 o) {
    if (WritesFail()) {
        g_lastErrno = ENOSPC;
        return SQLITE_FULL;
    }
    return Real(f)->pMethods->xWrite(Real(f), p, n, o);
}
int Truncate(sqlite3_file* f, sqlite3_int64 s) { return Real(f)->pMethods->xTruncate(Real(f), s); }
int Sync(sqlite3_file* f, int flags) {
    // Fails before the real sync is reached, so even data written before the fault was switched on
    // is not flushed by this call.
    if (WritesFail()) return SQLITE_IOERR_FSYNC;
    return Real(f)->pMethods->xSync(Real(f), flags);
}
int FileSize(sqlite3_file* f, sqlite3_int64* s) { return Real(f)->pMethods->xFileSize(Real(f), s); }
int Lock(sqlite3_file* f, int l) { return Real(f)->pMethods->xLock(Real(f), l); }
int Unlock(sqlite3_file* f, int l) { return Real(f)->pMethods->xUnlock(Real(f), l); }
int CheckLock(sqlite3_file* f, int* r) { return Real(f)->pMethods->xCheckReservedLock(Real(f), r); }
int FileControl(sqlite3_file* f, int op, void* a) {
    // Growing the file ahead of writes is a write too.
    if (op == SQLITE_FCNTL_SIZE_HINT && WritesFail()) return SQLITE_FULL;
    return Real(f)->pMethods->xFileControl(Real(f), op, a);
}
int SectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
int DeviceChar(sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); }
int ShmMap(sqlite3_file* f, int pg, int sz, int extend, void volatile** p) {
    return Real(f)->pMethods->xShmMap(Real(f), pg, sz, extend, p);
}
int ShmLock(sqlite3_file* f, int o, int n, int flags) { return Real(f)->pMethods->xShmLock(Real(f), o, n, flags); }
void ShmBarrier(sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); }
int ShmUnmap(sqlite3_file* f, int del) { return Real(f)->pMethods->xShmUnmap(Real(f), del); }
int Fetch(sqlite3_file* f, sqlite3_int64 o, int n, void** p) { return Real(f)->pMethods->xFetch(Real(f), o, n, p); }
int Unfetch(sqlite3_file* f, sqlite3_int64 o, void* p) { return Real(f)->pMethods->xUnfetch(Real(f), o, p); }

// Entries are positional and must follow SQLite's order. Version 3 lets SQLite call the
// shared-memory and fetch methods, so the real file must offer them too.
const sqlite3_io_methods kMethods = {3,        Close,       Read,       Write,      Truncate,  Sync,
                                     FileSize, Lock,        Unlock,     CheckLock,  FileControl, SectorSize,
                                     DeviceChar, ShmMap,    ShmLock,    ShmBarrier, ShmUnmap,  Fetch,
                                     Unfetch};

bool EndsWith(const char* name, const std::string& suffix) {
    // SQLite passes a null name for temporary files, and an empty suffix means no open is to fail.
    if (!name || suffix.empty()) return false;
    std::size_t n = std::strlen(name);
    // The length test keeps the pointer from landing before the name. With "settings.db-wal" (15
    // characters) and "-wal" (4), the comparison starts at offset 11.
    return n >= suffix.size() && std::strcmp(name + n - suffix.size(), suffix.c_str()) == 0;
}

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    FaultFile* ff = reinterpret_cast<FaultFile*>(f);
    // SQLite calls xClose after a failed open if the methods are set, so they stay null until the
    // real open has set its own.
    ff->base.pMethods = nullptr;
    ff->real = reinterpret_cast<sqlite3_file*>(ff + 1);
    ff->real->pMethods = nullptr;
    if (g_plan && EndsWith(name, g_plan->failOpenSuffix)) {
        g_lastErrno = g_plan->openErrno;
        return SQLITE_CANTOPEN;
    }
    int rc = g_real->xOpen(g_real, name, ff->real, flags, outFlags);
    if (ff->real->pMethods) ff->base.pMethods = &kMethods;
    return rc;
}
int Delete(sqlite3_vfs*, const char* name, int sync) { return g_real->xDelete(g_real, name, sync); }
int Access(sqlite3_vfs*, const char* name, int flags, int* out) { return g_real->xAccess(g_real, name, flags, out); }
int FullPath(sqlite3_vfs*, const char* name, int n, char* out) { return g_real->xFullPathname(g_real, name, n, out); }
int Randomness(sqlite3_vfs*, int n, char* out) { return g_real->xRandomness(g_real, n, out); }
int Sleep(sqlite3_vfs*, int us) { return g_real->xSleep(g_real, us); }
int CurrentTime(sqlite3_vfs*, double* t) { return g_real->xCurrentTime(g_real, t); }
int LastError(sqlite3_vfs*, int, char*) { return g_lastErrno; }
int CurrentTime64(sqlite3_vfs*, sqlite3_int64* t) { return g_real->xCurrentTimeInt64(g_real, t); }

}  // namespace

FaultVfs::FaultVfs() {
    // Must come before the registration below, or the lookup would return this VFS and every call
    // would forward to itself.
    g_real = sqlite3_vfs_find(nullptr);
    g_plan = &plan;
    std::memset(&g_vfs, 0, sizeof g_vfs);
    // Version 2 covers xCurrentTimeInt64 but not the system-call hooks of version 3, which stay
    // null.
    g_vfs.iVersion = 2;
    // SQLite allocates this many bytes per file: the wrapper, then the real file that Open places
    // right behind it.
    g_vfs.szOsFile = static_cast<int>(sizeof(FaultFile)) + g_real->szOsFile;
    g_vfs.mxPathname = g_real->mxPathname;
    g_vfs.zName = "coopraid-fault";
    g_vfs.xOpen = Open;
    g_vfs.xDelete = Delete;
    g_vfs.xAccess = Access;
    g_vfs.xFullPathname = FullPath;
    g_vfs.xRandomness = Randomness;
    g_vfs.xSleep = Sleep;
    g_vfs.xCurrentTime = CurrentTime;
    g_vfs.xGetLastError = LastError;
    g_vfs.xCurrentTimeInt64 = CurrentTime64;
    sqlite3_vfs_register(&g_vfs, 1);
}

FaultVfs::~FaultVfs() {
    sqlite3_vfs_unregister(&g_vfs);
    sqlite3_vfs_register(g_real, 1);
    // The plan dies with this object, so the pointer is cleared and WritesFail and Open inject
    // nothing more.
    g_plan = nullptr;
}
