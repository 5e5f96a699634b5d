// Recorded battles. A replay file holds a run of battles as it was played from the game's start:
// the run's seed and frame length, the profile it began with (in the export format, checksum and
// all), and for each battle where its random stream stood at entry, every move with the frame it
// came after, and the summary line it ended with. `coopraid replay FILE` fights it again headless and compares the lines, or
// shows it in a window (--window); the files under tests/replays/ are regression tests.
//
// A battle played by hand (`coopraid --record FILE`, in the window or a script) stands alone: the
// player spent a while in the lobby before it, so it carries its own profile as it was entered,
// the length of every frame from its entry (the window's frames vary) and the player's moves as
// they reached the battle: the battle's buttons inside their frame, the keys and the window's
// focus before it.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/battle_line.h"
#include "platform/random.h"

class Engine;
class SettingsStore;
class Battle_Manager;
struct ProfileKey;

struct Replay {
    // Moves repeated on `count` frames in a row are kept once.
    struct Run {
        std::int64_t frame = 0;  // frames since the battle's entry after which the move came
        std::int64_t count = 1;
        BattleCall call;
    };
    // One battle of the run; the next is entered by the right-hand result button (next stage
    // after a victory, retry after a defeat).
    struct Battle {
        std::string type = "normal";
        int stage = 1;
        Random::State rng{};               // the random stream at the battle's entry
        std::vector<std::int32_t> skills;  // the skill chosen in each grade as it was entered
        std::vector<Run> runs;
        std::int64_t frames = 0;           // from the entry to the result panel's last card
        std::string result;                // its summary line

        // Played by hand (the rest below is for those only).
        struct Frames {
            std::int64_t us = 0;
            std::int64_t count = 1;  // frames of this length in a row
        };
        bool hand = false;
        std::string profile;              // the profile export as the battle was entered
        std::vector<Frames> frameUs;      // each frame's real length, from the entry frame on
        std::int64_t phaseUs = 0;         // game time past the last fixed step at the entry
        float frameScale = 1;             // the time scale the entry frame ran at
        float timeScale = 1;              // the time scale at the entry
        std::vector<std::int32_t> drinks;  // the drinks packed for it (not part of the profile)
        std::vector<std::int32_t> keysHeld;  // keys already down as it was entered
        std::int32_t speed = 1;           // the battle speed chosen before it
        std::int32_t tutorial = -1, tutorialStep = 0;  // a tutorial showing at the entry
        std::int64_t gameFrame = 0;       // the game's frames since its start, at the entry
        // The world the lobby's time left: the opening's own random stream, and the clouds, which
        // drift all along and draw from the game's stream as each one wraps round.
        Random::State openingRng{};
        std::vector<std::vector<float>> clouds;  // per layer: its x y z, then each cloud's x y z
    };
    std::uint64_t seed = 1;   // the run's seed (the start-up before the first battle)
    std::int64_t frameUs = 20000;
    bool countSkills = false;
    std::string lang = "en";  // the summary lines name skills in it
    std::string profile;      // a profile export, as the first battle was entered
    std::vector<Battle> battles;

    std::string ToJson() const;
    static bool FromJson(std::string_view text, Replay& out, std::string& why);
};

// Records a run's battles: Attach before the first entry, Move for every move made, Seal when a
// battle has ended (before the result button, which enters the next one); the caller then sets
// that battle's summary line on `replay()`.
class BattleRecorder {
public:
    BattleRecorder(Engine& engine, SettingsStore& store, std::vector<ProfileKey> table, std::uint64_t seed,
                   std::int64_t frameUs, bool countSkills, std::string lang);
    ~BattleRecorder();
    void Attach();  // on the game's battle entry
    void Move(const BattleCall& c);
    // False and `why` when the battle's start could not be taken (then the run is not kept).
    bool Seal(std::string& why);
    Replay& replay();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Records every battle a player plays by hand in the window or a headless script: Attach once
// the game is built (and destroy it before the engine). Each battle is written to `file` (a
// temporary file, then renamed) as its result panel has shown every card, so quitting keeps
// every battle played to its end.
class PlayRecorder {
public:
    PlayRecorder(Engine& engine, SettingsStore& store, std::uint64_t seed, std::int64_t frameUs, std::string file);
    ~PlayRecorder();
    void Attach();
    struct State;

private:
    std::shared_ptr<State> s_;
};

struct ReplayOptions {
    std::string file;
    bool window = false;
    int speed = 1;            // 2: the battle's speed button is pressed at the start
    std::string contentDir;
};

bool ParseReplayOptions(const std::vector<std::string>& args, ReplayOptions& out, std::string& error);
// Exit codes: 0 the same lines, 1 another line (both printed) or a battle that never ended,
// 2 bad command line or file, 3 the game would not start, 4 no window.
int RunReplay(const ReplayOptions& opt);
