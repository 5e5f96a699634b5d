// Recorded runs end to end: the simulator records, `coopraid replay` fights the battles again.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <vector>
#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <sys/wait.h>

#include "data/ProfileTransfer.h"
#include "platform/settings_store.h"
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

// ---- battles played by hand ----

// A hand-played battle's checksum made again after a deliberate change, so the change itself is
// what the replay meets.
void Reseal(json& battle) {
    json b = battle;
    b.erase("crc");
    battle["crc"] = profile_transfer::Crc32(b.dump());
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

// Two battles from the lobby through the real buttons and keys, with a while in the lobby
// between them, frames of varying length (as a window's are) and a third battle left unfinished.
TEST_F(ReplayRun, BattlesPlayedByHandAreRecordedAsTheyEndAndFoughtAgainToTheSameLines) {
    const fs::path save = dir.path() / "save", script = dir.path() / "play.txt";
    std::ofstream(script) << "wait-shown Canvas/Loading\n";
    ASSERT_EQ(Run("--headless --script " + script.string() + " --data-dir " + save.string()).status, 0);  // a first run
    {
        auto store = SettingsStore::Open(save);
        for (const char* key : {"Tutorial_FirstTutorial", "Tutorial_ControlGuide", "Tutorial_BattleClear", "Tutorial_PartySetting",
                                "Tutorial_Feeding", "Tutorial_SpecialBattle", "Tutorial_Museum", "Tutorial_Skill"})
            store->SetString(key, "T");
        store->SetInt("Drink_0_HaveNum", 2);
    }
    std::ofstream(script) << "wait-shown Canvas/Loading\ntap Canvas/Loading\nwait 1\n"
                             "tap Canvas/MenuGroup/MainLobby/StageSelect\nwait 0.5\ntap Canvas/MenuGroup/StageSelect/Drinks/0\n"
                             "frame-ms 8 33\n"
                             "tap Canvas/MenuGroup/StageSelect/Normal/Start\nwait-shown Canvas/BattleUI/Pause 5\nwait 1.5\n"
                             "press Canvas/BattleUI/MoveRight\nwait 2\nrelease\nkey-down d\nwait 1.3\nkey-up d\n"
                             "tap Canvas/BattleUI/Pause\nwait-real 1\ntap Canvas/Pause/Resume\nkey-down a\nwait 0.7\nkey-up a\n"
                             "wait-shown Canvas/ResultPanel/LeftButton 300\nwait 1\ntap Canvas/ResultPanel/LeftButton\n"
                             "wait-shown Canvas/MenuGroup/MainLobby/StageSelect 5\nwait 3\n"
                             "tap Canvas/MenuGroup/MainLobby/StageSelect\nwait 0.5\n"
                             "tap Canvas/MenuGroup/StageSelect/Normal/Start\nwait-shown Canvas/BattleUI/Pause 5\nwait 1\n"
                             "tap Canvas/BattleUI/Speed\nwait 12\ntap Canvas/BattleUI/SkillBtnGroup/SkillBtn_0\nwait 3\n"
                             "tap Canvas/BattleUI/Pause\ntap Canvas/Pause/Surrender\n"
                             "wait-shown Canvas/ResultPanel/LeftButton 20\ntap Canvas/ResultPanel/LeftButton\n"
                             "wait-shown Canvas/MenuGroup/MainLobby/StageSelect 5\ntap Canvas/MenuGroup/MainLobby/StageSelect\n"
                             "wait 0.5\ntap Canvas/MenuGroup/StageSelect/Normal/Start\nwait 5\n";
    Outcome played = Run("--headless --script " + script.string() + " --data-dir " + save.string() + " --record " + file.string());
    ASSERT_EQ(played.status, 0) << played.out << played.err;

    const json recorded = Load(file);
    ASSERT_TRUE(recorded.is_object());
    EXPECT_EQ(recorded["version"], 2);
    // Written as each battle ended: the third, left in its opening, is not there.
    ASSERT_EQ(recorded["battles"].size(), 2u);
    std::vector<std::string> calls;
    std::set<long> lengths;
    for (const json& b : recorded["battles"]) {
        EXPECT_EQ(b["hand"], true);
        for (const json& m : b["moves"]) calls.push_back(m["call"]);
        for (const json& f : b["frameUs"]) lengths.insert(f[0].get<long>());
    }
    for (const char* call : {"right", "right-stop", "key-down", "key-up", "pause", "resume", "speed", "skill", "surrender"})
        EXPECT_NE(std::find(calls.begin(), calls.end(), call), calls.end()) << call;
    EXPECT_GT(lengths.size(), 1000u);  // the frames' own lengths, not one
    EXPECT_EQ(recorded["battles"][0]["drinks"], json::array({0}));
    // Each battle carries the profile it was entered with: the second holds the first's gold.
    EXPECT_NE(recorded["battles"][0]["profile"], recorded["battles"][1]["profile"]);
    EXPECT_NE(recorded["battles"][1]["result"].get<std::string>().find("\"result\":\"surrender\""), std::string::npos);

    Outcome replay = Run("replay " + file.string());
    EXPECT_EQ(replay.status, 0) << replay.err;
    std::vector<std::string> want{recorded["battles"][0]["result"], recorded["battles"][1]["result"]};
    EXPECT_EQ(Lines(replay.out), want);

    // In frames of one length the first battle is another battle; without its surrender, the
    // second (the checksums made again, so the change itself is what the replay meets).
    auto changed = [&](std::size_t battle, void (*change)(json& battle)) {
        json doc = recorded;
        change(doc["battles"][battle]);
        Reseal(doc["battles"][battle]);
        Save(file, doc);
        return Run("replay " + file.string());
    };
    Outcome even = changed(0, [](json& b) { b["frameUs"] = json::array({json::array({16667, b["frames"]})}); });
    EXPECT_EQ(even.status, 1) << even.err;
    EXPECT_NE(even.err.find("battle 1 "), std::string::npos) << even.err;
    Outcome dropped = changed(1, [](json& b) {
        json& moves = b["moves"];
        for (std::size_t i = 0; i < moves.size(); ++i)
            if (moves[i]["call"] == "surrender") {
                moves.erase(i);
                return;
            }
    });
    EXPECT_EQ(dropped.status, 1) << dropped.err;
    EXPECT_NE(dropped.err.find("battle 2 "), std::string::npos) << dropped.err;
}

TEST_F(ReplayRun, AHandPlayedRecordingCutShortOrChangedIsRefusedWithItsReason) {
    const fs::path kept = fs::path(COOPRAID_TESTS_DIR) / "replays/hand-played.json";
    std::ifstream in(kept, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(text.size(), 1000u);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text.substr(0, text.size() / 2);
    Outcome cut = Run("replay " + file.string());
    EXPECT_EQ(cut.status, 2);
    EXPECT_NE(cut.err.find("cut short"), std::string::npos) << cut.err;

    const json good = json::parse(text);
    struct Case {
        const char* what;
        bool reseal;
        void (*change)(json& battle);
        const char* reason;
    } cases[] = {
        {"a move edited", false, [](json& b) { b["moves"][0]["frame"] = 1; }, "checksum does not match"},
        {"a frame length edited", false, [](json& b) { b["frameUs"][0][0] = 1; }, "checksum does not match"},
        {"its profile edited", true, [](json& b) { b["profile"]["profile"]["Wealth_Gold"] = 999999; }, "profile is refused"},
        {"frames not covered", true, [](json& b) { b["frames"] = b["frames"].get<long>() + 1; }, "frame lengths cover"},
        {"a key the battle never reads", true, [](json& b) { b["moves"].push_back({{"frame", 5}, {"call", "key-down"}, {"key", 120}}); },
         "unknown move"},
    };
    for (const Case& c : cases) {
        json d = good;
        c.change(d["battles"][0]);
        if (c.reseal) Reseal(d["battles"][0]);
        Save(file, d);
        Outcome r = Run("replay " + file.string());
        EXPECT_EQ(r.status, 2) << c.what;
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << c.what << ": " << r.err;
    }
}

// The kept recording's own script, recorded again: the same moves at the same frames, the same
// frame lengths and the same line, and it replays to it (the hero fights alone here, so every
// step on the arrows and the keys tells).
TEST_F(ReplayRun, TheKeptHandPlayedScriptRecordsTheKeptReplayAgain) {
    const fs::path replays = fs::path(COOPRAID_TESTS_DIR) / "replays";
    Outcome played = Run("--headless --script " + (replays / "hand-played.script").string() + " --data-dir " +
                         (dir.path() / "save").string() + " --record " + file.string());
    ASSERT_EQ(played.status, 0) << played.err;
    const json kept = Load(replays / "hand-played.json"), again = Load(file);
    ASSERT_EQ(again["battles"].size(), 1u);
    const json& a = again["battles"][0];
    const json& k = kept["battles"][0];
    EXPECT_EQ(a["moves"], k["moves"]);
    EXPECT_EQ(a["frameUs"], k["frameUs"]);
    EXPECT_EQ(a["tutorial"], k["tutorial"]);
    EXPECT_EQ(a["result"], k["result"]);
    Outcome replay = Run("replay " + file.string());
    EXPECT_EQ(replay.status, 0) << replay.err;
    EXPECT_EQ(replay.out, k["result"].get<std::string>() + "\n");
}

}  // namespace
