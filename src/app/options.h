// Command-line options of the game. Unknown options and malformed numbers are refused with one
// line naming them, so a typo never starts a run the user did not ask for.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct Options {
    enum class Mode { Play, Headless };
    Mode mode = Mode::Play;
    int frames = 600;                 // headless: frames to run
    std::int64_t frameUs = 16667;     // headless: fixed frame length
    std::string dataDir;              // --data-dir (else COOPRAID_DATA_DIR, else the user folder)
    std::string contentDir;           // --content (else the game's own content/)
    std::string lang;                 // --lang ko|en, "" = the device's language
    std::uint64_t seed = 1;
    bool help = false;
};

// Returns false and fills `error` for a bad command line.
bool ParseOptions(const std::vector<std::string>& args, Options& out, std::string& error);
const char* UsageText();
