/*
 * Measures how hard the normal stages are by letting a bot play them and reducing the outcome to a
 * table and a verdict. RunBalance forks a child for each seed; the child calls PlayBalanceSeed,
 * which alternates spending in the lobby with PlayOneBattle, and sends its StageRun records
 * through a pipe as text lines. The parent parses those lines back, then runs SummariseBalance
 * before JudgeBalance, because the verdict reads the rows. After the fork the results travel
 * through the pipe alone, so the line format must stay the same at both ends.
 */
#include "app/balance.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>

#include "app/balance_bot.h"
#include "app/balance_chart.h"
#include "app/bot.h"
#include "battle/Battle_Manager.h"
#include "battle/Result_Script.h"
#include "core/Game_Manager.h"
#include "data/Player_Data.h"
#include "lobby/Lobby_Manager.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/scene_object.h"
#include "platform/settings_store.h"
#include "platform/text_format.h"
#include "scene/GameScene.h"
#include "services/TutorialSystem_Manager.h"

namespace {

constexpr std::int64_t kFrameUs = 20000;  // one fixed step a frame, as `sim` plays

// The whole text must be a number: "12" passes, while "12x" fails because parsing stops before the
// end. In that second case `out` has already been set to 12, so a caller must not use it after a
// false return.
template <class T>
bool Number(const std::string& text, T& out) {
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && p == text.data() + text.size();
}

// Takes its own copy to sort, so the caller's order stays as it was. An even count averages the
// middle pair: 10, 20, 30, 50 give 25. With integers the half is dropped, so 3 and 4 give 3. An
// empty list gives zero.
template <class T>
T Median(std::vector<T> v) {
    if (v.empty()) return T{};
    std::sort(v.begin(), v.end());
    std::size_t n = v.size();
    return n % 2 ? v[n / 2] : static_cast<T>((v[n / 2 - 1] + v[n / 2]) / 2);
}

// Runs frames until `done` holds; false when game time passes `limitUs` first.
template <class F>
bool RunUntil(Engine& engine, F done, std::int64_t limitUs) {
    // The condition is tested before the first frame and again ahead of the time check, so a
    // condition met by the very last frame still counts as success.
    std::int64_t until = engine.time().timeUs + limitUs;
    while (!done()) {
        if (engine.time().timeUs > until) return false;
        engine.RunFrame(kFrameUs);
    }
    return true;
}

// One battle of the profile's next normal stage, from the lobby to the revealed result.
// Returns false when the game got stuck.
bool PlayOneBattle(Engine& engine, float maxSeconds, bool& won, float& seconds) {
    Game_Manager& gm = *Game_Manager::Instance;
    Battle_Manager& bm = *Battle_Manager::Instance;
    if (Lobby_Manager::Instance)
        Lobby_Manager::Instance->BattleEnter_Func(BattleType::Normal);
    else
        gm.BattleEnter_Func(BattleType::Normal, -1);
    // Lives outside the lambda so that the skill presses are tracked across all frames of this
    // battle, and starts empty for the next one.
    std::map<std::int32_t, int> uses;
    bool draw = false;
    bool ended = RunUntil(
        engine,
        [&] {
            if (bm.battleState() == BattleState::Play) {
                SteerHero(bm);
                PressReadySkills(uses);
                // At the time limit the battle is given up and `draw` is set, which later
                // overrides whatever the manager recorded as the outcome.
                if (bm.battleTime >= maxSeconds) {
                    draw = true;
                    bm.GameOver_Func(true);  // a surrender: no defeat counted
                }
            }
            // The Result state alone is not enough: frames go on until the result object is active
            // and has finished revealing, so the button press below comes after the reveal.
            Result_Script* r = bm.resultClass;
            return bm.battleState() == BattleState::Result && r && r->gameObject()->activeSelf() && !r->isRevealing;
        },
        static_cast<std::int64_t>((maxSeconds + 120) * 1e6));
    if (!ended) return false;
    // Both results are read before the button leaves the result screen. On a false return above,
    // the caller's `won` and `seconds` keep their earlier values.
    won = bm.lastVictory && !draw;
    seconds = bm.battleTime;
    // Back to the lobby, where the rewards are spent before the next try.
    bm.resultClass->OnButton_Func(true);
    if (!RunUntil(engine, [&] { return gm.gameState == GameState::Lobby; },
                  60'000'000))
        return false;
    // The condition never holds, so this plays out its full second and the false it returns is
    // expected.
    RunUntil(engine, [] { return false; }, 1'000'000);  // the lobby's opening settles
    return true;
}

std::string Fixed(double v, const char* f) { return FormatFloat(static_cast<float>(v), f); }

}  // namespace

