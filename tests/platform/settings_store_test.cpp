/*
 * Checks that a settings store keeps typed values in a SQLite file inside a folder, and that the
 * data folder is picked in a fixed order. The fixture gives each test a new folder with an open
 * store; a test writes, calls Reopen to throw away the object and its cache, and reads back what
 * the disk holds. Groups of writes are checked on both sides, through the store that made them and
 * through a second store opened on the same folder. Messages go to a capture that TearDown
 * examines after the store has closed, so a test that provokes a bug or an error must account for
 * it.
 */
#include "platform/settings_store.h"

#include "platform/log.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <limits>
#include <optional>
#include <regex>

namespace fs = std::filesystem;

namespace {

// Patches an existing file in place: opening for both reading and writing does not truncate it, so
// bytes outside the written range stay. That mode fails when the file is absent, and only then
// does the second open, for writing alone, create it.
void WriteBytes(const fs::path& file, const std::string& bytes, std::streamoff at = 0) {
    std::fstream out(file, std::ios::in | std::ios::out | std::ios::binary);
    if (!out) out.open(file, std::ios::out | std::ios::binary);
    out.seekp(at);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The same bytes on each run, starting 7, 138, 18, so a failure can be repeated.
std::string Garbage(std::size_t n) {
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 131 + 7) % 251);
    return s;
}

// The whole file name has to match, so settings.db itself is not counted. Directory order is
// unspecified; callers may rely on the number of names but not on which comes last.
std::vector<std::string> AsideFiles(const fs::path& dir) {
    static const std::regex name(R"(settings\.db\.corrupt-\d{8}-\d{6}(-\d+)?)");
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir))
        if (std::regex_match(e.path().filename().string(), name)) out.push_back(e.path().string());
    return out;
}

class SettingsStoreTest : public ::testing::Test {
protected:
    // The process id keeps test programs running side by side apart, and the counter separates
    // repeats of a test within one process. Removing the folder first clears what an earlier
    // process with the same id may have left.
    void SetUp() override {
        static int counter = 0;
        dir = fs::temp_directory_path() /
              ("coopraid-settings-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-" + std::to_string(++counter));
        fs::remove_all(dir);
        store = SettingsStore::Open(dir);
    }
    // Closes the store before looking at the log, so messages written while closing are checked
    // too, and before the folder is deleted. The text after << is evaluated only when a check
    // fails, so front() and back() are not called on an empty list.
    void TearDown() override {
        store.reset();
        EXPECT_TRUE(log.Bugs().empty()) << log.Bugs().front();
        if (!expectErrors) {
            EXPECT_EQ(ErrorLines(), 0) << log.Lines().back().text;
        }
        fs::remove_all(dir);
    }
    // The reset must come first: a plain assignment would open the new store while the old one
    // still had the file open.
    void Reopen() {
        store.reset();
        store = SettingsStore::Open(dir);
    }
    int ErrorLines() const {
        int n = 0;
        for (const auto& l : log.Lines()) n += l.level == LogLevel::Error;
        return n;
    }

    LogCapture log;  // first member: alive before the store opens and after it closes
    fs::path dir;
    std::unique_ptr<SettingsStore> store;
    // Set by tests that provoke error lines. It lifts only that check; TearDown still refuses
    // logged bugs.
    bool expectErrors = false;
};

// The defaults passed on reading differ from the stored values, so a lost key cannot pass for a
// kept one: zero is read with default 5.
TEST_F(SettingsStoreTest, ValuesOfEachTypeSurviveReopen) {
    EXPECT_EQ(store->FilePath(), dir / "settings.db");
    EXPECT_FALSE(store->InMemoryOnly());
    store->SetInt("zero", 0);
    store->SetInt("min", INT_MIN);
    store->SetInt("max", INT_MAX);
    store->SetFloat("tenth", 0.1f);
    store->SetFloat("tiny", -3.25e-7f);
    store->SetFloat("inf", std::numeric_limits<float>::infinity());
    store->SetString("empty", "");
    store->SetString("long", std::string(10000, 'x'));
    store->SetString("gone", "soon");
    store->DeleteKey("gone");
    store->Flush();
    Reopen();

    EXPECT_EQ(store->GetInt("zero", 5), 0);
    EXPECT_EQ(store->GetInt("min"), INT_MIN);
    EXPECT_EQ(store->GetInt("max"), INT_MAX);
    EXPECT_EQ(store->GetFloat("tenth"), 0.1f);  // bit-exact, not merely close
    EXPECT_EQ(store->GetFloat("tiny"), -3.25e-7f);
    EXPECT_EQ(store->GetFloat("inf"), std::numeric_limits<float>::infinity());
    // An empty text is a stored value, not a missing key, so the default must not appear below.
    EXPECT_TRUE(store->HasKey("empty"));
    EXPECT_EQ(store->GetString("empty", "default"), "");
    // Compared inside EXPECT_TRUE so that a failure does not print 10,000 characters twice.
    EXPECT_TRUE(store->GetString("long") == std::string(10000, 'x'));
    EXPECT_FALSE(store->HasKey("gone"));
    EXPECT_EQ(store->GetString("gone", "default"), "default");
}

