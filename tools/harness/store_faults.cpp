// The store fault set: damaged files, tampered values and the environment's faults, each tried on
// a real profile with the real game's start. Every case must start (or, for the environment's
// faults, stop with advice and leave the file as it was), keep every valid value and log what it
// repaired. Prints one line per failed check and a summary; exit 1 on any failure.
//   coopraid_store_faults [path/to/coopraid]   (the binary, for the exit-code cases)
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <vector>

#include "data/Player_Data.h"
#include "fault_vfs.h"
#include "harness_game.h"
#include "platform/log.h"
#include "platform/scene_object.h"

namespace fs = std::filesystem;
using harness::DumpFile;
using harness::Game;
using harness::ScratchDir;

namespace {

// Running result of the whole set, shared by all the groups through the one global object. Check
// does the counting of checks and failures, while cases, current and savesLost are set by the case
// code itself. A lost value raises savesLost and is then also passed to Check, so a lost save
// always shows up as a failure too. savesLost is raised per value, so one case can add several.
struct Tally {
    int cases = 0, checks = 0, failures = 0, savesLost = 0;
    std::string current;
    // Hands the condition back so that a caller can make further checks depend on it, such as
    // looking inside a copy only once the copy is known to exist. A failed check does not stop the
    // case.
    bool Check(bool ok, const std::string& what) {
        ++checks;
        if (!ok) {
            ++failures;
            std::printf("FAIL [%s] %s\n", current.c_str(), what.c_str());
        }
        return ok;
    }
} tally;

// Whole content of a file, byte for byte. A file that cannot be opened gives the same empty string
// as a file of zero length, so callers that must tell these apart look at the file's type or
// permissions first.
std::string Bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Looks at the names directly inside the folder, not deeper, and matches the part anywhere in the
// name. The order of the result is whatever the directory iterator gives.
std::vector<fs::path> Siblings(const fs::path& dir, const std::string& part) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().find(part) != std::string::npos) out.push_back(e.path());
    return out;
}

// A continuing profile with values a player could have, closed cleanly.
void MakeProfile(const fs::path& dir) {
    // The game lives until the end of this function, so the store is closed before any case copies
    // the folder. The values set below matter later: the cases compare what survives with this
    // profile key by key.
    Game g(dir);
    if (!g.started || !Player_Data::Instance) {
        std::printf("store faults: the game does not start on a new save: %s\n", g.error.c_str());
        // Every case starts from a copy of this profile, so without it no result would mean
        // anything.
        std::exit(1);
    }
    Player_Data& p = *Player_Data::Instance;
    p.AddWealth_Func(WealthType::Gold, 3321);
    p.SetStageID_Func(BattleType::Normal, 12);
    p.JoinParty_Func(1, 1);
    p.AddFood_Func(3, -1);
    p.AddTrophy_Func(0, true);
    p.AddDrink_Func(1, 2);
    // Written through the store directly rather than through Player_Data, so that the profile also
    // has this integer key for the tampering cases.
    g.store->SetInt("failCount", 2);
}