bool ParseBalanceOptions(const std::vector<std::string>& args, BalanceOptions& out, std::string& error) {
    // Options are stored as they are read, so a repeated one takes its last value, and after an
    // error `out` may already hold the options that came before it.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        std::string v;
        auto value = [&]() {
            // The comma expression sets the message and then returns false; the same idiom serves
            // the range checks below.
            if (i + 1 >= args.size()) return error = a + " needs a value", false;
            // Moving `i` here consumes the value, so the loop does not go on to read it as an
            // option.
            v = args[++i];
            return true;
        };
        if (a == "--stages") {
            if (!value()) return false;
            if (!Number(v, out.stages) || out.stages < 1 || out.stages > 10000)
                return error = "--stages: a stage count from 1, not " + v, false;
        } else if (a == "--seeds") {
            if (!value()) return false;
            if (!Number(v, out.seeds) || out.seeds < 1 || out.seeds > 256) return error = "--seeds: a count from 1 to 256, not " + v, false;
        } else if (a == "--out") {
            if (!value()) return false;
            if (v.empty()) return error = "--out: a file prefix", false;
            out.out = v;
        } else if (a == "--content") {
            if (!value()) return false;
            out.contentDir = v;
        } else if (a == "--jobs") {
            if (!value()) return false;
            if (!Number(v, out.jobs) || out.jobs < 1 || out.jobs > 64) return error = "--jobs: a count from 1 to 64, not " + v, false;
        } else if (a == "--max-tries") {
            if (!value()) return false;
            if (!Number(v, out.maxTries) || out.maxTries < 1) return error = "--max-tries: a count from 1, not " + v, false;
        } else {
            return error = "balance: unknown option: " + a, false;
        }
    }
    return true;
}

bool PlayBalanceSeed(const BalanceOptions& opt, std::uint64_t seed, std::vector<StageRun>& out, std::string& error) {
    namespace fs = std::filesystem;
    // The process id and the seed together keep the profiles of seeds running side by side apart.
    fs::path dir = fs::temp_directory_path() / ("coopraid-balance-" + std::to_string(::getpid()) + "-" + std::to_string(seed));
    // A leftover folder of the same name would make the profile start with old progress, so it
    // goes first.
    fs::remove_all(dir);
    bool ok = true;
    {
        // Destruction runs in reverse order: the scene goes before the engine and the store it was
        // given pointers to. The enclosing block ends all of them before the folder is deleted
        // below.
        LogCapture quiet(LogLevel::Warning);
        std::unique_ptr<SettingsStore> store = SettingsStore::Open(dir);
        Engine engine(seed);
        HeadlessAudio::Install(engine);
        GameScene scene;
        if (!scene.Build(engine, {opt.contentDir, "en", store.get()}, error)) return false;
        Game_Manager* gm = Game_Manager::Instance;
        if (!gm || !RunUntil(engine, [gm] { return gm->gameState == GameState::Lobby; }, 600'000'000) ||
            !Battle_Manager::Instance || !Player_Data::Instance) {
            error = "the game did not reach the lobby";
            return false;
        }
        Player_Data& p = *Player_Data::Instance;
        // The bot plays as a player who has been through the tutorials: none shows over its battles.
        if (TutorialSystem_Manager* t = TutorialSystem_Manager::Instance) {
            t->Deactive_Func();
            for (int k = 0; k < TutorialSystem_Manager::kTypes && t->hooks.complete; ++k) t->hooks.complete(static_cast<TutorialType>(k));
        }
        // Each stage adds one record, starting with stage 1 and without gaps. SummariseBalance
        // depends on this when it finds stage s at index s - 1.
        for (int stage = 1; stage <= opt.stages && ok; ++stage) {
            StageRun run;
            run.stage = stage;
            // Spending comes before every try, the first included, so rewards from a lost battle
            // can help the next one. With maxTries at 12, a stage lost twelve times leaves tries
            // at 12 and won false.
            while (run.tries < opt.maxTries && !run.won) {
                SpendLikeAPlayer(p);
                ++run.tries;
                if (!PlayOneBattle(engine, opt.maxSeconds, run.won, run.winTime)) {
                    error = "stage " + std::to_string(stage) + " never ended";
                    ok = false;
                    break;
                }
            }
            // The record is taken even when the battle got stuck, so the try that hung is still
            // counted in `tries`.
            run.gold = p.goldValue;
            run.mineral = p.mineralValue;
            out.push_back(run);
            if (!run.won) break;  // a wall this bot cannot pass: the seed's run ends here
        }
        for (const std::string& bug : quiet.Bugs()) std::fprintf(stderr, "seed %llu: %s\n", static_cast<unsigned long long>(seed), bug.c_str());
    }
    fs::remove_all(dir);
    return ok;
}