// A key has one type at a time, and reads do not convert: after the text "7" is stored, GetInt
// gives its default -1, not 7. Setting another type replaces the old value instead of keeping one
// value per type.
TEST_F(SettingsStoreTest, WrongTypeReadsDefaultAndSetReplacesType) {
    store->SetInt("k", 7);
    EXPECT_EQ(store->GetFloat("k", 1.5f), 1.5f);
    EXPECT_EQ(store->GetString("k", "d"), "d");
    store->SetString("k", "7");
    Reopen();
    EXPECT_EQ(store->GetInt("k", -1), -1);
    EXPECT_EQ(store->GetString("k"), "7");
    store->SetFloat("k", 2.5f);
    Reopen();
    EXPECT_EQ(store->GetInt("k", -1), -1);
    EXPECT_EQ(store->GetString("k", "d"), "d");
    EXPECT_EQ(store->GetFloat("k"), 2.5f);

    // SQLite keeps a NaN as NULL, which would read back as nothing; the write is refused instead.
    store->SetFloat("k", std::nanf(""));
    // The refused write is reported as a bug. It is cleared here because TearDown fails on any bug
    // left in the capture.
    ASSERT_EQ(log.Bugs().size(), 1u);
    log.Clear();
    Reopen();
    EXPECT_EQ(store->GetFloat("k"), 2.5f);
}

TEST_F(SettingsStoreTest, DeleteAllWipesAndSurvivesReopen) {
    for (int i = 0; i < 50; ++i) store->SetInt("Unit_" + std::to_string(i) + "_Level", i);
    store->SetString("Player_IsContinuePlayer", "T");
    store->DeleteAll();
    // Asked before Reopen, so this tests the cache; the same question afterwards tests the file.
    EXPECT_FALSE(store->HasKey("Unit_3_Level"));
    Reopen();
    EXPECT_FALSE(store->HasKey("Unit_3_Level"));
    EXPECT_FALSE(store->HasKey("Player_IsContinuePlayer"));
    store->SetString("Player_IsContinuePlayer", "T");
    Reopen();
    EXPECT_EQ(store->GetString("Player_IsContinuePlayer"), "T");
}

TEST_F(SettingsStoreTest, DroppedTransactionLeavesDiskAndCacheUnchanged) {
    store->SetInt("Wealth_Gold", 1000);
    store->SetString("name", "old");
    store->SetFloat("volume", 0.5f);
    // Run twice, once on the live store and once after reopening, since undoing a group has to
    // restore both the cache and the file.
    auto expectBefore = [&](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(store->GetInt("Wealth_Gold"), 1000);
        EXPECT_EQ(store->GetString("name"), "old");
        EXPECT_EQ(store->GetFloat("volume"), 0.5f);
        EXPECT_FALSE(store->HasKey("fresh"));
        EXPECT_FALSE(store->HasKey("afterWipe"));
    };
    {
        // Commit is not called, so the end of the block drops the group. The wipe in the middle
        // makes it harder: undoing must bring back keys that were changed, retyped or deleted
        // before the wipe, and remove those added on either side of it.
        SettingsStore::Transaction t(*store);
        store->SetInt("Wealth_Gold", 1);
        store->SetInt("name", 3);  // type change
        store->DeleteKey("volume");
        store->SetInt("fresh", 1);
        store->DeleteAll();
        store->SetInt("afterWipe", 1);
        store->SetInt("Wealth_Gold", 2);
        // Inside the group the store reads its own uncommitted writes.
        EXPECT_EQ(store->GetInt("Wealth_Gold"), 2);
    }
    expectBefore("cache");
    Reopen();
    expectBefore("disk");
}

