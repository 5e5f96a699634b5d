// Command-line options of the game. Unknown options and malformed numbers are refused with one
// line naming them, so a typo never starts a run the user did not ask for.
//   coopraid [options]                       play in a window
//   coopraid --headless [--frames N]         run frames with no display and no SDL
//   coopraid --headless --script FILE        play a script of steps (app/script.h)
//   coopraid shot --out FILE.png [...]       draw a screen offscreen and save it
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/render/vision.h"

struct Options {
    enum class Mode { Play, Headless, Shot };
    Mode mode = Mode::Play;
    int frames = 600;                 // headless: frames to run (shot: 60 unless given)
    bool framesGiven = false;
    std::int64_t frameUs = 16667;     // headless: fixed frame length
    std::string dataDir;              // --data-dir (else COOPRAID_DATA_DIR, else the user folder)
    std::string contentDir;           // --content (else the game's own content/)
    std::string lang;                 // --lang ko|en, "" = the device's language
    std::uint64_t seed = 1;
    bool help = false;
    bool windowed = false;            // play: stay in a window whatever the game asks

    // `shot`: which screen, where to; the screens' own options (a battle's, say) join here.
    struct Shot {
        std::string out;               // --out FILE.png
        std::string screen = "loading";  // --screen NAME, one of ShotScreens()
        std::string battle;              // --battle normal|special: a battle in progress
        int stage = -1;                  // --stage N (-1: the profile's next)
        float seconds = 20;              // --seconds S of play before the shot
        int width = 1920, height = 1080;  // --size WxH of the picture (a wide phone: 2340x1080)
        bool paused = false;              // --paused: the battle's pause button pressed before the shot
        Vision vision = Vision::Normal;   // --vision deuteranopia|protanopia: the picture as such an eye sees it
    } shot;
    std::string startBattle;          // play: --start-battle normal|special skips the lobby
    std::string script;               // headless: --script FILE of steps to play
    std::string record;               // play and scripts: --record FILE, every battle played as a replay
};

// The screens `shot` can draw.
const std::vector<std::string>& ShotScreens();

// Returns false and fills `error` for a bad command line.
bool ParseOptions(const std::vector<std::string>& args, Options& out, std::string& error);
const char* UsageText();
