/*
 * Turns the words of the command line into an Options value, or into one line of error text.
 * ParseOptions walks the arguments by index; in shot mode it offers each word to ParseShotOption
 * first and falls back to the options shared by the modes. An option with a value moves the index
 * past it, so a value is not read again as an option. Rules that join several options are checked
 * after the walk, because the options may come in any order. Fields are written as words are read,
 * so a refused command line leaves Options partly filled.
 */
#include "app/options.h"

#include <charconv>

namespace {
// Succeeds only if the whole text is one number of type T. from_chars stops at the first character
// that does not fit, so "12x" parses as 12 but leaves p short of end and is refused. It skips no
// spaces and takes no leading plus sign; empty text and numbers too large for T fail through ec.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end;
}

// An option of `shot` at args[i]: 1 taken (i moved past its value), 0 not one of them, -1 bad.
int ParseShotOption(const std::vector<std::string>& args, std::size_t& i, Options::Shot& shot, std::string& error) {
    const std::string& a = args[i];
    // Takes the word after the option, whatever it is, even one that starts with a dash. The
    // reference a still names the option once i has moved, so later messages stay right.
    auto value = [&](std::string& into) {
        if (i + 1 >= args.size()) {
            error = a + " needs a value";
            return false;
        }
        into = args[++i];
        return true;
    };
    if (a == "--out") return value(shot.out) ? 1 : -1;
    if (a == "--battle") {
        if (!value(shot.battle)) return -1;
        if (shot.battle == "normal" || shot.battle == "special") return 1;
        error = "--battle: normal or special, not " + shot.battle;
        return -1;
    }
    if (a == "--stage") {
        std::string v;
        if (!value(v)) return -1;
        // The lower bound keeps -1 free to mean that no stage was given.
        if (ParseNumber(v, shot.stage) && shot.stage >= 1) return 1;
        error = "--stage: a stage number from 1, not " + v;
        return -1;
    }
    if (a == "--seconds") {
        std::string v;
        if (!value(v)) return -1;
        // NaN fails this comparison too, so it is refused like a negative number.
        if (ParseNumber(v, shot.seconds) && shot.seconds >= 0) return 1;
        error = "--seconds: not a duration: " + v;
        return -1;
    }
    if (a == "--vision") {
        std::string v;
        if (!value(v)) return -1;
        if (ParseVision(v, shot.vision)) return 1;
        error = "--vision: normal, deuteranopia or protanopia, not " + v;
        return -1;
    }
    if (a == "--paused") {
        shot.paused = true;
        return 1;
    }
    if (a == "--size") {
        std::string v;
        if (!value(v)) return -1;
        // Splits at the first x. "1920x1080" gives 1920 and 1080; "1920x" fails on the empty
        // second half, and "1920x1080x2" fails because "1080x2" is not wholly a number.
        const std::size_t x = v.find('x');
        if (x != std::string::npos && ParseNumber(v.substr(0, x), shot.width) && ParseNumber(v.substr(x + 1), shot.height) &&
            shot.width >= 320 && shot.height >= 180 && shot.width <= 7680 && shot.height <= 4320)
            return 1;
        error = "--size: WIDTHxHEIGHT from 320x180 to 7680x4320, not " + v;
        return -1;
    }
    if (a == "--screen") {
        if (!value(shot.screen)) return -1;
        for (const std::string& s : ShotScreens())
            if (s == shot.screen) return 1;
        // The message is built from the same list that the test used, so a screen added to
        // ShotScreens is accepted and named here without another edit.
        std::string known;
        for (const std::string& s : ShotScreens()) known += (known.empty() ? "" : ", ") + s;
        error = "--screen: " + known + ", not " + shot.screen;
        return -1;
    }
    return 0;
}
}  // namespace

// The one list of names that --screen accepts. It is built on the first call and lives until the
// program ends, so callers may keep the reference.
const std::vector<std::string>& ShotScreens() {
    // "stress" is a debug battlefield of 300 walking sprites and a battle-like canvas, for measuring frames.
    static const std::vector<std::string> screens{"loading", "stress", "lobby", "stage-select", "trophy-room",
                                                 "quest-room", "statistics", "settings", "pause", "pause-settings", "opening", "party-setting", "feeding",
                                                 "hero-management", "store", "gacha"};
    return screens;
}

const char* UsageText() {
    return "usage: coopraid [--windowed] [--start-battle normal|special] [--data-dir DIR] [--content DIR]\n"
           "                [--lang ko|en] [--seed S] [--record FILE]\n"
           "       coopraid --headless [--frames N] [--frame-ms MS] [--data-dir DIR] [--content DIR]\n"
           "       coopraid --headless --script FILE [--start-battle normal|special] [--frame-ms MS] [--record FILE]\n"
           "       coopraid shot --out FILE.png [--screen loading|lobby|stage-select|trophy-room|quest-room|statistics|settings|\n"
           "                pause|pause-settings|opening|party-setting|feeding|hero-management|store|gacha|stress] [--frames F] [--frame-ms MS]\n"
           "                [--battle normal|special --stage N --seconds S] [--size WxH] [--paused]\n"
           "                [--vision normal|deuteranopia|protanopia]\n"
           "       coopraid export --out FILE [--data-dir DIR] [--content DIR]\n"
           "       coopraid import FILE [--data-dir DIR] [--content DIR]\n"
           "       coopraid replay FILE [--window] [--speed 1|2] [--content DIR]\n"
           "       coopraid sim [--type normal|special] [--stage N] [--battles K] [--seed S]\n"
           "                [--max-seconds T] [--data-dir DIR] [--skills] [--record FILE]\n"
           "                [--data-dir DIR] [--content DIR] [--lang ko|en] [--seed S]\n"
           "       coopraid balance [--stages N] [--seeds K] [--out PREFIX] [--max-tries T] [--jobs J]\n"
           "                [--content DIR]\n"
           "       coopraid first-hour [--lang ko|en] [--shots DIR] [--seed S] [--content DIR] [--echo]\n";
}

