// Bad command lines are refused with one line and exit 2, good ones accepted; the store's error
// lines reach stderr in every mode, and a save that cannot be used stops the game.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "app/options.h"
#include "app/sim.h"
#include "support/temp_dir.h"

namespace {

// Checks start-up from two sides: the option parsers are called directly with tables of argument
// lists, and the built binary is run through a shell on data folders prepared on disk. Coopraid
// does the second part and hands back the exit code and the stderr text in an Outcome. The store
// test damages or blocks a folder first, then judges each run by that pair. A code of -1 stands
// for a run that gave no exit code.
struct Outcome {
    int code = -1;
    std::string err;
};

Outcome Coopraid(const std::string& args) {
    // The order of the redirections matters: stderr is first pointed at the pipe, then stdout
    // alone is sent away. Turned round, both would be lost and err would stay empty. The shell
    // splits args at spaces, so a path with a space in it would need quotes.
    std::string command = std::string(COOPRAID_BIN) + " " + args + " 2>&1 >/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    Outcome r;
    char buf[4096];
    while (pipe && fgets(buf, sizeof buf, pipe)) r.err += buf;
    // pclose waits for the child and returns a wait status, not the exit code, hence the macros in
    // the next step.
    int status = pipe ? pclose(pipe) : -1;
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

TEST(CommandLine, EachOptionIsRefusedOrAcceptedAsTheUsageSays) {
    struct Case {
        std::vector<std::string> args;
        bool ok;
        const char* mentions;  // part of the refusal line
    } cases[] = {
        {{"--headless", "--frame-ms", "nan"}, false, "--frame-ms"},
        {{"--headless", "--frame-ms", "-nan"}, false, "--frame-ms"},
        {{"--headless", "--frame-ms", "0.0001"}, false, "--frame-ms"},
        {{"--headless", "--frame-ms", "inf"}, false, "--frame-ms"},
        {{"--headless", "--frame-ms", "1001"}, false, "--frame-ms"},
        {{"--headless", "--frame-ms", "0.1"}, true, ""},
        {{"--headless", "--frame-ms", "16.667"}, true, ""},
        {{"--headless", "--data-dir", ""}, false, "--data-dir"},
        {{"--headless", "--content", ""}, false, "--content"},
        {{"--headless", "--data-dir", "/tmp/x"}, true, ""},
        {{"--headless", "--frames", "-1"}, false, "--frames"},
        {{"--headless", "--frames", "99999999999"}, false, "--frames"},
        {{"--headless", "--seed", "-3"}, false, "--seed"},
        {{"--lang", "fr"}, false, "--lang"},
        {{"shot", "--out", "x.png", "--vision", "tritanopia"}, false, "--vision"},
        {{"shot", "--out", "x.png", "--vision"}, false, "--vision"},
        {{"shot", "--out", "x.png", "--vision", "protanopia"}, true, ""},
    };
    for (const Case& c : cases) {
        // Fresh options for each case, so no value set by an earlier command line can carry over.
        Options o;
        std::string error;
        std::string label;
        for (const auto& a : c.args) label += "[" + a + "] ";
        EXPECT_EQ(ParseOptions(c.args, o, error), c.ok) << label << error;
        if (!c.ok) {
            EXPECT_NE(error.find(c.mentions), std::string::npos) << label << error;
        } else {
            // frameUs is in microseconds: 0.1 ms is 100, so the smallest accepted length in the
            // table sits right on this bound. Accepted cases without --frame-ms test the default
            // against it.
            EXPECT_GE(o.frameUs, 100) << label;
        }
    }
    struct SimCase {
        std::vector<std::string> args;
        bool ok;
    } sims[] = {
        {{"--lang", "ko"}, true}, {{"--lang", "en"}, true}, {{"--lang", "de"}, false},
        {{"--data-dir", ""}, false}, {{"--content", ""}, false}, {{"--max-seconds", "nan"}, false},
        {{"--stage", "0"}, false}, {{"--battles", "0"}, false}, {{"--seed", "1", "--skills"}, true},
    };
    for (const SimCase& c : sims) {
        SimOptions o;
        std::string error;
        EXPECT_EQ(ParseSimOptions(c.args, o, error), c.ok) << c.args[0] << " " << error;
    }
}

TEST(CommandLine, SimSaysWhatIsWrongWithTheStore) {
    // Damaged: set aside, said on stderr, and the battles still run.
    TempDir damaged;
    // The temporary stream closes at the end of this statement, so the whole file is on disk
    // before the binary opens it.
    std::ofstream(damaged.path() / "settings.db") << std::string(3000, 'x');
    Outcome r = Coopraid("sim --stage 1 --max-seconds 5 --data-dir " + damaged.path().string());
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.err.find("is unusable"), std::string::npos) << r.err;

    // Unusable for another reason: the save is left alone and the run stops with advice.
    TempDir blocked;
    // A folder takes the place of a file the store needs beside settings.db. The x inside keeps it
    // from being empty, so a plain remove cannot clear it away.
    std::filesystem::create_directories(blocked.path() / "settings.db-wal" / "x");
    r = Coopraid("sim --stage 1 --max-seconds 5 --data-dir " + blocked.path().string());
    EXPECT_EQ(r.code, 5) << r.err;
    EXPECT_NE(r.err.find("a folder stands"), std::string::npos) << r.err;
    // The same blocked folder serves all three runs, so the later ones also show that an earlier
    // one did not clear it.
    r = Coopraid("--headless --frames 1 --data-dir " + blocked.path().string());
    EXPECT_EQ(r.code, 5) << r.err;
    // The script itself is valid, so exit 5 can be put down to the store and not to a refused
    // script.
    std::ofstream(blocked.path() / "play.txt") << "wait 1\n";
    r = Coopraid("--headless --script " + (blocked.path() / "play.txt").string() + " --data-dir " + blocked.path().string());
    EXPECT_EQ(r.code, 5) << r.err;
    EXPECT_NE(r.err.find("a folder stands"), std::string::npos) << r.err;
}

}  // namespace
