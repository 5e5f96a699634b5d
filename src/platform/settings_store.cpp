// One table, settings(key TEXT PRIMARY KEY, value) with no column affinity, so the stored SQLite
// type (INTEGER, REAL, TEXT) is the key's type. A single write is one autocommit statement; a group
// is a SAVEPOINT, which opens the transaction when outermost. The undo list holds each key's
// previous cache entry while a group is open, so dropping a group restores the cache as well.
#include "platform/settings_store.h"

#include "platform/log.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <ctime>

namespace fs = std::filesystem;

namespace {

// Keeps the settings in memory and mirrors each change to a SQLite file. Opening loads the whole
// table into values_, and from then on reads touch only that cache. A change updates the cache
// first, then goes through Persist and Run to the file. Keys whose write failed wait in pending_
// and go out with a later commit. Without an open file (db_ null) the store works on from memory
// alone. Groups nest by depth_, and the outermost one decides what reaches the disk.
constexpr const char* kFileName = "settings.db";
constexpr const char* kSiblings[] = {"-wal", "-shm"};

std::string Quoted(std::string_view key) {
    std::string s = "\"";
    s += key;
    s += '"';
    return s;
}

// Looks at the entry itself and not at what a link points to, so a dangling link still counts as
// taking the name.
bool Exists(const fs::path& p) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

// Adds to the file name, not a path step: settings.db becomes settings.db-wal.
fs::path WithSuffix(const fs::path& p, const char* suffix) {
    fs::path out = p;
    out += suffix;
    return out;
}

// Renames the file and its WAL siblings to "<name>.corrupt-YYYYMMDD-HHMMSS" (then "-2", "-3"...
// so an earlier copy is never overwritten). Returns the new name, or empty with `err` set.
std::string Stamp() {
    // Local time to the second; two copies within one second get the same stamp, and FreeName's
    // counter tells them apart.
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    return stamp;
}

// "<name>.<tag>-YYYYMMDD-HHMMSS", then "-2", "-3"... so an earlier copy is never overwritten.
fs::path FreeName(const fs::path& file, std::string_view tag, std::string& err) {
    const std::string base = file.filename().string() + "." + std::string(tag) + "-" + Stamp();
    for (int n = 1; n <= 1000; ++n) {
        fs::path target = file.parent_path() / (n == 1 ? base : base + "-" + std::to_string(n));
        // The sibling names must be free too, because MoveAside renames the WAL files along with
        // the main file and a rename replaces what it finds.
        if (!Exists(target) && !Exists(WithSuffix(target, "-wal")) && !Exists(WithSuffix(target, "-shm")))
            return target;
    }
    err = "no free name for " + base;
    return {};
}

// Renames the file and its WAL siblings to "<name>.corrupt-...". Returns the new name, or empty
// with `err` set.
fs::path MoveAside(const fs::path& file, std::string& err) {
    fs::path target = FreeName(file, "corrupt", err);
    if (target.empty()) return {};
    std::error_code ec;
    // The target lies in the same folder, so this is a plain rename and no data is copied.
    fs::rename(file, target, ec);
    // A WAL left beside a fresh file would be replayed into it, so the siblings must go too.
    for (const char* suffix : kSiblings)
        if (!ec && Exists(WithSuffix(file, suffix))) fs::rename(WithSuffix(file, suffix), WithSuffix(target, suffix), ec);
    if (ec) {
        err = ec.message();
        return {};
    }
    return target;
}

// Only what SQLite calls damage (or our own checks found) sets a file aside; a full disk or a
// refused permission says nothing about the save itself.
bool IsDamage(int rc) {
    // SQLite's extended codes keep the primary code in the low byte: 267 & 0xff is 11,
    // SQLITE_CORRUPT.
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// SQLite's own error number is often lost on the way (it retries read-only, say): look at the
// places a failure comes from, most telling first.
int ProbeEnvironment(const fs::path& file) {
    // Answers with an errno value for the first obstacle found, or 0 when none shows.
    std::error_code ec;
    for (const char* suffix : kSiblings)
        if (fs::is_directory(WithSuffix(file, suffix), ec)) return EISDIR;
    // Opening a file that is there on any such system tests whether the process can still get a
    // descriptor.
    int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    ::close(fd);
    struct statvfs fsInfo {};
    // Counts the space open to ordinary users, widened before multiplying so large disks do not
    // overflow. 60 free blocks of 4096 bytes are 245760, below the 262144 limit, and count as
    // full.
    if (::statvfs(file.parent_path().c_str(), &fsInfo) == 0 &&
        static_cast<unsigned long long>(fsInfo.f_bavail) * fsInfo.f_frsize < 256 * 1024)
        return ENOSPC;
    // The folder itself must be writable, since SQLite creates the WAL files next to the database.
    if (::access(file.parent_path().c_str(), R_OK | W_OK | X_OK) != 0) return errno;
    // A missing file is no obstacle; it would be created.
    if (Exists(file) && ::access(file.c_str(), R_OK | W_OK) != 0) return errno;
    return 0;
}

// What the player can do about a failure to open, by the system's error number.
std::string Advice(int sysErrno, int rc, const fs::path& file) {
    // What the probe finds now outranks the number passed in; a probe of 0 leaves that number
    // standing.
    if (int probed = ProbeEnvironment(file)) sysErrno = probed;
    switch (sysErrno) {
    case ENOSPC:
    case EDQUOT: return "the disk is full: free some space and start the game again";
    case EACCES:
    case EPERM:
    case EROFS:
        return "permission denied: make " + file.parent_path().string() + " and the files in it readable and writable";
    case EMFILE:
    case ENFILE: return "no free file handles: close other programs and start the game again";
    case EISDIR: return "a folder stands where a file of the save should be: move it away and start again";
    default: break;
    }
    // Reached when the system error gave no advice; SQLite's own result code is the second source.
    switch (rc & 0xff) {
    case SQLITE_FULL: return "the disk is full: free some space and start the game again";
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return "another copy of the game is using it: close that one first";
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return "permission denied: make " + file.parent_path().string() + " and the files in it readable and writable";
    default: break;
    }
    return "check free space and the permissions of " + file.parent_path().string() + ", then start the game again";
}

// Records and logs the reason. The store needs no other switch, because db_ is null by now and
// every write path stops at that.
void KeepInMemory(SettingsStore& store, std::string& failure, std::string why, const std::string& advice) {
    failure = "cannot use " + store.FilePath().string() + " (" + why + "); " + advice +
              ". The save was left as it is";
    LogError("Settings store: " + failure);
}

}  // namespace

// Hands back a store in every case; a failure shows in openFailure_. The file is tried once, and
// if it is damaged it is moved aside and a fresh one tried once more. Other failures leave the
// file where it is.
std::unique_ptr<SettingsStore> SettingsStore::Open(const fs::path& dir) {
    std::unique_ptr<SettingsStore> store(new SettingsStore());
    store->path_ = dir / kFileName;
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        KeepInMemory(*store, store->openFailure_, "cannot create the folder: " + ec.message(),
                     Advice(ec.value(), SQLITE_CANTOPEN, store->path_));
        return store;
    }
    std::string why;
    int rc = SQLITE_OK;
    bool damaged = false;
    if (fs::is_directory(store->path_, ec)) {
        // Nothing of ours can live in a folder of that name; it is set aside like a damaged file.
        why = "a folder stands in its place";
        damaged = true;
    } else {
        rc = store->OpenFile(why);
        if (rc == SQLITE_OK) return store;
        // Damage counts only when there is a file to move aside.
        damaged = IsDamage(rc) && Exists(store->path_);
    }
    if (!damaged) {
        KeepInMemory(*store, store->openFailure_, why, Advice(store->openErrno_, rc, store->path_));
        return store;
    }
    std::string moveError;
    fs::path aside = MoveAside(store->path_, moveError);
    if (aside.empty()) {
        // Without the move a fresh file cannot take the name, so the old one stays and this run
        // keeps to memory.
        KeepInMemory(*store, store->openFailure_, why + "; moving it aside failed: " + moveError,
                     "move it away by hand and start again");
        return store;
    }
    LogError("Settings store: " + store->path_.string() + " is unusable (" + why + "); moved it to " +
             aside.string() + " and started a fresh store");
    rc = store->OpenFile(why);
    // A second failure is not taken as damage again, so there is no loop of moving files aside.
    if (rc != SQLITE_OK) KeepInMemory(*store, store->openFailure_, why, Advice(store->openErrno_, rc, store->path_));
    return store;
}

