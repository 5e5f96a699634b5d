// `coopraid balance`: a new profile plays normal stages 1 to N under a bot that spends its
// rewards between battles the way a sensible player does; several seeds run side by side, one
// process each. It prints a table per stage, writes it as CSV and draws it as a PNG chart.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct BalanceOptions {
    int stages = 100;
    int seeds = 5;
    std::string out = "balance";  // PREFIX: PREFIX.csv and PREFIX.png
    std::string contentDir;
    int maxTries = 12;            // a stage still lost after this many tries ends that seed's run
    float maxSeconds = 600;       // a battle still running then counts as lost
    int jobs = 0;                 // seeds played at once; 0: the cores there are, at most four
};

// One seed's record of one stage.
struct StageRun {
    int stage = 0;
    int tries = 0;        // battles played at the stage, the winning one included
    bool won = false;
    float winTime = 0;    // battle time of the winning try (or of the last try when never won)
    std::int64_t gold = 0, mineral = 0;  // held after the stage's last battle, before spending
};

// One row of the report: a stage over all seeds.
struct BalanceRow {
    int stage = 0;
    int seedsReached = 0;
    float winRate = 0;     // battles won / battles played at the stage
    float firstTryRate = 0;  // seeds that won at the first try / seeds that reached it
    float medianTime = 0;  // median over seeds of the winning battle's time
    float meanRetries = 0; // tries − 1, mean over the seeds that reached the stage
    int maxTries = 0;
    std::int64_t medianGold = 0, medianMineral = 0;
};

struct BalanceVerdict {
    bool stage1FirstTry = true;
    int longestHardRun = 0;     // most stages in a row one seed needed more than three tries at
    int hardRunSeed = -1, hardRunEnd = 0;
    float steepestTimeStep = 0; // largest rise of the 5-stage rolling median time, in seconds
    int steepestAt = 0;
    bool allCleared = true;
    bool ok() const { return stage1FirstTry && longestHardRun <= 5 && allCleared; }
};

bool ParseBalanceOptions(const std::vector<std::string>& args, BalanceOptions& out, std::string& error);
// Plays one seed in this process. Returns false with `error` when the game cannot start.
bool PlayBalanceSeed(const BalanceOptions& opt, std::uint64_t seed, std::vector<StageRun>& out, std::string& error);
std::vector<BalanceRow> SummariseBalance(const std::vector<std::vector<StageRun>>& seeds, int stages);
BalanceVerdict JudgeBalance(const std::vector<std::vector<StageRun>>& seeds, const std::vector<BalanceRow>& rows);
int RunBalance(const BalanceOptions& opt);