// Example for one stage: three seeds need 1 try, 3 tries, and 12 tries without a win. That makes
// 16 battles and 2 wins, so winRate is 0.125, firstTryRate is 1/3, and meanRetries is (0 + 2 + 11)
// / 3, about 4.33. The median time covers the two wins, while the gold and mineral medians cover
// all three seeds.
std::vector<BalanceRow> SummariseBalance(const std::vector<std::vector<StageRun>>& seeds, int stages) {
    std::vector<BalanceRow> rows;
    for (int s = 1; s <= stages; ++s) {
        BalanceRow row;
        row.stage = s;
        int battles = 0, wins = 0, firstTry = 0, retries = 0;
        std::vector<float> times;
        std::vector<std::int64_t> gold, mineral;
        for (const std::vector<StageRun>& runs : seeds) {
            // A seed whose run ended earlier has fewer records and does not count as having
            // reached this stage.
            if (static_cast<int>(runs.size()) < s) continue;
            const StageRun& r = runs[static_cast<std::size_t>(s - 1)];
            ++row.seedsReached;
            battles += r.tries;
            wins += r.won ? 1 : 0;
            firstTry += r.won && r.tries == 1 ? 1 : 0;
            retries += r.tries - 1;
            row.maxTries = std::max(row.maxTries, r.tries);
            if (r.won) times.push_back(r.winTime);
            gold.push_back(r.gold);
            mineral.push_back(r.mineral);
        }
        // Guards the divisions. A stage no seed reached keeps its zeros.
        if (row.seedsReached) {
            row.winRate = battles ? static_cast<float>(wins) / static_cast<float>(battles) : 0;
            row.firstTryRate = static_cast<float>(firstTry) / static_cast<float>(row.seedsReached);
            row.meanRetries = static_cast<float>(retries) / static_cast<float>(row.seedsReached);
            row.medianTime = Median(times);
            row.medianGold = Median(gold);
            row.medianMineral = Median(mineral);
        }
        // The row is added even when empty, so there is always one row a stage; JudgeBalance
        // compares each seed's record count with that number.
        rows.push_back(row);
    }
    return rows;
}

// The verdict starts out favourable and each seed can only spoil it. A seed with no records fails
// both the first-stage check and the all-cleared check.
BalanceVerdict JudgeBalance(const std::vector<std::vector<StageRun>>& seeds, const std::vector<BalanceRow>& rows) {
    BalanceVerdict v;
    for (std::size_t k = 0; k < seeds.size(); ++k) {
        const std::vector<StageRun>& runs = seeds[k];
        if (runs.empty() || !(runs[0].won && runs[0].tries == 1)) v.stage1FirstTry = false;
        // A seed that lost on the final stage has as many records as there are rows, so the last
        // record's `won` has to be checked as well.
        if (runs.size() < rows.size() || (!runs.empty() && !runs.back().won)) v.allCleared = false;
        int run = 0;
        for (const StageRun& r : runs) {
            // A stage done in three tries or fewer resets the count. Tries of 4, 5, 2, 6 give 1,
            // 2, 0, 1, so the longest run is 2 and ends at the second stage.
            run = r.tries > 3 ? run + 1 : 0;
            // The strict comparison keeps the first run found when a later one is equally long.
            if (run > v.longestHardRun) {
                v.longestHardRun = run;
                v.hardRunSeed = static_cast<int>(k);
                v.hardRunEnd = r.stage;
            }
        }
    }
    // Battle time read as a curve: the rolling median of five stages, step by step.
    std::vector<float> rolling;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        std::vector<float> w;
        // The window is the stage and up to four before it: index 6 covers 2 to 6, index 2 covers
        // 0 to 2. The test on `i` keeps the unsigned subtraction from wrapping. Stages without a
        // median time are left out of the window.
        for (std::size_t j = i >= 4 ? i - 4 : 0; j <= i; ++j)
            if (rows[j].medianTime > 0) w.push_back(rows[j].medianTime);
        rolling.push_back(Median(w));
        // Falls are ignored; with no rise at all, the step and its stage both stay 0.
        if (i > 0 && rolling[i] - rolling[i - 1] > v.steepestTimeStep) {
            v.steepestTimeStep = rolling[i] - rolling[i - 1];
            v.steepestAt = rows[i].stage;
        }
    }
    return v;
}