// Fills out over its defaults and does not reset it first, so the caller passes a fresh Options.
// On false, error holds the message and out should not be used.
bool ParseOptions(const std::vector<std::string>& args, Options& out, std::string& error) {
    std::size_t first = 0;
    // The word shot counts only as the first argument; anywhere else it is refused as an unknown
    // option.
    if (!args.empty() && args[0] == "shot") {
        out.mode = Options::Mode::Shot;
        first = 1;
    }
    for (std::size_t i = first; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (out.mode == Options::Mode::Shot) {
            // Shot's own options must be tried before the shared ones: further down, --out and
            // --screen are refused as belonging to shot. A result of 0 lets shared options such as
            // --frames and --seed through.
            int taken = ParseShotOption(args, i, out.shot, error);
            if (taken < 0) return false;
            if (taken > 0) continue;
        }
        auto value = [&](std::string& into) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            into = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            // The comma expression stores the message and then yields false, which keeps each
            // refusal on one line.
            if (out.mode == Options::Mode::Shot) return error = "shot runs headless already; drop --headless", false;
            out.mode = Options::Mode::Headless;
        } else if (a == "--windowed") {
            out.windowed = true;
        } else if (a == "--start-battle") {
            if (i + 1 >= args.size()) return error = "--start-battle needs a value", false;
            out.startBattle = args[++i];
            if (out.startBattle != "normal" && out.startBattle != "special")
                return error = "--start-battle: normal or special, not " + out.startBattle, false;
        } else if (a == "--help" || a == "-h") {
            out.help = true;
        } else if (a == "--frames") {
            if (!value(v)) return false;
            if (!ParseNumber(v, out.frames) || out.frames < 0) return error = "--frames: not a count: " + v, false;
            out.framesGiven = true;
        } else if (a == "--frame-ms") {
            double ms = 0;
            if (!value(v)) return false;
            // The negated test also refuses NaN; below 0.1 ms a frame would round to nothing useful.
            if (!ParseNumber(v, ms) || !(ms >= 0.1 && ms <= 1000))
                return error = "--frame-ms: a frame length from 0.1 to 1000 ms, not " + v, false;
            // Milliseconds become whole microseconds, rounded to nearest by the added half:
            // 16.6667 gives 16667.2 before the cast and 16667 after it.
            out.frameUs = static_cast<std::int64_t>(ms * 1000 + 0.5);
        } else if (a == "--seed") {
            if (!value(v)) return false;
            if (!ParseNumber(v, out.seed)) return error = "--seed: not a number: " + v, false;
        } else if (a == "--data-dir") {
            if (!value(out.dataDir)) return false;
            // An empty folder name would quietly fall back to the player's real save.
            if (out.dataDir.empty()) return error = "--data-dir needs a folder, not an empty text", false;
        } else if (a == "--script") {
            if (!value(out.script)) return false;
        } else if (a == "--record") {
            if (!value(out.record)) return false;
            if (out.record.empty()) return error = "--record needs a file, not an empty text", false;
        } else if (a == "--content") {
            if (!value(out.contentDir)) return false;
            if (out.contentDir.empty()) return error = "--content needs a folder, not an empty text", false;
        } else if (a == "--lang") {
            if (!value(out.lang)) return false;
            if (out.lang != "ko" && out.lang != "en") return error = "--lang: ko or en, not " + out.lang, false;
        } else if (a == "--out" || a == "--screen") {
            error = a + " is an option of shot: coopraid shot " + a + " ...";
            return false;
        } else {
            error = "unknown option: " + a;
            return false;
        }
    }
    // These checks wait for the end of the walk, so --script FILE --headless works as well as the
    // other order.
    if (!out.script.empty()) {
        if (out.mode != Options::Mode::Headless) return error = "--script runs headless: coopraid --headless --script FILE", false;
        if (out.framesGiven) return error = "a script decides how long it runs; drop --frames", false;
    }
    // A recording needs battles that are really played: window play has them, and so does a
    // headless script, while shot and a plain headless run are refused.
    if (!out.record.empty() && (out.mode == Options::Mode::Shot || (out.mode == Options::Mode::Headless && out.script.empty())))
        return error = "--record records battles played in the window or by a script (--headless --script FILE)", false;
    if (out.mode == Options::Mode::Shot) {
        if (out.shot.out.empty()) return error = "shot needs --out FILE.png", false;
        // framesGiven tells an explicit --frames 600 from the default 600; only the default is
        // replaced by shot's shorter run.
        if (!out.framesGiven) out.frames = 60;
    }
    return true;
}
