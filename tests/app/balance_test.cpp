// The balance report's reading of seed runs: the table's figures per stage and the wall rule
// (stage 1 at the first try, no run of more than five hard stages, every stage cleared), and
// the command's files on a short real run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sys/wait.h>
#include <fstream>
#include <sstream>

#include "app/balance.h"
#include "support/temp_dir.h"

namespace {

StageRun Stage(int stage, int tries, bool won, float time, std::int64_t gold = 0) {
    StageRun r;
    r.stage = stage;
    r.tries = tries;
    r.won = won;
    r.winTime = time;
    r.gold = gold;
    return r;
}

}  // namespace

// Three seeds, one of which stops after stage 1, so the two rows rest on different numbers of
// seeds and show that a missing stage is left out rather than counted as a loss.
TEST(Balance, TheTableCountsBattlesWinsRetriesAndMediansPerStage) {
    std::vector<std::vector<StageRun>> seeds = {
        {Stage(1, 1, true, 60, 100), Stage(2, 3, true, 90, 300)},
        {Stage(1, 1, true, 70, 200), Stage(2, 1, true, 80, 500)},
        {Stage(1, 2, true, 80, 900)},  // this seed has not reached stage 2
    };
    std::vector<BalanceRow> rows = SummariseBalance(seeds, 2);
    // An assertion that stops the test, because the lines below index both rows.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].seedsReached, 3);
    EXPECT_FLOAT_EQ(rows[0].winRate, 3.f / 4.f);        // three wins in four battles
    // Two of the three seeds needed a single try. This is a share of seeds, while winRate above is
    // a share of battles.
    EXPECT_FLOAT_EQ(rows[0].firstTryRate, 2.f / 3.f);
    EXPECT_FLOAT_EQ(rows[0].medianTime, 70);
    // Retries are the tries after the first: 0, 0 and 1 over three seeds.
    EXPECT_FLOAT_EQ(rows[0].meanRetries, 1.f / 3.f);
    EXPECT_EQ(rows[0].maxTries, 2);
    EXPECT_EQ(rows[0].medianGold, 200);
    EXPECT_EQ(rows[1].seedsReached, 2);
    // Stage 2 took 3 + 1 = 4 battles for its two wins.
    EXPECT_FLOAT_EQ(rows[1].winRate, 2.f / 4.f);
    EXPECT_FLOAT_EQ(rows[1].medianTime, 85);             // the mean of the middle two
    // The middle of 300 and 500, averaged as the times are.
    EXPECT_EQ(rows[1].medianGold, 400);
}

// Each case breaks at most one part of the rule, so a wrong verdict points to the part at fault.
TEST(Balance, TheWallRuleCatchesAHardFirstStageALongHardRunAndAnUnclearedStage) {
    // Appends count stages won at the fourth try, numbered upwards from the given stage; a count
    // of 0 adds nothing.
    auto hard = [](int from, int count, std::vector<StageRun>& runs) {
        for (int s = from; s < from + count; ++s) runs.push_back(Stage(s, 4, true, 90));
    };
    struct Case {
        const char* what;
        int hardRun;      // stages 2.. needing four tries
        int firstTries;   // tries at stage 1
        bool lastWon;
        bool ok;
        int longest;
    } cases[] = {
        {"five hard stages in a row are allowed", 5, 1, true, true, 5},
        {"six are a wall", 6, 1, true, false, 6},
        {"stage 1 needs the first try", 0, 2, true, false, 0},
        {"a stage never cleared is a wall", 0, 1, false, false, 0},
    };
    for (const Case& c : cases) {
        std::vector<StageRun> runs{Stage(1, c.firstTries, true, 60)};
        hard(2, c.hardRun, runs);
        // Closes the run with one stage played once. After stage 1 and five hard stages the size
        // is 6, so this is stage 7; with no hard stages it is stage 2. Being a single try, it does
        // not lengthen the hard run.
        runs.push_back(Stage(static_cast<int>(runs.size()) + 1, 1, c.lastWon, 60));
        std::vector<std::vector<StageRun>> seeds{runs};
        std::vector<BalanceRow> rows = SummariseBalance(seeds, static_cast<int>(runs.size()));
        BalanceVerdict v = JudgeBalance(seeds, rows);
        EXPECT_EQ(v.ok(), c.ok) << c.what;
        EXPECT_EQ(v.longestHardRun, c.longest) << c.what;
    }
}

TEST(Balance, TheCommandPrintsTheTableAndWritesTheCsvAndTheChart) {
    TempDir dir;
    std::string prefix = (dir.path() / "report").string();
    // Standard error is joined to the output, so the failure messages below show what the command
    // complained about.
    std::string command = std::string(COOPRAID_BIN) + " balance --stages 3 --seeds 2 --out " + prefix + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buffer[4096];
    while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
    // pclose gives a wait status, not the exit code, hence WEXITSTATUS.
    int status = pclose(pipe);
    EXPECT_EQ(WEXITSTATUS(status), 0) << out;
    EXPECT_NE(out.find("stage 1 won at the first try by every seed: yes"), std::string::npos) << out;
    std::ifstream csv(prefix + ".csv");
    std::stringstream text;
    text << csv.rdbuf();
    std::string lines = text.str();
    // Finding the header at position 0 means nothing precedes it in the file.
    EXPECT_EQ(lines.rfind("stage,seeds_reached,win_rate,", 0), 0u) << lines;
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 4) << lines;  // the header and three stages
    // The leading newline ties the match to the start of a row: stage 1, reached by both seeds,
    // with a win rate of 1.
    EXPECT_NE(lines.find("\n1,2,1.000,1.000,"), std::string::npos) << lines;
    std::ifstream png(prefix + ".png", std::ios::binary);
    char magic[8] = {};
    png.read(magic, 8);
    // A PNG file begins with one non-text byte and then the letters PNG, so the comparison skips
    // the first. The buffer starts zeroed, so a missing file fails here instead of comparing stray
    // memory.
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
}