// Opens, checks and loads the file, returning SQLITE_OK or a code with `why` filled in. The order
// matters: journal mode, integrity, table layout, prepared statements, then the values. Each
// failure goes through `fail`, which closes everything, so Open may call this again.
int SettingsStore::OpenFile(std::string& why) {
    auto fail = [&](int rc, std::string text) {
        why = std::move(text);
        // Must be read before CloseFile, which destroys the connection holding it.
        openErrno_ = db_ ? sqlite3_system_errno(db_) : 0;
        CloseFile();
        // A failure must not look like success to Open, even if the connection reports no error.
        return rc == SQLITE_OK ? SQLITE_ERROR : rc;
    };
    auto prepare = [&](const char* sql, sqlite3_stmt** stmt) {
        return sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
    };

    int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // SQLite usually hands out a connection even when opening fails, and it has to be closed; null
    // means there was no memory for one.
    if (rc != SQLITE_OK) return fail(rc, db_ ? sqlite3_errmsg(db_) : "out of memory");
    // Waits up to a second for another process to let go of its lock before giving up with
    // SQLITE_BUSY.
    sqlite3_busy_timeout(db_, 1000);

    // Setting WAL is the first read of the file, so a file that is no database fails here.
    sqlite3_stmt* q = nullptr;
    rc = prepare("PRAGMA journal_mode=WAL", &q);
    if (rc == SQLITE_OK) rc = sqlite3_step(q);
    // Copied into a string because finalizing the statement frees the column's text.
    std::string mode = rc == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(q, 0)) : "";
    sqlite3_finalize(q);
    if (rc != SQLITE_ROW) return fail(sqlite3_errcode(db_), sqlite3_errmsg(db_));
    // Some file systems cannot do WAL; the store works in another mode too, so this is no failure.
    if (mode != "wal") LogWarning("Settings store: journal mode is " + mode + " instead of wal");
    // In WAL mode NORMAL does not sync at every commit, so a power cut could lose the latest ones;
    // FULL syncs each.
    rc = sqlite3_exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc, sqlite3_errmsg(db_));

    // A failed prepare leaves q null, and stepping null returns an error code, so the one check
    // below covers both.
    prepare("PRAGMA integrity_check", &q);
    rc = sqlite3_step(q);
    std::string verdict = rc == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(q, 0)) : "";
    // A sound file answers with the single row "ok"; a second row means further problems.
    bool more = rc == SQLITE_ROW && sqlite3_step(q) == SQLITE_ROW;
    sqlite3_finalize(q);
    if (rc != SQLITE_ROW) return fail(sqlite3_errcode(db_), sqlite3_errmsg(db_));
    if (verdict != "ok" || more) {
        for (char& c : verdict)
            if (c == '\n') c = ' ';  // the log takes one line
        if (verdict.size() > 160) verdict = verdict.substr(0, 160) + "...";
        // The corrupt code makes IsDamage true, so Open sets the file aside.
        return fail(SQLITE_CORRUPT, "integrity check: " + verdict);
    }

    std::vector<std::pair<std::string, int>> columns;  // name, primary-key position
    // Gives no rows when the table does not exist, which is how a new file is recognised.
    rc = prepare("SELECT name, pk FROM pragma_table_info('settings')", &q);
    while (rc == SQLITE_OK && sqlite3_step(q) == SQLITE_ROW)
        columns.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(q, 0)), sqlite3_column_int(q, 1));
    sqlite3_finalize(q);
    if (rc != SQLITE_OK) return fail(rc, sqlite3_errmsg(db_));
    if (columns.empty()) {
        rc = sqlite3_exec(db_, "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID",
                          nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return fail(rc, sqlite3_errmsg(db_));
    } else if (columns != decltype(columns){{"key", 1}, {"value", 0}}) {
        // Names, order and key position must all match. An extra column is enough to have the file
        // set aside as damaged.
        return fail(SQLITE_CORRUPT, "unexpected layout of the settings table");
    }

    // Has to follow the table's creation, since SQLite refuses to prepare a statement on a missing
    // table.
    if (prepare("INSERT OR REPLACE INTO settings(key, value) VALUES(?1, ?2)", &put_) != SQLITE_OK ||
        prepare("DELETE FROM settings WHERE key = ?1", &delete_) != SQLITE_OK ||
        prepare("DELETE FROM settings", &deleteAll_) != SQLITE_OK ||
        prepare("SAVEPOINT settings_group", &begin_) != SQLITE_OK ||
        prepare("RELEASE settings_group", &release_) != SQLITE_OK ||
        prepare("ROLLBACK TO settings_group", &rollback_) != SQLITE_OK)
        return fail(sqlite3_errcode(db_), sqlite3_errmsg(db_));

    values_.clear();
    rc = prepare("SELECT key, value FROM settings", &q);
    // Starts the loop below. A failed prepare skips it and is caught by the SQLITE_DONE check
    // after it.
    if (rc == SQLITE_OK) rc = SQLITE_ROW;
    while (rc == SQLITE_ROW && (rc = sqlite3_step(q)) == SQLITE_ROW) {
        std::string key(reinterpret_cast<const char*>(sqlite3_column_text(q, 0)), sqlite3_column_bytes(q, 0));
        switch (sqlite3_column_type(q, 1)) {
            case SQLITE_INTEGER: {
                // 3000000000 is above INT_MAX and becomes a float, so GetFloat returns it while
                // GetInt falls back to its default.
                sqlite3_int64 v = sqlite3_column_int64(q, 1);
                // Beyond 32 bits it is kept as a number all the same; the reader bounds it.
                if (v >= INT_MIN && v <= INT_MAX)
                    values_.emplace(std::move(key), static_cast<int>(v));
                else
                    values_.emplace(std::move(key), static_cast<float>(v));
                continue;
            }
            case SQLITE_FLOAT:
                values_.emplace(std::move(key), static_cast<float>(sqlite3_column_double(q, 1)));
                continue;
            case SQLITE_TEXT: {
                const char* text = reinterpret_cast<const char*>(sqlite3_column_text(q, 1));
                // The byte count keeps text with a zero byte inside whole.
                values_.emplace(std::move(key), std::string(text, sqlite3_column_bytes(q, 1)));
                continue;
            }
        }
        // Blobs and nulls land here; the row stays in the file but is absent from the cache.
        LogWarning("Settings store: ignoring " + Quoted(key) + ", its stored value is of no known type");
    }
    sqlite3_finalize(q);
    // Anything but SQLITE_DONE means the table was read in part, and a partial cache would pass
    // missing keys off as unset.
    if (rc != SQLITE_DONE) {
        values_.clear();
        return fail(sqlite3_errcode(db_), sqlite3_errmsg(db_));
    }
    return SQLITE_OK;
}