// Writes one value straight into the file, as a tampering hand would.
void Tamper(const fs::path& file, const std::string& key, const std::string& value) {
    // The value uses the notation of DumpFile: a type letter, a colon, then the content. For
    // example "i:-1000" binds the integer -1000, "f:1.5" a real number and "t: 7 " the text " 7 "
    // with its spaces. The value must have at least those two leading characters, since substr(2)
    // throws on a shorter string. Called while no game has the file open.
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_stmt* q = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO settings(key, value) VALUES(?1, ?2)", -1, &q, nullptr);
    sqlite3_bind_text(q, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    std::string body = value.substr(2);
    switch (value[0]) {
    // Bound as 64 bits so that a value such as 1099511627776 reaches the file whole, even though
    // it does not fit the game's 32-bit integers.
    case 'i': sqlite3_bind_int64(q, 2, std::stoll(body)); break;
    case 'f': sqlite3_bind_double(q, 2, body == "inf" ? INFINITY : std::stod(body)); break;
    default: sqlite3_bind_text(q, 2, body.data(), static_cast<int>(body.size()), SQLITE_TRANSIENT); break;
    }
    sqlite3_step(q);
    sqlite3_finalize(q);
    sqlite3_close(db);
}

// Runs each kind of damage on its own copy of the base profile, starts the game on it, and then
// checks two things: the old bytes are kept under a ".corrupt-" name, and a sound new store stands
// in their place.
void DamagedFiles(const fs::path& base) {
    const std::vector<std::pair<std::string, std::function<void(const fs::path&)>>> damages = {
        {"random bytes", [](const fs::path& f) {
             std::string b = Bytes(f);
             std::mt19937 rng(5);
             // The generator has a fixed seed and the length stays the same, so each run damages
             // the file in the same way.
             for (char& c : b) c = static_cast<char>(rng());
             std::ofstream(f, std::ios::binary | std::ios::trunc) << b;
         }},
        {"header overwritten", [](const fs::path& f) {
             // Opened for both reading and writing so that the file is not truncated: 23 bytes
             // change, which covers the 16-byte signature an SQLite file begins with, and the rest
             // stays as it was.
             std::fstream s(f, std::ios::in | std::ios::out | std::ios::binary);
             s.write("this is not a database!", 23);
         }},
        {"truncated", [](const fs::path& f) { fs::resize_file(f, fs::file_size(f) / 2 + 100); }},
        {"a damaged page", [](const fs::path& f) {
             std::fstream s(f, std::ios::in | std::ios::out | std::ios::binary);
             // Starts at byte 4146, well past the 100-byte file header. The signature therefore
             // stays valid, and the damage shows only when the content behind it is read or
             // checked.
             s.seekp(4096 + 50);
             std::string junk(600, '\x5a');
             s.write(junk.data(), static_cast<std::streamsize>(junk.size()));
         }},
        {"zero length", [](const fs::path& f) { fs::resize_file(f, 0); }},
        {"a folder in its place", [](const fs::path& f) {
             fs::remove(f);
             // The inner folder makes the outer one non-empty, so a plain remove of that path
             // fails and it has to be moved aside like a file.
             fs::create_directories(f / "inside");
         }},
        {"another schema", [](const fs::path& f) {
             // The result is a perfectly valid database that passes SQLite's own checks but lacks
             // the expected columns, so the game has to notice the difference by the schema.
             sqlite3* db = nullptr;
             sqlite3_open(f.c_str(), &db);
             sqlite3_exec(db, "DROP TABLE settings; CREATE TABLE settings(name TEXT, data BLOB)", nullptr, nullptr, nullptr);
             sqlite3_close(db);
         }},
    };
    for (const auto& [name, damage] : damages) {
        tally.current = "damaged file: " + name;
        ++tally.cases;
        ScratchDir dir("faults");
        fs::copy(base, dir.path(), fs::copy_options::recursive);
        const fs::path file = dir.path() / "settings.db";
        damage(file);
        // Taken before the game starts, because the start puts a new store at this path. A folder
        // has no bytes and gives an empty string, but the regular-file test on the next line keeps
        // it from counting as an empty file.
        std::string damaged = fs::is_regular_file(file) ? Bytes(file) : "";
        bool empty = fs::is_regular_file(file) && damaged.empty();
        // Made before the game so that lines logged while the store opens are caught. The inner
        // block then closes the game, so the checks after it see the files in their final state.
        LogCapture log(LogLevel::Warning);
        {
            Game g(dir.path());
            tally.Check(g.started, "the game starts");
            tally.Check(g.store->OpenFailure().empty(), "the store is in use: " + g.store->OpenFailure());
        }
        std::vector<fs::path> aside = Siblings(dir.path(), ".corrupt-");
        if (empty) {
            tally.Check(aside.empty(), "an empty file is a new store, nothing to set aside");
        } else if (tally.Check(!aside.empty(), "the damaged file is set aside")) {
            // Nothing of what was there is lost: the copy holds the very bytes.
            bool kept = fs::is_directory(aside.front()) || Bytes(aside.front()) == damaged;
            if (!kept) ++tally.savesLost;
            tally.Check(kept, "the aside copy holds the damaged file as it was");
            tally.Check(log.Contains("is unusable"), "one line says what was set aside");
        }
        tally.Check(harness::IntegrityCheck(file) == "ok", "the new store passes its integrity check");
    }
}

// Every integer key of a profile tampered with wrong types and out-of-range values.
void TamperedValues(const fs::path& base) {
    // The untouched profile is the reference for every case here. Its keys are split by the type
    // letter: integers go to intKeys, and whatever else there is goes to flagKeys for the last
    // group.
    const std::map<std::string, std::string> good = DumpFile(base / "settings.db");
    std::vector<std::string> intKeys, flagKeys;
    for (const auto& [k, v] : good) (v[0] == 'i' ? intKeys : flagKeys).push_back(k);
    // Texts, reals and integers that are wrong in type or size. The last one is 2 to the power of
    // 40: cut down to 32 bits it would become 0, a value that looks valid, so it shows whether the
    // range is tested before narrowing.
    const std::vector<std::string> variants = {
        "t:123456", "t: 7 ", "t:abc", "f:1.5", "f:inf", "f:-1e30", "t:" + std::string(10 * 1024 * 1024, '9'),
        "i:-1000", "i:1000000", "i:2147483647", "i:-2147483648", "i:1099511627776"};
    for (const std::string& variant : variants) {
        // Each variant runs twice, on the even and then the odd positions in intKeys. The other
        // half stays valid, which is what lets one case check both the repair and that repairing
        // one key leaves its neighbours alone.
        for (int parity = 0; parity < 2; ++parity) {
            tally.current = "tampered values " + variant.substr(0, 12) + (variant.size() > 12 ? "..." : "") +
                            (parity ? " (odd keys)" : " (even keys)");
            ++tally.cases;
            ScratchDir dir("faults");
            fs::copy(base, dir.path(), fs::copy_options::recursive);
            const fs::path file = dir.path() / "settings.db";
            std::vector<std::string> tampered;
            // Ten megabytes go into a few keys only: the point is one huge text, not a huge file.
            bool huge = variant.size() > 1000;
            // For the huge text the limit of 6 leaves positions 0, 2 and 4 or 1, 3 and 5, so at
            // most three keys, about 30 megabytes.
            for (std::size_t i = 0; i < intKeys.size(); ++i)
                if (static_cast<int>(i % 2) == parity && (!huge || i < 6)) {
                    Tamper(file, intKeys[i], variant);
                    tampered.push_back(intKeys[i]);
                }
            LogCapture log(LogLevel::Warning);
            {
                Game g(dir.path());
                tally.Check(g.started, "the game starts");
                Player_Data& p = *Player_Data::Instance;
                tally.Check(p.goldValue >= 0 && p.mineralValue >= 0, "wealth is not negative");
                tally.Check(p.heroLevel() >= 0 && p.heroLevel() <= Player_Data::kMaxLevel, "the hero level is in range");
                tally.Check(p.stageID_Normal() >= 0 && p.stageID_Normal() <= Player_Data::kMaxStage, "the stage is in range");
            }
            // Read only after the game has closed, so that it shows what a later start would find.
            std::map<std::string, std::string> after = DumpFile(file);
            for (const auto& [k, v] : good) {
                bool wasTampered = std::find(tampered.begin(), tampered.end(), k) != tampered.end();
                if (!wasTampered) {
                    bool kept = after.count(k) && after[k] == v;
                    if (!kept) ++tally.savesLost;
                    tally.Check(kept, "the valid value of " + k + " is kept (" + v + " -> " + after[k] + ")");
                    continue;
                }
                // A key that vanished fails as well: operator[] then gives an empty string, whose
                // first character is the null character and not 'i'.
                tally.Check(after.count(k) && after[k][0] == 'i', k + " is an integer again: " + after[k].substr(0, 20));
                // Party members and skill slots may be reported by a "Bug : " line instead of one
                // with the key's name, so the next check accepts either for them.
                bool slot = k.rfind("Party_Member_", 0) == 0 || k.find("_SkillID") != std::string::npos;
                // Can hold for the integer variants only, as the check above wants an integer. A
                // text such as "123456" that is read as its number still counts as a repair and
                // needs its log line.
                bool accepted = after[k] == variant;  // a value in range is the player's
                tally.Check(accepted || log.Contains(k) || (slot && !log.Bugs().empty()),
                            "a line names the repaired key " + k);
                // stoi skips leading blanks and stops at the trailing one, so "t: 7 " must come
                // back as "i:7" and "t:123456" as "i:123456". The slots, failCount and the food,
                // level and count keys are exempt and may end up with another value.
                if (variant == "t:123456" || variant == "t: 7 ")
                    tally.Check(slot || k == "failCount" || k.find("Food") != std::string::npos ||
                                    k.find("_Level") != std::string::npos || k.find("_HaveNum") != std::string::npos ||
                                    after[k] == "i:" + std::to_string(std::stoi(variant.substr(2))),
                                "a number stored as text reads as its number: " + k + " = " + after[k]);
            }
        }
    }
    // The profile flag spelled wrong: a new profile, but the old store is copied aside first.
    for (const std::string& flag : {std::string("t:X"), std::string("i:1"), std::string("t:true")}) {
        tally.current = "profile flag " + flag;
        ++tally.cases;
        ScratchDir dir("faults");
        fs::copy(base, dir.path(), fs::copy_options::recursive);
        Tamper(dir.path() / "settings.db", "Player_IsContinuePlayer", flag);
        // Dumped after the tampering, so the copy must hold the misspelled flag too, along with
        // all the other old keys.
        std::map<std::string, std::string> before = DumpFile(dir.path() / "settings.db");
        LogCapture log(LogLevel::Warning);
        {
            Game g(dir.path());
            tally.Check(g.started, "the game starts");
        }
        std::vector<fs::path> copies = Siblings(dir.path(), ".reset-");
        if (tally.Check(copies.size() == 1, "the old store is copied aside")) {
            bool kept = DumpFile(copies.front()) == before;
            if (!kept) ++tally.savesLost;
            tally.Check(kept, "the copy holds every old key");
        }
        tally.Check(log.Count("Player_IsContinuePlayer") == 1, "one line tells of it");
    }
    // Every other flag (music, sounds, tutorials) of the wrong type: read as the flag where it can
    // be, its default where not, named in a line, and a flag again; the rest of the save kept.
    for (const std::string& variant : {std::string("i:1"), std::string("t:X"), std::string("f:0.5")}) {
        tally.current = "tampered flags " + variant;
        ++tally.cases;
        ScratchDir dir("faults");
        fs::copy(base, dir.path(), fs::copy_options::recursive);
        const fs::path file = dir.path() / "settings.db";
        std::vector<std::string> tampered;
        for (const std::string& k : flagKeys)
            if (k != "Player_IsContinuePlayer" && good.at(k).rfind("t:", 0) == 0) {
                Tamper(file, k, variant);
                tampered.push_back(k);
            }
        LogCapture log(LogLevel::Warning);
        {
            Game g(dir.path());
            tally.Check(g.started, "the game starts");
        }
        std::map<std::string, std::string> after = DumpFile(file);
        for (const auto& [k, v] : good) {
            if (std::find(tampered.begin(), tampered.end(), k) == tampered.end()) {
                bool kept = after.count(k) && after[k] == v;
                if (!kept) ++tally.savesLost;
                tally.Check(kept, "the valid value of " + k + " is kept (" + v + " -> " + after[k] + ")");
                continue;
            }
            tally.Check(after[k] == "t:T" || after[k] == "t:F", k + " is a flag again: " + after[k].substr(0, 20));
            if (variant == "i:1") tally.Check(after[k] == "t:T", "the integer 1 reads as true: " + k);
            // The parentheses make the match exact, so a line about a longer key that merely
            // contains this name does not count.
            tally.Check(log.Contains("(" + k + ")"), "a line names the repaired key " + k);
        }
    }
}

// Stricter than comparing keys: the main file must be the same byte for byte, and neither kind of
// aside copy may exist.
bool FileUntouched(const fs::path& dir, const std::string& before) {
    return Bytes(dir / "settings.db") == before && Siblings(dir, ".corrupt-").empty() && Siblings(dir, ".reset-").empty();
}

// Each case has a step that sets up the fault and one that takes it back, with a phrase the
// store's failure text must contain. The store is opened alone, without the game, except where the
// binary is run. The last part tests a fault that begins and ends during play.
void EnvironmentFaults(const fs::path& base, const std::string& binary) {
    struct Case {
        std::string name, advice;
        std::function<void(const fs::path& dir, FaultVfs& vfs)> make;
        std::function<void()> undo;
    };
    // Declared before the cases, whose lambdas hold references to these two: one step fills them
    // and the undo step empties and restores them.
    std::vector<int> held;  // file descriptors taken to use up the handles
    rlimit saved{};
    const std::vector<Case> cases = {
        {"disk full", "free some space",
         [](const fs::path&, FaultVfs& v) {
             // The disk is not really filled: the open of the file with this suffix fails with the
             // error number a full disk gives.
             v.plan.failOpenSuffix = "-wal";
             v.plan.openErrno = ENOSPC;
         },
         [] {}},
        {"permission denied", "permission denied",
         [](const fs::path& dir, FaultVfs& v) {
             // Permission bits do not stop root, so a run as root has to have the refusal produced
             // by the VFS instead.
             if (::getuid() == 0) {
                 v.plan.failOpenSuffix = "settings.db";
                 v.plan.openErrno = EACCES;
             } else {
                 fs::permissions(dir / "settings.db", fs::perms::none);
             }
         },
         [] {}},
        {"no free file handles", "file handles",
         [&](const fs::path&, FaultVfs&) {
             getrlimit(RLIMIT_NOFILE, &saved);
             rlimit low = saved;
             // Lowering the soft limit first means that fewer than 64 opens use up the handles,
             // whatever the machine's normal limit is. The loop ends when open returns a negative
             // value.
             low.rlim_cur = 64;
             setrlimit(RLIMIT_NOFILE, &low);
             for (int fd; (fd = ::open("/dev/null", O_RDONLY)) >= 0;) held.push_back(fd);
         },
         [&] {
             for (int fd : held) ::close(fd);
             held.clear();
             setrlimit(RLIMIT_NOFILE, &saved);
         }},
        {"a folder where the -wal file should be", "a folder stands",
         [](const fs::path& dir, FaultVfs&) {
             fs::remove(dir / "settings.db-wal");
             fs::create_directories(dir / "settings.db-wal" / "x");
         },
         [] {}},
        {"another copy using it", "another copy",
         [](const fs::path&, FaultVfs&) {}, [] {}},
    };
    for (const Case& c : cases) {
        tally.current = "environment: " + c.name;
        ++tally.cases;
        ScratchDir dir("faults");
        fs::copy(base, dir.path(), fs::copy_options::recursive);
        // Read before the fault is set up, since afterwards the file may not be readable.
        const std::string before = Bytes(dir.path() / "settings.db");
        sqlite3* holder = nullptr;
        // A second connection in this process plays the other copy. It keeps the exclusive lock
        // until it is closed further down, after the store under test has gone.
        if (c.name == "another copy using it") {
            sqlite3_open((dir.path() / "settings.db").c_str(), &holder);
            sqlite3_exec(holder, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
        }
        std::string failure;
        {
            LogCapture log(LogLevel::Warning);
            // Declared before the store, so it is destroyed after it and is still there while the
            // store closes.
            FaultVfs vfs;
            c.make(dir.path(), vfs);
            auto store = SettingsStore::Open(dir.path());
            failure = store->OpenFailure();
            // Run before the folder is looked at again: with the handles used up, neither Bytes
            // nor Siblings could open anything.
            c.undo();
            tally.Check(!failure.empty(), "the store refuses to use the file");
            tally.Check(failure.find(c.advice) != std::string::npos, "the line says what to do: " + failure);
            tally.Check(log.Count("Settings store") == 1, "one line");
        }
        if (holder) sqlite3_close(holder);
        std::error_code permEc;
        // Without this the file from the permission case could not be read, Bytes would return an
        // empty string, and an intact save would be counted as lost.
        fs::permissions(dir.path() / "settings.db", fs::perms::owner_read | fs::perms::owner_write, permEc);
        bool untouched = FileUntouched(dir.path(), before);
        if (!untouched) ++tally.savesLost;
        tally.Check(untouched, "the save is left as it was, nothing set aside");
        // This fault lies in the folder itself, so a separate process meets it too, whereas a
        // FaultVfs plan and the used-up handles exist in this process alone.
        if (!binary.empty() && c.name.find("folder") != std::string::npos) {
            // The game itself stops with that line and a non-zero exit.
            std::string cmd = binary + " --headless --frames 1 --data-dir " + dir.path().string() + " 2>&1";
            FILE* pipe = ::popen(cmd.c_str(), "r");
            std::string out;
            char buf[512];
            while (pipe && fgets(buf, sizeof buf, pipe)) out += buf;
            int status = pipe ? ::pclose(pipe) : -1;
            tally.Check(WIFEXITED(status) && WEXITSTATUS(status) == 5, "the game exits with 5");
            tally.Check(out.find(c.advice) != std::string::npos, "its line says what to do: " + out);
            tally.Check(FileUntouched(dir.path(), before), "and leaves the save alone");
        }
        std::error_code ec;
        fs::remove_all(dir.path() / "settings.db-wal", ec);
    }

    // A full disk in the middle of play: said on screen and in the log, and written once there is room.
    tally.current = "environment: disk full during play";
    ++tally.cases;
    ScratchDir dir("faults");
    fs::copy(base, dir.path(), fs::copy_options::recursive);
    int gold = 0;
    {
        // The order of the three matters: the game is destroyed first, while the log capture and
        // the VFS under its store still exist.
        FaultVfs vfs;
        LogCapture log(LogLevel::Warning);
        Game g(dir.path());
        tally.Check(g.started, "the game starts");
        Player_Data& p = *Player_Data::Instance;
        // Switched on only after the start, so the profile loads normally and the first write to
        // fail is the gold below.
        vfs.plan.writesFail = true;
        p.AddWealth_Func(WealthType::Gold, 500);
        gold = p.goldValue;
        // Gives the game one frame, about a sixtieth of a second, to react to the failed write
        // before the notice is looked for.
        g.engine->RunFrame(16667);
        tally.Check(g.store->HasUnsavedWrites(), "the store knows the write is not on disk");
        tally.Check(log.Contains("Wealth_Gold"), "the log names the write that failed");
        SceneObject* warning = g.engine->scene().Find("Canvas/SaveWarning");
        tally.Check(warning && warning->activeSelf(), "the screen says progress is not saved");
        vfs.plan.writesFail = false;
        // A different key is written on purpose: the gold is not set again, so it can reach the
        // disk only as the write that was waiting.
        p.AddWealth_Func(WealthType::Mineral, 1);
        g.engine->RunFrame(16667);
        tally.Check(!g.store->HasUnsavedWrites(), "the next write takes the waiting one along");
        tally.Check(warning && !warning->activeSelf(), "and the notice goes");
    }
    // Checked on the closed file against the amount the game held in memory, so a store that
    // merely claims to have caught up would fail here.
    bool kept = DumpFile(dir.path() / "settings.db")["Wealth_Gold"] == "i:" + std::to_string(gold);
    if (!kept) ++tally.savesLost;
    tally.Check(kept, "the gold earned while the disk was full is on disk");
}

}  // namespace

int main(int argc, char** argv) {
    // With no path given, the exit-code checks are skipped and all the rest still runs.
    std::string binary = argc > 1 ? argv[1] : "";
    ScratchDir base("faults-base");
    {
        // The block ends the capture and closes the base profile before the groups start. From
        // then on the base is only read or copied, so no case can affect another through it.
        LogCapture quiet;
        MakeProfile(base.path());
    }
    auto timed = [](const char* what, auto&& run) {
        auto t0 = std::chrono::steady_clock::now();
        run();
        std::printf("  %s: %.1f s\n", what, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    };
    timed("damaged files", [&] { DamagedFiles(base.path()); });
    timed("tampered values", [&] { TamperedValues(base.path()); });
    timed("environment faults", [&] { EnvironmentFaults(base.path(), binary); });
    std::printf("store faults: %d cases, %d checks, %d failed, %d saves lost\n", tally.cases, tally.checks,
                tally.failures, tally.savesLost);
    // savesLost needs no test of its own, because each lost value has also failed a check.
    return tally.failures == 0 ? 0 : 1;
}
