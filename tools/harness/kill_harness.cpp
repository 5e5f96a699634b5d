// Kill harness: plays battles through the real binary (`coopraid sim`, one battle per process,
// won, lost and given up) and kills the process with SIGKILL at random moments, half of them
// close to the battle's outcome. Each battle is first played to its end on a copy of the save, so
// the harness knows the one state the battle may leave. After every kill the save must pass its
// integrity check, hold either the state before the battle or the whole outcome (never a part),
// and the game must start on it. Prints a summary; exit 1 on any failure.
//   coopraid_kill_harness --binary build/coopraid [--kills 1000] [--seed 1]
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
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
    if (pipe(fds) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    Child c;
    if (posix_spawn(&c.pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) c.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    c.out = fds[0];
    return c;
}

// Runs to the end; returns the exit code and when its first line came (seconds from the start).
int RunToEnd(const std::vector<std::string>& args, double& lineAt, double& total) {
    auto t0 = Clock::now();
    Child c = Spawn(args);
    lineAt = -1;
    char buf[4096];
    for (ssize_t n; (n = read(c.out, buf, sizeof buf)) > 0;)
        if (lineAt < 0 && memchr(buf, '\n', static_cast<std::size_t>(n)))
            lineAt = std::chrono::duration<double>(Clock::now() - t0).count();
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

}  // namespace

int main(int argc, char** argv) {
    std::string binary;
    int kills = 1000;
    unsigned seed = 1;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--binary" && i + 1 < argc) binary = argv[++i];
        else if (a == "--kills" && i + 1 < argc) kills = std::atoi(argv[++i]);
        else if (a == "--seed" && i + 1 < argc) seed = static_cast<unsigned>(std::atoi(argv[++i]));
        else {
            std::fprintf(stderr, "usage: coopraid_kill_harness --binary PATH [--kills N] [--seed S]\n");
            return 2;
        }
    }
    if (binary.empty() || kills < 1) {
        std::fprintf(stderr, "usage: coopraid_kill_harness --binary PATH [--kills N] [--seed S]\n");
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
    double seconds = std::chrono::duration<double>(Clock::now() - started).count();
    int failures = torn + broken + failedStarts + changedByStart + (landed < kills);
    std::printf("kill harness: %d kills landed in %d runs (%d victories, %d defeats, %d surrenders played) in %.0f s: "
                "%d left the save before the outcome, %d with the whole outcome, %d torn; "
                "%d failed integrity checks or battles, %d failed starts, %d starts that changed a save, "
                "%d processes ended before their kill\n",
                landed, k, victories, defeats, surrenders, seconds, before, whole, torn, broken, failedStarts,
                changedByStart, missed);
    return failures == 0 ? 0 : 1;
}
