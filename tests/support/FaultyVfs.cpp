/*
 * Wraps SQLite's default VFS in a copy that differs in its name, file size and xOpen. Opening a
 * file through it places the real file object behind a small wrapper and gives SQLite a table of
 * forwarding methods. Those methods and xOpen consult one shared fault value at the moment of each
 * call, so read and write faults also hit databases already open, while the opening faults affect
 * later opens only.
 */
#include "support/FaultyVfs.h"

#include <sqlite3.h>

#include <atomic>
#include <cstring>
#include <stdexcept>

namespace frosttest {

namespace {

// Atomic because SQLite may be working on another thread while a test changes the fault.
std::atomic<StoreFault> g_fault{StoreFault::None};
sqlite3_vfs* g_real = nullptr;
sqlite3_vfs g_vfs;
sqlite3_io_methods g_methods;

// Our file object: the real one follows it in the same allocation.
struct File {
    // Must stay the first member: SQLite knows only a sqlite3_file pointer, and real() casts that
    // pointer back to File.
    sqlite3_file base;
    sqlite3_file* real;
};

sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }
StoreFault fault() { return g_fault.load(); }

// A real file without methods was never opened, so there is nothing to close.
int xClose(sqlite3_file* f) { return real(f)->pMethods ? real(f)->pMethods->xClose(real(f)) : SQLITE_OK; }
int xRead(sqlite3_file* f, void* buf, int n, sqlite3_int64 at) {
    if (fault() == StoreFault::IoError) return SQLITE_IOERR_READ;
    return real(f)->pMethods->xRead(real(f), buf, n, at);
}
int xWrite(sqlite3_file* f, const void* buf, int n, sqlite3_int64 at) {
    // Only writing is refused on a full disk; xRead still forwards, so existing data stays
    // readable.
    if (fault() == StoreFault::DiskFull) return SQLITE_FULL;
    if (fault() == StoreFault::IoError) return SQLITE_IOERR_WRITE;
    return real(f)->pMethods->xWrite(real(f), buf, n, at);
}
int xTruncate(sqlite3_file* f, sqlite3_int64 size) { return real(f)->pMethods->xTruncate(real(f), size); }
int xSync(sqlite3_file* f, int flags) {
    if (fault() == StoreFault::IoError) return SQLITE_IOERR_FSYNC;
    return real(f)->pMethods->xSync(real(f), flags);
}
int xFileSize(sqlite3_file* f, sqlite3_int64* size) { return real(f)->pMethods->xFileSize(real(f), size); }
int xLock(sqlite3_file* f, int level) { return real(f)->pMethods->xLock(real(f), level); }
int xUnlock(sqlite3_file* f, int level) { return real(f)->pMethods->xUnlock(real(f), level); }
int xCheckReservedLock(sqlite3_file* f, int* out) { return real(f)->pMethods->xCheckReservedLock(real(f), out); }
int xFileControl(sqlite3_file* f, int op, void* arg) { return real(f)->pMethods->xFileControl(real(f), op, arg); }
int xSectorSize(sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); }
int xDeviceCharacteristics(sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); }
int xShmMap(sqlite3_file* f, int page, int pageSize, int extend, void volatile** out) {
    // A full disk cannot grow the index file; the real VFS says "disk I/O error" then.
    if (extend && fault() == StoreFault::DiskFull) return SQLITE_IOERR_SHMSIZE;
    return real(f)->pMethods->xShmMap(real(f), page, pageSize, extend, out);
}
int xShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
}
void xShmBarrier(sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); }
int xShmUnmap(sqlite3_file* f, int deleteFlag) { return real(f)->pMethods->xShmUnmap(real(f), deleteFlag); }
int xFetch(sqlite3_file* f, sqlite3_int64 at, int n, void** out) {
    return real(f)->pMethods->xFetch(real(f), at, n, out);
}
int xUnfetch(sqlite3_file* f, sqlite3_int64 at, void* p) { return real(f)->pMethods->xUnfetch(real(f), at, p); }

// SQLite allocates szOsFile bytes for f, room for the wrapper and the real object after it.
int xOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    File* file = reinterpret_cast<File*>(f);
    // SQLite calls xClose only when pMethods is set, so it stays null until the real open has
    // succeeded.
    file->base.pMethods = nullptr;
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    // The opening faults concern the main database only; journals and other files open as usual.
    const bool mainDb = (flags & SQLITE_OPEN_MAIN_DB) != 0;
    if (mainDb && fault() == StoreFault::NoPermission) return SQLITE_CANTOPEN;
    if (mainDb && fault() == StoreFault::OutOfMemory) return SQLITE_NOMEM;
    if (mainDb && fault() == StoreFault::ReadOnly && (flags & SQLITE_OPEN_READWRITE)) {
        // Create has to go together with read-write, since SQLite allows it only in that
        // combination. An open asking for both becomes a plain read-only one.
        flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
    }
    int rc = g_real->xOpen(g_real, name, file->real, flags, outFlags);
    if (rc == SQLITE_OK && file->real->pMethods) {
        // The version tells SQLite which methods it may call. Taking the real file's number keeps
        // it from using shared-memory or fetch calls that the real file lacks.
        g_methods.iVersion = file->real->pMethods->iVersion;
        file->base.pMethods = &g_methods;
    }
    return rc;
}

}  // namespace

std::string faultName(StoreFault fault) {
    switch (fault) {
    case StoreFault::None: return "None";
    case StoreFault::DiskFull: return "DiskFull";
    case StoreFault::IoError: return "IoError";
    case StoreFault::NoPermission: return "NoPermission";
    case StoreFault::ReadOnly: return "ReadOnly";
    case StoreFault::OutOfMemory: return "OutOfMemory";
    }
    // Reached only by a value outside the enum.
    return "?";
}

FaultyVfs::FaultyVfs() {
    // g_real doubles as the mark of a living object, because the VFS and its method table are
    // globals.
    if (g_real) throw std::logic_error("one FaultyVfs at a time");
    sqlite3_initialize();
    g_real = sqlite3_vfs_find(nullptr);
    // The copy brings along the real VFS's other functions and data, so deleting files, checking
    // access and telling time work unchanged.
    g_vfs = *g_real;
    g_vfs.zName = "frosttest-faulty";
    g_vfs.pNext = nullptr;
    // The real VFS's own size is added so that its object fits behind File.
    g_vfs.szOsFile = static_cast<int>(sizeof(File)) + g_real->szOsFile;
    g_vfs.xOpen = xOpen;
    g_methods = sqlite3_io_methods{3,
                                   xClose,
                                   xRead,
                                   xWrite,
                                   xTruncate,
                                   xSync,
                                   xFileSize,
                                   xLock,
                                   xUnlock,
                                   xCheckReservedLock,
                                   xFileControl,
                                   xSectorSize,
                                   xDeviceCharacteristics,
                                   xShmMap,
                                   xShmLock,
                                   xShmBarrier,
                                   xShmUnmap,
                                   xFetch,
                                   xUnfetch};
    g_fault = StoreFault::None;
    // The 1 makes this the default, so code that opens a database without naming a VFS gets it.
    sqlite3_vfs_register(&g_vfs, 1);
}

FaultyVfs::~FaultyVfs() {
    g_fault = StoreFault::None;
    sqlite3_vfs_unregister(&g_vfs);
    // Registering the real VFS again makes it the default once more.
    sqlite3_vfs_register(g_real, 1);
    g_real = nullptr;
}

void FaultyVfs::setFault(StoreFault fault) { g_fault = fault; }

}  // namespace frosttest