// A store closed while groups are still open (a game torn down in the middle of its start-up):
// their writes are dropped, said once, and ending the groups afterwards touches nothing freed.
TEST_F(SettingsStoreTest, AGroupThatOutlivesItsStoreEndsQuietlyWithItsWritesDropped) {
    store->SetInt("Wealth_Gold", 1000);
    // Hides the fixture's capture, so the expected bug is counted here and does not reach the one
    // TearDown checks.
    LogCapture log;
    auto outer = std::make_unique<SettingsStore::Transaction>(*store);
    auto inner = std::make_unique<SettingsStore::Transaction>(*store);
    store->SetInt("Wealth_Gold", 5);
    // The store goes first, with two groups open. The groups then end in the usual order, inner
    // before outer, and may no longer touch the store they were given.
    store.reset();
    inner.reset();
    outer.reset();
    EXPECT_EQ(log.Bugs().size(), 1u);
    Reopen();
    EXPECT_EQ(store->GetInt("Wealth_Gold"), 1000);
}

TEST_F(SettingsStoreTest, CommittedTransactionPersistsAllKeysAtCommit) {
    store->SetInt("Hero_Level", 1);
    // Each single write is on disk at once: a second opener (a crash and restart) sees it.
    EXPECT_EQ(SettingsStore::Open(dir)->GetInt("Hero_Level"), 1);
    {
        SettingsStore::Transaction t(*store);
        for (int i = 0; i < 300; ++i) store->SetInt("Trophy_" + std::to_string(i) + "_HaveNum", i);
        store->DeleteKey("Hero_Level");
        // Opened in the middle of the group, this store must see the state before it: no trophies,
        // and Hero_Level still 1 although the group has deleted it.
        auto outsider = SettingsStore::Open(dir);
        EXPECT_FALSE(outsider->HasKey("Trophy_0_HaveNum"));
        EXPECT_EQ(outsider->GetInt("Hero_Level"), 1);
        t.Commit();
        auto after = SettingsStore::Open(dir);
        EXPECT_EQ(after->GetInt("Trophy_299_HaveNum"), 299);
        EXPECT_FALSE(after->HasKey("Hero_Level"));
    }
    Reopen();
    // ASSERT stops at the first missing key instead of reporting up to 300 failures.
    for (int i = 0; i < 300; ++i) ASSERT_EQ(store->GetInt("Trophy_" + std::to_string(i) + "_HaveNum", -1), i);
    EXPECT_FALSE(store->HasKey("Hero_Level"));
}

// An inner commit only hands its writes to the outer group, which decides whether they reach the
// disk. An inner drop undoes the inner writes alone.
TEST_F(SettingsStoreTest, NestedGroupJoinsTheOuterOne) {
    {
        SettingsStore::Transaction outer(*store);
        store->SetInt("outer", 1);
        {
            SettingsStore::Transaction inner(*store);
            store->SetInt("innerCommitted", 1);
            inner.Commit();
        }
        EXPECT_FALSE(SettingsStore::Open(dir)->HasKey("innerCommitted"));  // waits for the outer commit
        {
            SettingsStore::Transaction inner(*store);
            store->SetInt("innerDropped", 1);
            store->SetInt("outer", 2);
        }
        // Back to the outer group's own 1, not to a missing key: the dropped inner group undid its
        // 2 and nothing earlier.
        EXPECT_EQ(store->GetInt("outer"), 1);
        EXPECT_FALSE(store->HasKey("innerDropped"));
        outer.Commit();
    }
    {
        // Locals are destroyed in reverse order, so the committed inner group ends first and the
        // outer one then drops everything, including the inner write.
        SettingsStore::Transaction outer(*store);
        SettingsStore::Transaction inner(*store);
        store->SetInt("lost", 1);
        inner.Commit();
    }
    EXPECT_FALSE(store->HasKey("lost"));
    Reopen();
    EXPECT_EQ(store->GetInt("outer"), 1);
    EXPECT_TRUE(store->HasKey("innerCommitted"));
    EXPECT_FALSE(store->HasKey("innerDropped"));
    EXPECT_FALSE(store->HasKey("lost"));
}

