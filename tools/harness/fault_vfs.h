// A SQLite VFS over the system's own that fails on request, standing in for the environment
// faults a test machine cannot make for real (a full disk, a refused permission when running as
// root): opening a file whose name ends in a chosen suffix fails with a chosen errno, and writes
// can be made to fail as on a full disk. Registered as the default VFS while alive.
#pragma once
#include <string>

struct FaultPlan {
    std::string failOpenSuffix;  // "" = opens succeed; "settings.db" = the main file, "-wal"...
    int openErrno = 0;           // what the failed open reports (ENOSPC, EACCES...)
    bool writesFail = false;     // every write and growth fails as on a full disk
};

class FaultVfs {
public:
    FaultVfs();
    ~FaultVfs();
    FaultVfs(const FaultVfs&) = delete;
    FaultVfs& operator=(const FaultVfs&) = delete;
    FaultPlan plan;
};