// Statements go first, because sqlite3_close refuses a connection that still has some. Null
// handles are harmless, so closing twice is fine.
void SettingsStore::CloseFile() {
    for (sqlite3_stmt** s : {&put_, &delete_, &deleteAll_, &begin_, &release_, &rollback_}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
    sqlite3_close(db_);
    db_ = nullptr;
}

SettingsStore::~SettingsStore() {
    // SQLite rolls back an unfinished transaction when its connection closes.
    if (depth_ > 0) LogBug("settings store closed inside a Transaction; its writes are dropped");
    CloseFile();
}

// The pointer leads into the cache and must not be kept across a write, which may erase the entry.
const SettingsStore::Value* SettingsStore::Find(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

// Types are not converted: a key written by SetFloat gives the default here, even if it holds 1.0.
int SettingsStore::GetInt(std::string_view key, int defaultValue) const {
    const Value* v = Find(key);
    const int* i = v ? std::get_if<int>(v) : nullptr;
    return i ? *i : defaultValue;
}

float SettingsStore::GetFloat(std::string_view key, float defaultValue) const {
    const Value* v = Find(key);
    const float* f = v ? std::get_if<float>(v) : nullptr;
    return f ? *f : defaultValue;
}

std::string SettingsStore::GetString(std::string_view key, std::string_view defaultValue) const {
    const Value* v = Find(key);
    const std::string* s = v ? std::get_if<std::string>(v) : nullptr;
    return s ? *s : std::string(defaultValue);
}

bool SettingsStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void SettingsStore::SetInt(std::string_view key, int value) { Write(key, Value(value)); }

void SettingsStore::SetFloat(std::string_view key, float value) {
    // SQLite stores NaN as NULL, which the next load would ignore as a value of no known type.
    if (std::isnan(value)) {
        LogBug("SetFloat(" + Quoted(key) + ") with NaN; the old value is kept");
        return;
    }
    Write(key, Value(value));
}

void SettingsStore::SetString(std::string_view key, std::string_view value) {
    Write(key, Value(std::string(value)));
}

void SettingsStore::DeleteKey(std::string_view key) { Write(key, std::nullopt); }

// The one path for setting and deleting; no value means delete. The cache changes first, because
// Persist takes what it writes from there.
void SettingsStore::Write(std::string_view key, std::optional<Value> value) {
    auto it = values_.find(key);
    // The value already held costs nothing: no statement, no sync.
    bool same = value ? it != values_.end() && it->second == *value : it == values_.end();
    // Type counts as well: int 1 over float 1.0 is a change and gets written.
    if (same) return;
    if (depth_ > 0)
        undo_.emplace_back(std::string(key), it == values_.end() ? std::nullopt : std::optional<Value>(it->second));
    if (value && it != values_.end())
        it->second = *value;
    else if (value)
        values_.emplace(std::string(key), *value);
    else if (it != values_.end())
        values_.erase(it);
    if (!db_) return;

    std::string k(key);
    if (depth_ > 0) {
        // Inside a group a failure is just noted; EndGroup then rolls back and queues the keys.
        if (!Persist(k)) groupFailed_ = true;
        return;
    }
    if (pending_.empty() && !deleteAllPending_) {
        if (Persist(k))
            ++commits_;
        else
            WriteFailed(k);
        return;
    }
    // Earlier writes that never reached the disk go with this one, as one commit.
    pending_.insert(k);
    // The group opened here finds the cache already up to date and pending_ filled; its commit
    // writes all of it through PersistPending.
    Transaction retry(*this);
    retry.Commit();
}

// Writes the key's present state: the cached value, or a delete if the cache has none. That is why
// pending_ needs names and no values.
bool SettingsStore::Persist(const std::string& key) {
    auto it = values_.find(key);
    sqlite3_stmt* stmt = it != values_.end() ? put_ : delete_;
    // SQLITE_STATIC makes SQLite keep the pointer without copying, so key and value must stay
    // untouched until Run has cleared the bindings.
    sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (it != values_.end()) {
        const Value& v = it->second;
        if (const int* i = std::get_if<int>(&v))
            sqlite3_bind_int(stmt, 2, *i);
        else if (const float* f = std::get_if<float>(&v))
            sqlite3_bind_double(stmt, 2, *f);
        else {
            const std::string& s = std::get<std::string>(v);
            sqlite3_bind_text(stmt, 2, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
        }
    }
    return Run(stmt, it != values_.end() ? "save" : "delete", key);
}

bool SettingsStore::PersistPending() {
    if (deleteAllPending_) {
        // The wipe comes first and takes every row with it, so all cached keys are then written
        // again. If it failed earlier and "a" was set since, the table ends up holding just the
        // cached keys.
        if (!Run(deleteAll_, "delete all keys")) return false;
        for (const auto& [key, value] : values_) pending_.insert(key);
    }
    for (const std::string& key : pending_)
        if (!Persist(key)) return false;
    return true;
}

void SettingsStore::WriteFailed(const std::string& key) {
    // An empty key means the caller has already recorded what is waiting; only the count goes up.
    if (!key.empty()) pending_.insert(key);
    ++failedCommits_;
}

void SettingsStore::DeleteAll() {
    // An empty cache still goes on when an earlier wipe failed, since the file may hold the old
    // rows.
    if (values_.empty() && !deleteAllPending_) return;
    if (depth_ > 0)
        for (auto& [key, value] : values_) undo_.emplace_back(key, value);
    values_.clear();
    if (!db_) return;
    if (depth_ > 0) {
        if (!Run(deleteAll_, "delete all keys")) groupFailed_ = true;
        return;
    }
    if (Run(deleteAll_, "delete all keys")) {
        ++commits_;
        deleteAllPending_ = false;
        pending_.clear();  // nothing is left that they could stand for
    } else {
        // Remembered as a flag because the cleared cache no longer knows which keys to delete.
        deleteAllPending_ = true;
        WriteFailed({});
    }
}

// VACUUM INTO writes a complete copy through the open connection, including commits that still sit
// in the WAL, which copying the main file alone would miss. SQLite refuses it inside a
// transaction, so with a group open this logs an error and returns an empty path.
fs::path SettingsStore::CopyAside(std::string_view tag) {
    if (!db_) return {};
    std::string err;
    fs::path target = FreeName(path_, tag, err);
    if (target.empty()) {
        LogError("Settings store: cannot copy " + path_.string() + " aside: " + err);
        return {};
    }
    sqlite3_stmt* q = nullptr;
    int rc = sqlite3_prepare_v2(db_, "VACUUM INTO ?1", -1, &q, nullptr);
    std::string name = target.string();
    if (rc == SQLITE_OK) sqlite3_bind_text(q, 1, name.c_str(), static_cast<int>(name.size()), SQLITE_STATIC);
    if (rc == SQLITE_OK) rc = sqlite3_step(q);
    // Fetched before finalizing, while the connection still holds the error of this statement.
    std::string message = rc == SQLITE_DONE ? "" : sqlite3_errmsg(db_);
    sqlite3_finalize(q);
    if (rc != SQLITE_DONE) {
        LogError("Settings store: cannot copy " + path_.string() + " to " + name + ": " + message);
        std::error_code ec;
        // Clears away a half-written copy; FreeName made sure the name was unused before.
        fs::remove(target, ec);
        return {};
    }
    return target;
}

bool SettingsStore::Run(sqlite3_stmt* stmt, std::string_view what, std::string_view key) {
    int rc = sqlite3_step(stmt);
    // Taken before the reset and the logging, as later SQLite calls can replace the message.
    std::string message = rc == SQLITE_DONE ? "" : sqlite3_errmsg(db_);
    sqlite3_reset(stmt);
    // Drops the unowned pointers Persist bound, before the strings behind them go away.
    sqlite3_clear_bindings(stmt);
    if (rc == SQLITE_DONE) return true;
    std::string line = "Settings store: cannot ";
    line += what;
    if (!key.empty()) line += " " + Quoted(key);
    // Cuts the 16 characters of "Settings store: ", so the kept text begins with "cannot".
    lastWriteError_ = line.substr(16) + ": " + message;
    LogError(line + " in " + path_.string() + ": " + message);
    return false;
}

// Remembers how long the undo list is and which level this group has. With 3 entries present, a
// nested group that adds 2 rewinds to 3 and leaves the outer group's changes alone.
SettingsStore::Transaction::Transaction(SettingsStore& store)
    : store_(store), undoMark_(store.undo_.size()), level_(++store.depth_) {
    if (store_.db_) began_ = store_.Run(store_.begin_, "begin a group");
}

// Leaving the scope without Commit, by an early return or an exception, drops the group.
SettingsStore::Transaction::~Transaction() {
    if (open_) store_.EndGroup(*this, false);
}

void SettingsStore::Transaction::Commit() {
    if (open_) store_.EndGroup(*this, true);
}

// Ends the innermost group in three steps: on a drop the cache is rewound, then the savepoint is
// settled on disk, then the depth goes down. Only the outermost release makes anything permanent.
void SettingsStore::EndGroup(Transaction& group, bool commit) {
    if (group.level_ != depth_) {
        LogBug("settings Transaction ended while a nested one is still open");
        return;
    }
    group.open_ = false;
    if (!commit) {
        // Newest first, so a key changed twice gets its oldest value back: 1 to 2 to 3 recorded 1
        // and 2, and undoing restores 2, then 1.
        while (undo_.size() > group.undoMark_) {
            auto& [key, previous] = undo_.back();
            if (previous)
                values_.insert_or_assign(key, std::move(*previous));
            else
                values_.erase(key);
            undo_.pop_back();
        }
        // ROLLBACK TO undoes the writes but leaves the savepoint open, so the releases below are
        // still needed after it.
        if (group.began_ && db_) Run(rollback_, "roll back a group");
    }
    bool outer = depth_ == 1;
    if (!group.began_ || !db_) {
        if (db_ && outer) {
            // The group never reached the file: what it wrote waits for the next commit.
            for (const auto& [key, previous] : undo_) pending_.insert(key);
            if (commit && !pending_.empty()) WriteFailed({});
        }
    } else if (!outer) {
        // Merges into the enclosing group. The undo entries stay in the list, so dropping the
        // outer group still reverts these changes.
        Run(release_, commit ? "commit a group" : "end a group");
    } else {
        // All of it or none: a failed write inside, or a failed commit, rolls the whole group back
        // on disk while memory keeps the new values, which then wait for the next commit.
        bool ok = commit && !groupFailed_ && PersistPending() && Run(release_, "commit a group");
        // Taken before pending_ changes below; a group that wrote nothing counts neither as a
        // commit nor as a failure.
        bool touched = !undo_.empty() || !pending_.empty() || deleteAllPending_;
        if (!ok && commit) {
            // Some errors, a full disk among them, can make SQLite roll back by itself; autocommit
            // is then on again and another ROLLBACK would fail.
            if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            for (const auto& [key, previous] : undo_) pending_.insert(key);
            if (touched) WriteFailed({});
        } else if (!ok) {
            Run(release_, "end a group");
            // Needed if the release failed, or the transaction would stay open and swallow later
            // single writes.
            if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        } else {
            if (touched) ++commits_;
            pending_.clear();
            deleteAllPending_ = false;
        }
    }
    // Undo entries and the failure mark belong to the whole nest, so they are cleared once the
    // outermost group is gone.
    if (--depth_ == 0) {
        undo_.clear();
        groupFailed_ = false;
    }
}

// The first source that gives a path wins: command line, COOPRAID_DATA_DIR, XDG_DATA_HOME, HOME.
// With HOME=/home/me alone the result is /home/me/.local/share/coopraid. Nothing is created here.
fs::path ResolveDataDir(const std::string& cliDataDir) {
    auto env = [](const char* name) -> std::string {
        const char* v = std::getenv(name);
        // An unset variable becomes an empty string, so unset and empty are passed over alike.
        return v ? v : "";
    };
    if (!cliDataDir.empty()) return cliDataDir;
    if (std::string v = env("COOPRAID_DATA_DIR"); !v.empty()) return v;
    // Relative XDG paths are invalid by the XDG rules and are skipped.
    if (std::string v = env("XDG_DATA_HOME"); !v.empty() && fs::path(v).is_absolute()) return fs::path(v) / "coopraid";
    if (std::string v = env("HOME"); !v.empty()) return fs::path(v) / ".local" / "share" / "coopraid";
    // Last resort, relative to the working directory, so it depends on where the game was started.
    return "./coopraid-data";
}