int RunBalance(const BalanceOptions& opt) {
    // One process a seed: the game's managers are one per process, and processes use every core.
    std::vector<std::vector<StageRun>> seeds(static_cast<std::size_t>(opt.seeds));
    std::vector<std::string> failures;
    struct Child {
        pid_t pid;
        int fd;
        int seed;
    };
    // fork copies unwritten stdio buffers into the child, where the same text could be printed a
    // second time; flushing leaves nothing to copy.
    std::fflush(stdout);
    std::fflush(stderr);
    // Four at most by default: the machine is usually shared with a build.
    long cores = opt.jobs > 0 ? opt.jobs : std::clamp(::sysconf(_SC_NPROCESSORS_ONLN), 1L, 4L);
    std::vector<Child> running;
    // Reads to the end of the pipe before waiting for the process. The other order could hang: a
    // child with more text than the pipe holds blocks in write and would never exit.
    auto collect = [&](Child c) {
        std::string text;
        char buf[4096];
        ssize_t n;
        while ((n = ::read(c.fd, buf, sizeof buf)) > 0) text.append(buf, static_cast<std::size_t>(n));
        ::close(c.fd);
        int status = 0;
        ::waitpid(c.pid, &status, 0);
        // Seeds count from 1 and the list from 0. Writing by seed number keeps the results in
        // place regardless of which child finishes first.
        std::vector<StageRun>& runs = seeds[static_cast<std::size_t>(c.seed - 1)];
        std::size_t at = 0;
        while (at < text.size()) {
            std::size_t end = text.find('\n', at);
            if (end == std::string::npos) end = text.size();
            std::string line = text.substr(at, end - at);
            at = end + 1;
            StageRun r;
            int won = 0;
            long long g = 0, m = 0;
            // Six converted fields make a valid record; a line that is neither this nor an error
            // line is passed over.
            if (std::sscanf(line.c_str(), "run %d %d %d %f %lld %lld", &r.stage, &r.tries, &won, &r.winTime, &g, &m) == 6) {
                r.won = won != 0;
                r.gold = g;
                r.mineral = m;
                runs.push_back(r);
            } else if (line.rfind("error ", 0) == 0) {
                failures.push_back("seed " + std::to_string(c.seed) + ": " + line.substr(6));
            }
        }
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            failures.push_back("seed " + std::to_string(c.seed) + ": its process ended abnormally");
    };
    for (int seed = 1; seed <= opt.seeds; ++seed) {
        if (static_cast<long>(running.size()) >= cores) {
            // Waits for the oldest child, even if a younger one is already done, whose output
            // stays in its pipe until its turn.
            collect(running.front());
            running.erase(running.begin());
        }
        int fds[2];
        if (::pipe(fds) != 0) {
            std::fprintf(stderr, "coopraid: balance: no pipe for seed %d\n", seed);
            return 4;
        }
        pid_t pid = ::fork();
        if (pid < 0) {
            std::fprintf(stderr, "coopraid: balance: cannot start seed %d\n", seed);
            return 4;
        }
        if (pid == 0) {
            ::close(fds[0]);
            // The child inherited the read ends of the seeds still running, and has no use for
            // them.
            for (const Child& c : running) ::close(c.fd);
            std::vector<StageRun> runs;
            std::string error;
            bool ok = PlayBalanceSeed(opt, static_cast<std::uint64_t>(seed), runs, error);
            std::string text;
            // The time is written with two decimals, so the parent's medians work on rounded
            // seconds.
            for (const StageRun& r : runs)
                text += "run " + std::to_string(r.stage) + " " + std::to_string(r.tries) + " " + (r.won ? "1 " : "0 ") +
                        Fixed(r.winTime, "F2") + " " + std::to_string(r.gold) + " " + std::to_string(r.mineral) + "\n";
            // A seed that fails in the ordinary way reports it as a line and still exits with 0,
            // which leaves a non-zero status to mean that the process itself broke down.
            if (!ok) text += "error " + error + "\n";
            std::size_t off = 0;
            // write may take less than it was offered, so the rest is sent again from `off`; an
            // error ends the sending.
            while (off < text.size()) {
                ssize_t w = ::write(fds[1], text.data() + off, text.size() - off);
                if (w <= 0) break;
                off += static_cast<std::size_t>(w);
            }
            ::close(fds[1]);
            ::_exit(0);
        }
        ::close(fds[1]);
        // The parent's write end is closed by now. While it stayed open, the read in `collect`
        // would never see the end of the stream.
        running.push_back({pid, fds[0], seed});
    }
    for (const Child& c : running) collect(c);

    std::vector<BalanceRow> rows = SummariseBalance(seeds, opt.stages);
    BalanceVerdict verdict = JudgeBalance(seeds, rows);

    // The CSV keeps rates as fractions from 0 to 1, while the printed table shows them as
    // percentages.
    std::string csv = "stage,seeds_reached,win_rate,first_try_rate,median_battle_seconds,mean_retries,max_tries,median_gold,median_mineral\n";
    std::printf("stage  seeds  win%%  1st%%  time(s)  retries  max  gold        minerals\n");
    for (const BalanceRow& r : rows) {
        csv += std::to_string(r.stage) + "," + std::to_string(r.seedsReached) + "," + Fixed(r.winRate, "F3") + "," +
               Fixed(r.firstTryRate, "F3") + "," + Fixed(r.medianTime, "F2") + "," + Fixed(r.meanRetries, "F2") + "," +
               std::to_string(r.maxTries) + "," + std::to_string(r.medianGold) + "," + std::to_string(r.medianMineral) + "\n";
        std::printf("%5d  %5d  %4.0f  %4.0f  %7.1f  %7.2f  %3d  %-10lld  %lld\n", r.stage, r.seedsReached, r.winRate * 100.0,
                    r.firstTryRate * 100.0, static_cast<double>(r.medianTime), static_cast<double>(r.meanRetries), r.maxTries,
                    static_cast<long long>(r.medianGold), static_cast<long long>(r.medianMineral));
    }
    std::printf("stage 1 won at the first try by every seed: %s\n", verdict.stage1FirstTry ? "yes" : "no");
    std::printf("longest run of stages needing more than three tries: %d", verdict.longestHardRun);
    // hardRunSeed is an index from 0, printed as the seed number from 1.
    if (verdict.longestHardRun > 0) std::printf(" (seed %d, ending at stage %d)", verdict.hardRunSeed + 1, verdict.hardRunEnd);
    std::printf("\nevery seed cleared every stage: %s\n", verdict.allCleared ? "yes" : "no");
    std::printf("steepest rise of the 5-stage median battle time: %.1f s (at stage %d)\n",
                static_cast<double>(verdict.steepestTimeStep), verdict.steepestAt);
    std::printf("no wall: %s\n", verdict.ok() ? "yes" : "no");
    for (const std::string& f : failures) std::fprintf(stderr, "coopraid: balance: %s\n", f.c_str());

    std::FILE* f = std::fopen((opt.out + ".csv").c_str(), "wb");
    if (!f || std::fwrite(csv.data(), 1, csv.size(), f) != csv.size()) {
        if (f) std::fclose(f);
        std::fprintf(stderr, "coopraid: balance: cannot write %s.csv\n", opt.out.c_str());
        return 4;
    }
    std::fclose(f);
    std::string chartError;
    if (!DrawBalanceChart(rows, opt.out + ".png", chartError)) {
        std::fprintf(stderr, "coopraid: balance: %s\n", chartError.c_str());
        return 4;
    }
    std::printf("wrote %s.csv and %s.png\n", opt.out.c_str(), opt.out.c_str());
    // A failed seed gives 1 although the report has been written from the results that arrived.
    // The verdict does not affect the exit status: "no wall: no" can still return 0.
    return failures.empty() ? 0 : 1;
}
