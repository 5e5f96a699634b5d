// Kill harness: plays battles through the real binary (`coopraid sim`, one battle per process,
// won, lost and given up) and kills the process with SIGKILL at random moments, half of them
// close to the battle's outcome. Each battle is first played to its end on a copy of the save, so
// the harness knows the one state the battle may leave. After every kill the save must pass its
// integrity check, hold either the state before the battle or the whole outcome (never a part),
// and the game must start on it. Then the same for the lobby's spending (a unit levelled or fed,
// the hero levelled, a skill chosen and levelled, boxes, drinks and gold bought, a party
// change), played by scripts through the real buttons: after a kill the save holds the state
// after some whole step of the script, never half of one. Prints a summary; exit 1 on any failure.
//   coopraid_kill_harness --binary build/coopraid [--kills 1000] [--lobby-kills 300] [--seed 1]
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "harness_game.h"

extern char** environ;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using State = std::map<std::string, std::string>;

namespace {

struct Child {
    pid_t pid = -1;
    int out = -1;  // its stdout
};

Child Spawn(const std::vector<std::string>& args) {
    int fds[2];
    if (pipe(fds) != 0) {
        std::fprintf(stderr, "FAIL: no pipe for a child\n");
        std::exit(1);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    Child c;
    if (posix_spawn(&c.pid, argv[0], &actions, nullptr, argv.data(), environ) != 0 || c.pid <= 0) {
        // Nothing to kill: go no further (a kill of pid -1 would reach every process).
        std::fprintf(stderr, "FAIL: cannot start %s\n", argv[0]);
        std::exit(1);
    }
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    c.out = fds[0];
    return c;
}

// Runs to the end; returns the exit code and when the first line holding `marker` came (seconds
// from the start; with no marker, the first line).
int RunToEnd(const std::vector<std::string>& args, double& lineAt, double& total, const std::string& marker = "") {
    auto t0 = Clock::now();
    Child c = Spawn(args);
    lineAt = -1;
    std::string seen;
    char buf[4096];
    for (ssize_t n; (n = read(c.out, buf, sizeof buf)) > 0;) {
        if (lineAt >= 0) continue;
        seen.append(buf, static_cast<std::size_t>(n));
        std::size_t at = marker.empty() ? seen.find('\n') : seen.find(marker);
        if (at != std::string::npos && (marker.empty() || seen.find('\n', at) != std::string::npos))
            lineAt = std::chrono::duration<double>(Clock::now() - t0).count();
    }
    close(c.out);
    int status = 0;
    waitpid(c.pid, &status, 0);
    total = std::chrono::duration<double>(Clock::now() - t0).count();
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Starts it and kills it after `after` seconds (unless it ended first); true if the kill landed.
bool RunAndKill(const std::vector<std::string>& args, double after) {
    Child c = Spawn(args);
    std::this_thread::sleep_for(std::chrono::duration<double>(after));
    bool landed = kill(c.pid, SIGKILL) == 0;
    char buf[4096];
    while (read(c.out, buf, sizeof buf) > 0) {
    }
    close(c.out);
    int status = 0;
    waitpid(c.pid, &status, 0);
    return landed && WIFSIGNALED(status);
}

void CopyDir(const fs::path& from, const fs::path& to) {
    fs::remove_all(to);
    fs::create_directories(to);
    fs::copy(from, to, fs::copy_options::recursive);
}

// One piece of spending in the lobby: the steps that reach it and do it, and the step whose
// printed line says the spending button was pressed (kills cluster just after it).
struct LobbyAction {
    const char* name;
    const char* marker;
    std::vector<std::string> steps;
};

std::vector<LobbyAction> LobbyActions() {
    const std::vector<std::string> enter{"wait-shown Canvas/Loading", "tap Canvas/Loading", "wait 1"};
    auto with = [&](std::vector<std::string> more) {
        std::vector<std::string> all = enter;
        all.insert(all.end(), more.begin(), more.end());
        all.push_back("wait 1");
        return all;
    };
    return {
        {"unit levelled", "clicked Canvas/MenuGroup/FeedingRoom/LevelUp/Button",
         with({"tap Canvas/MenuGroup/MainLobby/PartySetting", "wait 0.5", "tap Canvas/MenuGroup/PartySetting/Cards/0",
               "wait 0.4", "tap Canvas/MenuGroup/PartySetting/Feed", "wait 1",
               "tap Canvas/MenuGroup/FeedingRoom/LevelUp/Button"})},
        {"unit fed", "clicked Canvas/MenuGroup/FeedingRoom/Columns/0/Button",
         with({"tap Canvas/MenuGroup/MainLobby/PartySetting", "wait 0.5", "tap Canvas/MenuGroup/PartySetting/Cards/0",
               "wait 0.4", "tap Canvas/MenuGroup/PartySetting/Feed", "wait 1",
               "tap Canvas/MenuGroup/FeedingRoom/Columns/0/Button"})},
        {"party changed", "clicked Canvas/MenuGroup/PartySetting",
         with({"tap Canvas/MenuGroup/MainLobby/PartySetting", "wait 0.5",
               "drag Canvas/MenuGroup/PartySetting/Cards/1 Canvas/MenuGroup/PartySetting/Slots/1", "wait 1",
               "tap Canvas/MenuGroup/PartySetting/Back"})},
        {"hero levelled", "clicked Canvas/MenuGroup/FeedingRoom/LevelUp/Button",
         with({"tap Canvas/MenuGroup/MainLobby/HeroManagement", "wait 0.5", "tap Canvas/MenuGroup/HeroManagement/Feed",
               "wait 1", "tap Canvas/MenuGroup/FeedingRoom/LevelUp/Button"})},
        {"skill chosen and levelled", "clicked Canvas/MenuGroup/HeroManagement/SkillInfo/Upgrade",
         with({"tap Canvas/MenuGroup/MainLobby/HeroManagement", "wait 0.5", "tap Canvas/MenuGroup/HeroManagement/Cards/3",
               "wait 0.3", "tap Canvas/MenuGroup/HeroManagement/SkillInfo/Upgrade"})},
        {"food box bought", "clicked Canvas/MenuGroup/StoreRoom/PopUp/Panel/Pay",
         with({"tap Canvas/MenuGroup/MainLobby/StoreRoom", "wait 0.5", "tap Canvas/MenuGroup/StoreRoom/Tabs/2",
               "wait 0.3", "tap Canvas/MenuGroup/StoreRoom/List/2/0/Picture", "wait 0.4",
               "tap Canvas/MenuGroup/StoreRoom/PopUp/Panel/Pay", "wait 2"})},
        {"trophy box bought", "clicked Canvas/MenuGroup/StoreRoom/PopUp/Panel/Pay",
         with({"tap Canvas/MenuGroup/MainLobby/StoreRoom", "wait 0.5", "tap Canvas/MenuGroup/StoreRoom/Tabs/2",
               "wait 0.3", "tap Canvas/MenuGroup/StoreRoom/List/2/2/Picture", "wait 0.4",
               "tap Canvas/MenuGroup/StoreRoom/PopUp/Panel/Pay", "wait 2"})},
        {"drink bought", "clicked Canvas/MenuGroup/StoreRoom/PopUp/Panel/Pay",
         with({"tap Canvas/MenuGroup/MainLobby/StoreRoom", "wait 0.5", "tap Canvas/MenuGroup/StoreRoom/Tabs/3",
               "wait 0.3", "tap Canvas/MenuGroup/StoreRoom/List/3/0/Picture", "wait 0.4",
               "tap Canvas/MenuGroup/StoreRoom/PopUp/Panel/Pay", "wait 1"})},
        {"gold bought for minerals", "clicked Canvas/MenuGroup/StoreRoom/PopUp/Panel/Pay",
         with({"tap Canvas/MenuGroup/MainLobby/StoreRoom", "wait 0.5", "tap Canvas/MenuGroup/StoreRoom/Tabs/1",
               "wait 0.3", "tap Canvas/MenuGroup/StoreRoom/List/1/0/Picture", "wait 0.4",
               "tap Canvas/MenuGroup/StoreRoom/PopUp/Panel/Pay", "wait 1"})},
    };
}

void WriteScript(const fs::path& file, const std::vector<std::string>& steps, std::size_t count) {
    std::ofstream out(file);
    for (std::size_t i = 0; i < count && i < steps.size(); ++i) out << steps[i] << "\n";
}

// A player past the tutorials with plenty to spend and foods to feed: every action above can be done.
bool MakeRichProfile(const fs::path& dir) {
    { harness::Game game(dir); if (!game.started) return false; }
    auto store = SettingsStore::Open(dir);
    if (!store) return false;
    for (const char* key : {"Tutorial_FirstTutorial", "Tutorial_ControlGuide", "Tutorial_BattleClear",
                            "Tutorial_PartySetting", "Tutorial_Feeding", "Tutorial_SpecialBattle", "Tutorial_Museum",
                            "Tutorial_Skill"})
        store->SetString(key, "T");
    store->SetInt("Stage_Normal", 79);
    store->SetInt("Wealth_Gold", 5000000);
    store->SetInt("Wealth_Mineral", 500000);
    store->SetInt("Inventory_0_FoodLevel", 9);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::string binary;
    int kills = 1000, lobbyKills = 300;
    unsigned seed = 1;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--binary" && i + 1 < argc) binary = argv[++i];
        else if (a == "--kills" && i + 1 < argc) kills = std::atoi(argv[++i]);
        else if (a == "--lobby-kills" && i + 1 < argc) lobbyKills = std::atoi(argv[++i]);
        else if (a == "--seed" && i + 1 < argc) seed = static_cast<unsigned>(std::atoi(argv[++i]));
        else {
            std::fprintf(stderr, "usage: coopraid_kill_harness --binary PATH [--kills N] [--lobby-kills N] [--seed S]\n");
            return 2;
        }
    }
    if (binary.empty() || kills < 1 || lobbyKills < 0) {
        std::fprintf(stderr, "usage: coopraid_kill_harness --binary PATH [--kills N] [--lobby-kills N] [--seed S]\n");
        return 2;
    }
    harness::ScratchDir work("kill");
    const fs::path save = work.path() / "save", reference = work.path() / "reference";
    fs::create_directories(save);
    std::mt19937 rng(seed);
    int before = 0, whole = 0, torn = 0, broken = 0, failedStarts = 0, missed = 0, changedByStart = 0;
    int victories = 0, defeats = 0, surrenders = 0;
    auto started = Clock::now();
    // A new player's first start writes the new profile as one commit before any battle: a kill
    // after it and before the outcome leaves exactly that profile.
    State newProfile;
    {
        harness::ScratchDir fresh("kill-new-profile");
        { harness::Game game(fresh.path()); }
        newProfile = harness::DumpFile(fresh.path() / "settings.db");
    }

    // A run that ends before its kill is checked all the same but does not count as a kill.
    int landed = 0, k = 0;
    for (; landed < kills && k < kills * 3; ++k) {
        if (k % 50 == 0) {
            // Now and then a new player: the first run is one commit as well.
            fs::remove_all(save);
            fs::create_directories(save);
        }
        const State prior = harness::DumpFile(save / "settings.db");
        std::vector<std::string> args{binary, "sim", "--data-dir", "", "--battles", "1", "--seed",
                                      std::to_string(seed * 100000u + static_cast<unsigned>(k))};
        switch (k % 4) {
        case 0: args.insert(args.end(), {"--stage", "40", "--max-seconds", "90"}); break;   // lost
        case 1: args.insert(args.end(), {"--stage", "2", "--max-seconds", "12"}); break;    // given up
        default: args.insert(args.end(), {"--max-seconds", "150"}); break;                 // the next stage
        }

        // The battle played to its end on a copy: the one state it may leave.
        CopyDir(save, reference);
        args[3] = reference.string();
        double lineAt = 0, total = 0;
        std::string outcomeLine;
        if (RunToEnd(args, lineAt, total) != 0) {
            std::printf("FAIL kill %d: the reference battle did not end well\n", k);
            ++broken;
            continue;
        }
        const State outcome = harness::DumpFile(reference / "settings.db");
        if (k % 4 == 0) ++defeats;
        else if (k % 4 == 1) ++surrenders;
        else ++victories;

        // The same battle, killed: anywhere, or close to where the outcome is written.
        double at = std::uniform_real_distribution<double>(0, total * 1.05)(rng);
        if (k % 2 == 1 && lineAt > 0) at = std::max(0.0, lineAt - std::uniform_real_distribution<double>(0, 0.004)(rng));
        args[3] = save.string();
        if (RunAndKill(args, at))
            ++landed;
        else
            ++missed;

        const State after = harness::DumpFile(save / "settings.db");
        // Killed before the first start made the file: there is nothing to check.
        bool noFile = prior.empty() && !fs::exists(save / "settings.db");
        std::string verdict = noFile ? "ok" : harness::IntegrityCheck(save / "settings.db");
        if (verdict != "ok") {
            std::printf("FAIL kill %d: integrity check says %s\n", k, verdict.c_str());
            ++broken;
        }
        if (after == prior || (prior.empty() && after == newProfile)) {
            ++before;
        } else if (after == outcome) {
            ++whole;
        } else {
            ++torn;
            std::printf("FAIL kill %d at %.4f s: the save holds part of the battle's outcome\n", k, at);
            for (const auto& [key, v] : outcome)
                if (!after.count(key) || after.at(key) != v)
                    std::printf("    %s: before %s, outcome %s, after the kill %s\n", key.c_str(),
                                prior.count(key) ? prior.at(key).c_str() : "-", v.c_str(),
                                after.count(key) ? after.at(key).c_str() : "-");
        }
        // The game starts on what the kill left, and a start of a continuing profile changes nothing.
        double unused1, unused2;
        if (RunToEnd({binary, "--headless", "--frames", "3", "--data-dir", save.string()}, unused1, unused2) != 0) {
            std::printf("FAIL kill %d: the game does not start on the save\n", k);
            ++failedStarts;
        }
        if (!after.empty() && harness::DumpFile(save / "settings.db") != after) ++changedByStart;
    }
    // The lobby's spending. Each action's script, played on copies of one rich profile up to the
    // end of each of its steps, gives every state a kill may leave; the spending step's own line
    // tells when to aim at.
    int lobbyLanded = 0, lobbyRuns = 0, lobbyUntouched = 0, lobbyWhole = 0, lobbyBetween = 0;
    if (lobbyKills > 0) {
        const fs::path rich = work.path() / "rich", lobby = work.path() / "lobby", script = work.path() / "script.txt";
        auto scriptArgs = [&](const fs::path& dir) {
            return std::vector<std::string>{binary, "--headless", "--script", script.string(), "--data-dir", dir.string(),
                                            "--seed", "5"};
        };
        const std::vector<LobbyAction> actions = LobbyActions();
        struct Known {
            std::vector<State> states;  // before, then after each step that changed the save
            double lineAt = -1, total = 0;
        };
        std::vector<Known> known(actions.size());
        if (!MakeRichProfile(rich)) {
            std::printf("FAIL lobby: the game did not make a profile to spend\n");
            ++broken;
            known.clear();
        }
        const State richState = harness::DumpFile(rich / "settings.db");
        for (std::size_t a = 0; a < known.size(); ++a) {
            const LobbyAction& action = actions[a];
            known[a].states.push_back(richState);
            for (std::size_t n = 1; n <= action.steps.size(); ++n) {
                CopyDir(rich, reference);
                WriteScript(script, action.steps, n);
                double lineAt = 0, total = 0;
                const bool last = n == action.steps.size();
                if (RunToEnd(scriptArgs(reference), lineAt, total, last ? action.marker : "") != 0) {
                    std::printf("FAIL lobby %s: step \"%s\" could not be done\n", action.name, action.steps[n - 1].c_str());
                    ++broken;
                    break;
                }
                State state = harness::DumpFile(reference / "settings.db");
                if (state != known[a].states.back()) known[a].states.push_back(std::move(state));
                if (last) known[a].lineAt = lineAt, known[a].total = total;
            }
            if (known[a].states.size() < 2) {
                std::printf("FAIL lobby %s: the script spent nothing\n", action.name);
                ++broken;
            }
        }
        for (; !known.empty() && lobbyLanded < lobbyKills && lobbyRuns < lobbyKills * 3; ++lobbyRuns) {
            const std::size_t a = static_cast<std::size_t>(lobbyRuns) % actions.size();
            const Known& k2 = known[a];
            if (k2.states.size() < 2) continue;
            CopyDir(rich, lobby);
            WriteScript(script, actions[a].steps, actions[a].steps.size());
            double at = std::uniform_real_distribution<double>(0, k2.total * 1.05)(rng);
            if (lobbyRuns % 2 == 1 && k2.lineAt > 0)
                at = std::max(0.0, k2.lineAt - std::uniform_real_distribution<double>(0, 0.004)(rng));
            if (RunAndKill(scriptArgs(lobby), at))
                ++lobbyLanded;
            else
                ++missed;
            std::string verdict = harness::IntegrityCheck(lobby / "settings.db");
            if (verdict != "ok") {
                std::printf("FAIL lobby %s: integrity check says %s\n", actions[a].name, verdict.c_str());
                ++broken;
            }
            const State after = harness::DumpFile(lobby / "settings.db");
            std::size_t which = 0;
            while (which < k2.states.size() && k2.states[which] != after) ++which;
            if (which == 0) {
                ++lobbyUntouched;
            } else if (which + 1 == k2.states.size()) {
                ++lobbyWhole;
            } else if (which < k2.states.size()) {
                ++lobbyBetween;
            } else {
                ++torn;
                std::printf("FAIL lobby %s killed at %.4f s: the save holds part of a step\n", actions[a].name, at);
                const State& whole = k2.states.back();
                auto value = [](const State& s, const std::string& key) { return s.count(key) ? s.at(key) : "-"; };
                std::set<std::string> keys;
                for (const State* s : {&richState, &whole, &after})
                    for (const auto& [key, v] : *s)
                        if (value(richState, key) != value(after, key) || value(whole, key) != value(after, key))
                            keys.insert(key);
                for (const std::string& key : keys)
                    std::printf("    %s: before %s, after the script %s, after the kill %s\n", key.c_str(),
                                value(richState, key).c_str(), value(whole, key).c_str(), value(after, key).c_str());
            }
            double unused1, unused2;
            if (RunToEnd({binary, "--headless", "--frames", "3", "--data-dir", lobby.string()}, unused1, unused2) != 0) {
                std::printf("FAIL lobby %s: the game does not start on the save\n", actions[a].name);
                ++failedStarts;
            }
            if (harness::DumpFile(lobby / "settings.db") != after) ++changedByStart;
        }
    }
    double seconds = std::chrono::duration<double>(Clock::now() - started).count();
    int failures = torn + broken + failedStarts + changedByStart + (landed < kills) + (lobbyLanded < lobbyKills);
    std::printf("kill harness: %d kills landed in %d runs (%d victories, %d defeats, %d surrenders played) in %.0f s: "
                "%d left the save before the outcome, %d with the whole outcome, %d torn; "
                "%d failed integrity checks or battles, %d failed starts, %d starts that changed a save, "
                "%d processes ended before their kill\n",
                landed, k, victories, defeats, surrenders, seconds, before, whole, torn, broken, failedStarts,
                changedByStart, missed);
    if (lobbyKills > 0)
        std::printf("kill harness, lobby: %d kills landed in %d runs of spending: %d left the save untouched, "
                    "%d after a whole step between, %d with the whole script\n",
                    lobbyLanded, lobbyRuns, lobbyUntouched, lobbyBetween, lobbyWhole);
    return failures == 0 ? 0 : 1;
}
