#pragma once
// Makes SQLite's file access fail the way a sick disk does, so store code can
// be tried against each kind of trouble. While an object lives it is
// SQLite's default file system: it hands every call to the real one except
// those the chosen fault breaks.
#include <string>

namespace frosttest {

enum class StoreFault {
    None,
    DiskFull,      // writes and growing the shared-memory index fail: "database or disk is full"
    IoError,       // reads and writes fail: "disk I/O error"
    NoPermission,  // the database cannot be opened at all (as with mode 000)
    ReadOnly,      // the database opens read-only (as a 0444 file does for its owner)
    OutOfMemory,   // opening the database runs out of memory
};

std::string faultName(StoreFault fault);

class FaultyVfs {
public:
    FaultyVfs();
    ~FaultyVfs();
    FaultyVfs(const FaultyVfs&) = delete;
    FaultyVfs& operator=(const FaultyVfs&) = delete;

    void setFault(StoreFault fault);
};

}  // namespace frosttest
