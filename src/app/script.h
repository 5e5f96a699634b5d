// `coopraid --headless --script FILE`: the whole game driven by a small text file of steps, one
// a line, each printed as it is done with what it did. Taps, presses, releases and drags reach
// the canvas through the same pointer router as a finger in the window; keys arrive as the
// window's keys do. A step that cannot be done (its widget missing or hidden, a wait that runs
// out) prints why and stops the script; the game quitting ends it as a success. The format is
// in the README ("Scripts").
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"

class Engine;
class HeadlessAudio;
class PointerRouter;
class RenderAssets;

// A place on the canvas: a widget by its path, or canvas pixels (origin bottom left).
struct ScriptPoint {
    std::string path;  // "" = `at`
    Vector2 at;
};

struct ScriptStep {
    enum class Kind { Tap, Press, Release, Drag, Key, KeyDown, KeyUp, Wait, WaitReal, WaitShown, Inspect, Sound, Shot, FrameMs };
    Kind kind = Kind::Wait;
    int line = 0;                     // in the file, from 1
    std::string source;               // the step as written, comments and spaces trimmed
    std::vector<ScriptPoint> points;  // tap, press, release (none: where the pointer is), drag
    int key = 0;
    float seconds = 0;                // waits; wait-shown: its timeout
    float ms = 0, msUpTo = 0;         // frame-ms: the frame length, or a range frames vary in
    std::string target;               // wait-shown, inspect: the widget path; shot: the PNG file
};

// Reads a whole script; on the first bad line fills `error` with "line N: what is wrong" and
// returns false.
bool ParseScript(std::string_view text, std::vector<ScriptStep>& steps, std::string& error);

class ScriptRunner {
public:
    enum class Outcome { Done, Quit, Failed };

    // `print` gets each output line (no newline); frames last `frameUs` of real time.
    ScriptRunner(Engine& engine, PointerRouter* router, std::int64_t frameUs, std::function<void(const std::string&)> print);

    HeadlessAudio* audio = nullptr;    // the recorded sound requests (`sound`); null: none
    RenderAssets* assets = nullptr;    // native picture sizes for the layout; null: authored sizes
    // Writes the scene as it stands to a PNG (`shot`); false with `error` filled. Null: no shots.
    std::function<bool(const std::string& file, std::string& error)> shot;

    // Runs the steps in order and prints the closing line.
    Outcome Run(const std::vector<ScriptStep>& steps);

private:
    struct Result {
        bool ok = true;
        std::string said;  // what the step did, or why it could not be done
    };
    bool Frame();
    Result Do(const ScriptStep& step);
    Result Pointer(const ScriptStep& step);
    Result Wait(const ScriptStep& step);
    Result WaitShown(const ScriptStep& step);
    Result Inspect(const ScriptStep& step);
    Result Sound();
    // Resolves a widget point to where a finger would touch it; false with `why` when it cannot.
    bool Locate(const ScriptPoint& point, bool needsButton, Vector2& at, std::string& why);

    Engine& engine_;
    PointerRouter* router_;
    std::int64_t frameUs_;
    std::int64_t frameUpToUs_ = 0;   // > frameUs_: each frame's length varies up to it, as a window's do
    std::uint64_t jitter_ = 0x9e3779b97f4a7c15ull;  // its own stream: the game's draws stay the game's
    std::function<void(const std::string&)> print_;
    bool quit_ = false;
    std::size_t soundsSeen_ = 0;
};