TEST_F(SettingsStoreTest, KeysAndTextsAreNeverPartOfTheSql) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"it's", "O'Brien"},
        {"a\"b\"", "say \"hi\""},
        {"x'); DELETE FROM settings; --", "'; DROP TABLE settings; --"},
        {"k;1;2", "a;b;c"},
        {"영웅_레벨", "안녕하세요, 용사님!"},
        {"", "empty key"},
    };
    // A row that would vanish if the DELETE or DROP text in a key or value were run as SQL.
    store->SetInt("witness", 42);
    for (const auto& [key, value] : cases) store->SetString(key, value);
    Reopen();
    for (const auto& [key, value] : cases) EXPECT_EQ(store->GetString(key), value) << key;
    EXPECT_EQ(store->GetInt("witness"), 42);
    // Deletes by a key that is itself a DELETE statement; only that row may go, as the Korean key
    // read below shows.
    store->DeleteKey("x'); DELETE FROM settings; --");
    Reopen();
    EXPECT_FALSE(store->HasKey("x'); DELETE FROM settings; --"));
    EXPECT_EQ(store->GetString("영웅_레벨"), "안녕하세요, 용사님!");
}

// Each way a file can be unusable ends the same way: moved aside, one error line, a fresh store.
TEST_F(SettingsStoreTest, UnusableFileIsSetAsideAndAFreshStoreWorks) {
    expectErrors = true;
    const fs::path file = dir / "settings.db";
    struct Case {
        const char* name;
        // Runs while the store is closed, on the file left by the case before.
        std::function<void()> damage;
    };
    const std::vector<Case> cases = {
        {"garbage bytes",
         [&] {
             // Without the removal, WriteBytes would overwrite only the first 5000 bytes and leave
             // the rest of the old database.
             fs::remove(file);
             WriteBytes(file, Garbage(5000));
         }},
        {"a folder in its place",
         [&] {
             fs::remove(file);
             fs::create_directories(file / "inside");
         }},
        {"a foreign table layout",
         [&] {
             // Uses SQLite directly to build a valid database whose settings table lacks the
             // store's columns, so the file opens but its layout is wrong.
             sqlite3* db = nullptr;
             sqlite3_open(file.c_str(), &db);
             sqlite3_exec(db, "DROP TABLE settings; CREATE TABLE settings(name TEXT, data BLOB)", nullptr, nullptr,
                          nullptr);
             sqlite3_close(db);
         }},
        {"a damaged page",
         [&] {
             {
                 // The inner block closes this store before the bytes are damaged. Its 200 values
                 // of 100 characters make the file several pages long.
                 auto filler = SettingsStore::Open(dir);
                 for (int i = 0; i < 200; ++i) filler->SetString("filler" + std::to_string(i), std::string(100, 'f'));
             }
             // Starts at byte 9192. With 4096-byte pages that is inside the third page, and the
             // 2048 bytes end there too, so the file header stays intact and the damage lies
             // deeper in.
             WriteBytes(file, Garbage(2048), 4096 * 2 + 1000);
         }},
    };
    // Copies pile up over the cases, since the folder is not cleared between them: one after the
    // first case, two after the second.
    std::size_t asideBefore = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store.reset();
        c.damage();
        log.Clear();
        store = SettingsStore::Open(dir);

        std::vector<std::string> aside = AsideFiles(dir);
        ASSERT_EQ(aside.size(), asideBefore + 1);  // earlier copies are never overwritten
        ++asideBefore;
        ASSERT_EQ(ErrorLines(), 1);
        const std::string& line = log.Lines().back().text;
        EXPECT_NE(line.find(file.string() + " is unusable"), std::string::npos) << line;
        EXPECT_EQ(line.find('\n'), std::string::npos) << line;
        // The new copy is found by its path in the error line, because the directory listing does
        // not tell which copy is newest.
        std::string newest;
        for (const auto& a : aside)
            if (line.find(a) != std::string::npos) newest = a;
        ASSERT_FALSE(newest.empty()) << line;

        EXPECT_FALSE(store->InMemoryOnly());
        // The replacement starts empty; nothing is carried over from the damaged file.
        EXPECT_FALSE(store->HasKey("filler0"));
        store->SetInt("Wealth_Gold", 1000);
        log.Clear();
        Reopen();
        EXPECT_EQ(store->GetInt("Wealth_Gold"), 1000);
        EXPECT_EQ(ErrorLines(), 0);
    }
    EXPECT_EQ(AsideFiles(dir).size(), cases.size());
}

