// Settings store: a typed key-value map (integer, float, text) kept in SQLite as "settings.db".
// Every Set/Delete is committed durably before it returns (WAL, synchronous=FULL); a Transaction
// groups writes into one commit, and one destroyed without Commit undoes disk and cache alike.
// Reads come from a cache loaded at open; a write of the value already held is skipped. Only a
// damaged file (not a database, corrupt, failing its integrity check, a foreign layout, a folder in
// its place) is moved aside and a fresh store started. Any other failure to open (disk full,
// permissions, no file handles, another copy using it) leaves the file untouched: the store runs
// in memory only and OpenFailure() says why and what to do. A write that fails stays pending and
// is retried with the next commit. Nothing throws; use from one thread.
#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

class SettingsStore {
public:
    static std::unique_ptr<SettingsStore> Open(const std::filesystem::path& dir);
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    using Value = std::variant<int, float, std::string>;
    // The stored value as it is, or null when absent.
    const Value* Find(std::string_view key) const;
    std::size_t KeyCount() const { return values_.size(); }

    // A key stored with another type reads as the default.
    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    bool HasKey(std::string_view key) const;

    // Setting a key with another type replaces it. A NaN float is refused (SQLite would keep NULL).
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    void DeleteKey(std::string_view key);
    void DeleteAll();
    // Committed writes are already durable, so this does nothing; it never commits an open group.
    void Flush() {}

    const std::filesystem::path& FilePath() const { return path_; }
    bool InMemoryOnly() const { return db_ == nullptr; }
    // Why the file was left untouched and not used, with what to do about it; "" when in use.
    const std::string& OpenFailure() const { return openFailure_; }
    // Durable commits so far (each costs a sync on the device's flash).
    int Commits() const { return commits_; }
    // Writes that have not reached the disk yet (a full disk, say); they go with the next commit.
    bool HasUnsavedWrites() const { return !pending_.empty(); }
    int FailedCommits() const { return failedCommits_; }
    const std::string& LastWriteError() const { return lastWriteError_; }
    // Copies the committed file to "<name>.<tag>-YYYYMMDD-HHMMSS"; returns the copy's path or empty.
    std::filesystem::path CopyAside(std::string_view tag);

    // Groups writes into one commit. A nested group joins the outer one: its Commit lands with the
    // outer Commit, and dropping it undoes only its own writes.
    class Transaction {
    public:
        explicit Transaction(SettingsStore& store);
        ~Transaction();
        Transaction(const Transaction&) = delete;
        void Commit();

    private:
        friend class SettingsStore;
        SettingsStore& store_;
        std::size_t undoMark_;
        int level_;
        bool began_ = false;  // its savepoint exists on disk
        bool open_ = true;
    };

private:
    SettingsStore() = default;
    int OpenFile(std::string& why);  // SQLite result code
    void CloseFile();
    void Write(std::string_view key, std::optional<Value> value);
    bool Persist(const std::string& key);  // the cache's value of key (or its absence) to the file
    bool PersistPending();
    bool Run(sqlite3_stmt* stmt, std::string_view what, std::string_view key = {});
    void EndGroup(Transaction& group, bool commit);
    void WriteFailed(const std::string& why);

    std::filesystem::path path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt *put_ = nullptr, *delete_ = nullptr, *deleteAll_ = nullptr;
    sqlite3_stmt *begin_ = nullptr, *release_ = nullptr, *rollback_ = nullptr;
    std::map<std::string, Value, std::less<>> values_;
    std::vector<std::pair<std::string, std::optional<Value>>> undo_;  // previous values while grouped
    int depth_ = 0;
    bool groupFailed_ = false;  // a write inside the open group failed: the whole group rolls back
    std::set<std::string, std::less<>> pending_;
    std::string openFailure_, lastWriteError_;
    int commits_ = 0, failedCommits_ = 0;
    int openErrno_ = 0;  // the system's error number of a failed open
    bool deleteAllPending_ = false;
};

// --data-dir, then $COOPRAID_DATA_DIR, $XDG_DATA_HOME/coopraid, $HOME/.local/share/coopraid,
// else ./coopraid-data.
std::filesystem::path ResolveDataDir(const std::string& cliDataDir);
