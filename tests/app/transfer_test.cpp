// `coopraid export` and `coopraid import` end to end: the real binary and real data folders.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <sys/wait.h>

#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// The status stays -1 unless the command started and exited normally, so a crash cannot pass for
// one of the exit codes 0, 1 or 2.
struct Outcome {
    int status = -1;
    std::string out;  // stdout and stderr together
};

Outcome Coopraid(const std::string& args) {
    std::string command = std::string(COOPRAID_BIN) + " " + args + " 2>&1";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    Outcome r;
    if (!pipe) return r;
    char buffer[4096];
    while (fgets(buffer, sizeof buffer, pipe.get())) r.out += buffer;
    // release() hands the pipe over so that it is closed once; otherwise the deleter would close
    // it again. pclose returns a wait status, not the exit code, hence the decoding on the next
    // line.
    int status = pclose(pipe.release());
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// Reads the raw bytes, so comparisons are exact; a file that cannot be opened reads as an empty
// string.
std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(TransferCommand, AProfileGoesToAnotherFolderAndARefusedFileLeavesTheSaveAlone) {
    TempDir dir;
    const fs::path a = dir.path() / "a", b = dir.path() / "b", file = dir.path() / "profile.json";
    // Playing two battles creates the profile in folder a that the export then reads.
    ASSERT_EQ(Coopraid("sim --battles 2 --seed 4 --data-dir " + a.string()).status, 0);
    Outcome exported = Coopraid("export --out " + file.string() + " --data-dir " + a.string());
    ASSERT_EQ(exported.status, 0) << exported.out;
    EXPECT_NE(exported.out.find("exported the profile"), std::string::npos) << exported.out;
    EXPECT_FALSE(fs::exists(file.string() + ".part"));

    Outcome imported = Coopraid("import " + file.string() + " --data-dir " + b.string());
    ASSERT_EQ(imported.status, 0) << imported.out;
    const fs::path again = dir.path() / "again.json";
    ASSERT_EQ(Coopraid("export --out " + again.string() + " --data-dir " + b.string()).status, 0);
    EXPECT_EQ(Slurp(again), Slurp(file));  // the second device holds the same profile

    // One figure raised by hand: refused with the reason, and b's save is byte for byte as it was.
    std::string text = Slurp(file);
    std::size_t at = text.find("\"Wealth_Gold\": ");
    ASSERT_NE(at, std::string::npos);
    // The searched text, with its quotes, colon and space, is 15 characters long, so the 9 lands
    // before the first digit: 1200 would become 91200. The file still parses as JSON, which leaves
    // the checksum to catch the change.
    text.insert(at + 15, "9");
    // The temporary stream closes at the end of this statement, so the edited text is on disk
    // before the import opens it.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    // Taken after the good import and the second export, so only the refused import can account
    // for a difference.
    const std::string before = Slurp(b / "settings.db");
    Outcome refused = Coopraid("import " + file.string() + " --data-dir " + b.string());
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.out.find("checksum does not match"), std::string::npos) << refused.out;
    EXPECT_NE(refused.out.find("the save is unchanged"), std::string::npos) << refused.out;
    EXPECT_EQ(Slurp(b / "settings.db"), before);
}

// Exit code 1 means a complete command that could not be carried out, 2 a command line lacking a
// required argument. A refused export must also leave no output file behind.
TEST(TransferCommand, AnExportOfAFolderWithoutAProfileAndABadCommandLineAreRefused) {
    TempDir dir;
    const fs::path file = dir.path() / "p.json";
    Outcome empty = Coopraid("export --out " + file.string() + " --data-dir " + (dir.path() / "none").string());
    EXPECT_EQ(empty.status, 1);
    EXPECT_NE(empty.out.find("no profile"), std::string::npos) << empty.out;
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(Coopraid("export").status, 2);
    EXPECT_EQ(Coopraid("import").status, 2);
    EXPECT_EQ(Coopraid("import " + (dir.path() / "missing.json").string()).status, 1);
}

}  // namespace