TEST_F(SettingsStoreTest, UnwritableFolderKeepsTheGameRunningInMemory) {
    expectErrors = true;
    fs::create_directories(dir);
    WriteBytes(dir / "plain-file", "x");
    // In memory, groups must still work: the dropped one below puts Wealth_Gold back from 6 to 5,
    // and the committed one keeps its name.
    store = SettingsStore::Open(dir / "plain-file" / "data");  // no folder can be made under a file
    EXPECT_TRUE(store->InMemoryOnly());
    EXPECT_EQ(ErrorLines(), 1);
    EXPECT_TRUE(log.Contains((dir / "plain-file" / "data" / "settings.db").string()));

    store->SetInt("Wealth_Gold", 5);
    {
        SettingsStore::Transaction t(*store);
        store->SetInt("Wealth_Gold", 6);
    }
    {
        SettingsStore::Transaction t(*store);
        store->SetString("name", "kept");
        t.Commit();
    }
    EXPECT_EQ(store->GetInt("Wealth_Gold"), 5);
    EXPECT_EQ(store->GetString("name"), "kept");
    EXPECT_EQ(ErrorLines(), 1);  // one line at open, not one per write
}

// Puts environment variables back when the scope ends, also when a failed ASSERT leaves the test
// early. Create it before the first change.
class EnvGuard {
public:
    explicit EnvGuard(std::vector<const char*> names) {
        for (const char* n : names) {
            // The text is copied, because later setenv calls may invalidate the pointer getenv
            // returns. A null is kept as no value, so a variable that was unset is unset again
            // rather than set to empty.
            const char* v = std::getenv(n);
            saved_.emplace_back(n, v ? std::optional<std::string>(v) : std::nullopt);
        }
    }
    ~EnvGuard() {
        for (const auto& [n, v] : saved_) Set(n.c_str(), v ? std::optional<const char*>(v->c_str()) : std::nullopt);
    }
    static void Set(const char* name, std::optional<const char*> value) {
        if (value)
            setenv(name, *value, 1);
        else
            unsetenv(name);
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(ResolveDataDir, FollowsThePrecedence) {
    EnvGuard guard({"COOPRAID_DATA_DIR", "XDG_DATA_HOME", "HOME"});
    using Env = std::optional<const char*>;
    struct Case {
        std::string cli;
        Env dataDir, xdg, home;
        fs::path expected;
    };
    // The order is command line, COOPRAID_DATA_DIR, XDG_DATA_HOME, HOME, then a folder under the
    // current one. An empty variable counts as unset, and a relative XDG_DATA_HOME is passed over
    // in favour of HOME. The coopraid part is added only to the XDG and HOME paths; the first two
    // are used as given.
    const std::vector<Case> cases = {
        {"/cli", "/env", "/xdg", "/home/u", "/cli"},
        {"", "/env", "/xdg", "/home/u", "/env"},
        {"", "", "/xdg", "/home/u", "/xdg/coopraid"},
        {"", std::nullopt, "/xdg", "/home/u", "/xdg/coopraid"},
        {"", std::nullopt, "", "/home/u", "/home/u/.local/share/coopraid"},
        {"", std::nullopt, "relative/xdg", "/home/u", "/home/u/.local/share/coopraid"},
        {"", std::nullopt, std::nullopt, "", "./coopraid-data"},
        {"", std::nullopt, std::nullopt, std::nullopt, "./coopraid-data"},
    };
    for (const Case& c : cases) {
        EnvGuard::Set("COOPRAID_DATA_DIR", c.dataDir);
        EnvGuard::Set("XDG_DATA_HOME", c.xdg);
        EnvGuard::Set("HOME", c.home);
        EXPECT_EQ(ResolveDataDir(c.cli), c.expected) << "cli=" << c.cli << " expected " << c.expected;
    }
}

}  // namespace
