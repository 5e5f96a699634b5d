// The battle simulator end to end: the real binary, a fresh profile, fixed seeds.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

// Runs the simulator and turns each non-empty line of its stdout into one JSON value, in print
// order. If the pipe cannot be opened the result is empty, just as when the run prints nothing.
std::vector<nlohmann::json> RunSim(const std::string& args) {
    std::string command = std::string(COOPRAID_BIN) + " sim " + args + " 2>/dev/null";
    // The deleter closes the pipe on both return paths; the exit status is dropped, so tests judge
    // a run by its lines alone.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::vector<nlohmann::json> lines;
    if (!pipe) return lines;
    char buffer[8192];
    std::string text;
    while (fgets(buffer, sizeof buffer, pipe.get())) text += buffer;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // A last line without a newline still counts: end becomes the text size, and start then
        // passes it and ends the loop.
        if (end == std::string::npos) end = text.size();
        // With exceptions off, a malformed line becomes a discarded value instead of throwing, and
        // it still adds to the line count.
        if (end > start) lines.push_back(nlohmann::json::parse(text.substr(start, end - start), nullptr, false));
        start = end + 1;
    }
    return lines;
}

TEST(Sim, ANewPlayerWinsTheFirstStageAndIsPaidWhatTheLinesSay) {
    auto lines = RunSim("--stage 1 --seed 2 --battles 2 --max-seconds 180");
    ASSERT_EQ(lines.size(), 2u);
    const auto& first = lines[0];
    EXPECT_EQ(first["type"], "normal");
    EXPECT_EQ(first["stage"], 1);
    EXPECT_EQ(first["seed"], 2);
    EXPECT_EQ(first["result"], "victory");
    EXPECT_GT(first["killCount"].get<int>(), 0);
    ASSERT_GE(first["rewards"].size(), 3u);
    EXPECT_EQ(first["rewards"][0]["type"], "Wealth");
    EXPECT_EQ(first["rewards"][1]["amount"], 10);  // minerals after a victory
    // A new profile holds 1000 gold and 20 minerals; the rewards are added on leaving the result.
    EXPECT_EQ(first["gold"].get<int>(), 1000 + first["rewards"][0]["amount"].get<int>());
    // 20 at the start plus the 10 from the rewards.
    EXPECT_EQ(first["mineral"], 30);
    EXPECT_EQ(lines[1]["stage"], 2);  // next stage after a victory
}

// Whole JSON values are compared, so any field that varied between runs, such as a wall-clock
// time, would fail this. The third run shows that the seed does change the battle.
TEST(Sim, TheSameArgumentsGiveTheSameLines) {
    auto a = RunSim("--stage 3 --seed 9 --battles 2");
    auto b = RunSim("--stage 3 --seed 9 --battles 2");
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(a, b);
    auto c = RunSim("--stage 3 --seed 10 --battles 2");
    EXPECT_NE(a[0]["battleTime"], c[0]["battleTime"]);
}

TEST(Sim, ABattleStillRunningAtTheLimitIsADraw) {
    auto lines = RunSim("--stage 1 --seed 1 --max-seconds 5");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["result"], "draw");
    EXPECT_LE(lines[0]["battleTime"].get<double>(), 5.1);
}

}  // namespace
