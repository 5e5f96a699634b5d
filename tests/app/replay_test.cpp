// Recorded runs end to end: the simulator records, `coopraid replay` fights the battles again.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <sys/wait.h>

#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct Outcome {
    int status = -1;
    std::string out, err;
};

Outcome Coopraid(const std::string& args, const fs::path& errFile) {
    std::string command = std::string(COOPRAID_BIN) + " " + args + " 2>" + errFile.string();
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    Outcome r;
    if (!pipe) return r;
    char buffer[4096];
    while (fgets(buffer, sizeof buffer, pipe.get())) r.out += buffer;
    int status = pclose(pipe.release());
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream e(errFile);
    r.err.assign(std::istreambuf_iterator<char>(e), {});
    return r;
}

json Load(const fs::path& p) {
    std::ifstream in(p);
    return json::parse(in, nullptr, false);
}

void Save(const fs::path& p, const json& doc) { std::ofstream(p, std::ios::trunc) << doc.dump(1); }

class ReplayRun : public ::testing::Test {
protected:
    TempDir dir;
    fs::path file = dir.path() / "run.json", err = dir.path() / "err.txt";
    Outcome Run(const std::string& args) { return Coopraid(args, err); }
};

TEST_F(ReplayRun, ARecordedRunIsFoughtAgainToTheSameLinesAndAnotherMoveChangesThem) {
    Outcome sim = Run("sim --stage 2 --battles 2 --seed 3 --skills --record " + file.string());
    ASSERT_EQ(sim.status, 0) << sim.err;
    Outcome replay = Run("replay " + file.string());
    EXPECT_EQ(replay.status, 0) << replay.err;
    EXPECT_EQ(replay.out, sim.out);  // both battles, the second entered by the result button

    const json recorded = Load(file);
    json doc = recorded;
    ASSERT_EQ(doc["battles"].size(), 2u);
    EXPECT_EQ(doc["battles"][1]["stage"], 3);
    // The hero walks back wherever it walked on in the second battle: another battle.
    int turned = 0;
    for (json& m : doc["battles"][1]["moves"])
        if (m["call"] == "right") m["call"] = "left", ++turned;
    ASSERT_GT(turned, 0);
    Save(file, doc);
    Outcome changed = Run("replay " + file.string());
    EXPECT_EQ(changed.status, 1);
    // It ends otherwise, or never (then it is stopped well past the recorded length).
    EXPECT_TRUE(changed.err.find("battle 2 ran far past its recorded") != std::string::npos ||
                changed.err.find("battle 2 ended differently") != std::string::npos)
        << changed.err;
    // A recorded line that is not the battle's.
    doc = recorded;
    std::string& line = doc["battles"][1]["result"].get_ref<std::string&>();
    const std::string won = "\"result\":\"victory\"";
    ASSERT_NE(line.find(won), std::string::npos) << line;
    line.replace(line.find(won), won.size(), "\"result\":\"defeat\"");
    Save(file, doc);
    changed = Run("replay " + file.string());
    EXPECT_EQ(changed.status, 1);
    EXPECT_NE(changed.err.find("battle 2 ended differently from the recording"), std::string::npos) << changed.err;
}

// The speed button pressed as the first battle starts: the same battles, two game frames a shown one.
TEST_F(ReplayRun, AtDoubleSpeedTheBattlesEndWithTheSameLinesInHalfTheShownFrames) {
    const std::string kept = (fs::path(COOPRAID_TESTS_DIR) / "replays/first-stages.json").string();
    auto shownFrames = [](const std::string& err) {
        std::size_t at = err.find('(');
        return at == std::string::npos ? -1L : std::stol(err.substr(at + 1));
    };
    Outcome x1 = Run("replay " + kept);
    ASSERT_EQ(x1.status, 0) << x1.err;
    long framesX1 = shownFrames(x1.err);
    Outcome x2 = Run("replay " + kept + " --speed 2");
    ASSERT_EQ(x2.status, 0) << x2.err;
    EXPECT_EQ(x2.out, x1.out);
    long framesX2 = shownFrames(x2.err);
    // The openings before the button is pressed and the result panels run at x1.
    EXPECT_LT(framesX2, framesX1 * 6 / 10) << x2.err;
    EXPECT_GT(framesX2, framesX1 * 4 / 10) << x2.err;
}

TEST_F(ReplayRun, ABadFileIsRefusedWithItsReason) {
    ASSERT_EQ(Run("sim --stage 1 --seed 2 --max-seconds 20 --record " + file.string()).status, 0);
    const json good = Load(file);
    struct Case {
        const char* what;
        void (*change)(json&);
        const char* reason;
    } cases[] = {
        {"a move the game has not", [](json& d) { d["battles"][0]["moves"][0]["call"] = "jump"; }, "unknown move"},
        {"moves out of order", [](json& d) { d["battles"][0]["moves"][1]["frame"] = 0; }, "frame order"},
        {"a stream that never moves", [](json& d) { d["battles"][0]["rng"] = std::string(32, '0'); }, "rng"},
        {"a profile edited by hand", [](json& d) { d["profile"]["profile"]["Wealth_Gold"] = 999999; }, "checksum"},
        {"no battles", [](json& d) { d["battles"] = json::array(); }, "no battle"},
        {"another format", [](json& d) { d["format"] = "x"; }, "not a replay"},
    };
    for (const Case& c : cases) {
        json d = good;
        c.change(d);
        Save(file, d);
        Outcome r = Run("replay " + file.string());
        EXPECT_EQ(r.status, 2) << c.what;
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << c.what << ": " << r.err;
    }
}

}  // namespace
