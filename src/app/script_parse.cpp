// The script format: one step a line, words separated by spaces, "#" to the end of a line is a
// comment, a word with spaces in double quotes. A place is a widget path (Canvas/BattleUI/Pause)
// or two numbers, canvas pixels from the bottom left.
#include <charconv>
#include <cmath>

#include "app/script.h"
#include "platform/input.h"
#include "platform/render/canvas_layout.h"

namespace {

// The whole word must be a finite number: "12px", "nan" and "+5" fail, while "1e3" passes as 1000.
// `out` may be written even when the answer is false ("12px" leaves 12 there), so callers go by
// the return value.
bool Number(std::string_view text, float& out) {
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && p == text.data() + text.size() && std::isfinite(out);
}

// Words of a line; false when a quote is left open.
bool Split(std::string_view line, std::vector<std::string>& words) {
    // The caller passes the same vector for line after line, so the words of the last one are
    // dropped first.
    words.clear();
    std::size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '#') {
            // A "#" also ends the bare word before it, so `sound#x` is the step `sound`. Only
            // inside quotes is it kept as text.
            break;
        } else if (c == '"') {
            // There is no escape for a quote inside quotes. The closing quote ends the word even
            // with no space after it, so `"a b"c` gives two words.
            std::size_t close = line.find('"', i + 1);
            if (close == std::string_view::npos) return false;
            words.emplace_back(line.substr(i + 1, close - i - 1));
            i = close + 1;
        } else {
            // A quote in the middle of a bare word is an ordinary character, because only a word's
            // first character is tested for one.
            std::size_t end = i;
            while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r' && line[end] != '#') ++end;
            words.emplace_back(line.substr(i, end - i));
            i = end;
        }
    }
    return true;
}

struct Kind {
    const char* name;
    ScriptStep::Kind kind;
};
// Both the lookup of a step's name and the list in the "unknown step" message read this table. A
// new step needs a row here, a case in ParseLine and one in ScriptRunner::Do.
constexpr Kind kKinds[] = {
    {"tap", ScriptStep::Kind::Tap},           {"press", ScriptStep::Kind::Press},
    {"release", ScriptStep::Kind::Release},   {"drag", ScriptStep::Kind::Drag},
    {"key", ScriptStep::Kind::Key},           {"key-down", ScriptStep::Kind::KeyDown},
    {"key-up", ScriptStep::Kind::KeyUp},      {"wait", ScriptStep::Kind::Wait},
    {"wait-real", ScriptStep::Kind::WaitReal}, {"wait-shown", ScriptStep::Kind::WaitShown},
    {"inspect", ScriptStep::Kind::Inspect},   {"sound", ScriptStep::Kind::Sound},
    {"shot", ScriptStep::Kind::Shot},         {"frame-ms", ScriptStep::Kind::FrameMs},
};

bool KeyCodeOf(const std::string& word, int& key) {
    if (word == "back" || word == "escape" || word == "esc") return key = KeyCode::Escape, true;
    if (word == "enter" || word == "return") return key = KeyCode::Return, true;
    if (word == "space") return key = KeyCode::Space, true;
    if (word == "left") return key = KeyCode::Left, true;
    if (word == "right") return key = KeyCode::Right, true;
    // Digits are left out, so a lone digit falls through to the key codes: `key 7` sends code 7,
    // not the character '7'. Other printable characters stand for themselves, but "#" has to be
    // quoted or it starts a comment.
    if (word.size() == 1 && word[0] > ' ' && word[0] < 127 && (word[0] < '0' || word[0] > '9')) {
        char c = word[0];
        key = c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;  // letters arrive lower case, as SDL names them
        return true;
    }
    float code = 0;
    // A code must be whole and within 0..511, so 27.5 and -1 are refused. The range is checked
    // before the cast to int.
    if (!Number(word, code) || code != std::floor(code) || code < 0 || code > 511) return false;
    key = static_cast<int>(code);
    return true;
}

// Places from words[from] on; false with `error` on a bad one.
bool Points(const std::vector<std::string>& words, std::size_t from, std::vector<ScriptPoint>& out, std::string& error) {
    for (std::size_t i = from; i < words.size(); ++i) {
        float x = 0, y = 0;
        // Whether the word reads as a number decides what it is: `A 960 540 B` gives three places,
        // a path, a pixel pair and a path. Quotes are gone by now, so they don't turn a number
        // into a path.
        if (!Number(words[i], x)) {
            out.push_back({words[i], {}});
            continue;
        }
        if (i + 1 >= words.size() || !Number(words[i + 1], y))
            return error = "a place is a widget path or two numbers (x y); " + words[i] + " has no y", false;
        // Both edges count as on the canvas, so 0 is accepted for x and for y.
        if (x < 0 || x > CanvasWidth() || y < 0 || y > kCanvasHeight)
            return error = words[i] + " " + words[i + 1] + " is off the 1920 x 1080 canvas", false;
        out.push_back({"", {x, y}});
        // Steps over the y just used; the loop's own increment then steps over the x.
        ++i;
    }
    return true;
}

bool Seconds(const std::string& word, float& out, std::string& error) {
    if (Number(word, out) && out >= 0 && out <= 36000) return true;
    return error = "not a number of seconds: " + word, false;
}

// `w` must hold at least one word; ParseScript skips empty lines before calling. Names match
// exactly, in lower case. Only `step` is filled here, and its line and source come from the
// caller.
bool ParseLine(const std::vector<std::string>& w, ScriptStep& step, std::string& error) {
    const Kind* kind = nullptr;
    for (const Kind& k : kKinds)
        if (w[0] == k.name) kind = &k;
    if (!kind) {
        std::string known;
        for (const Kind& k : kKinds) known += (known.empty() ? "" : ", ") + std::string(k.name);
        return error = "unknown step \"" + w[0] + "\" (steps: " + known + ")", false;
    }
    step.kind = kind->kind;
    std::size_t args = w.size() - 1;
    // Checks the number of words after the step's name and sets `error` itself, so a case can
    // simply return its result or chain it with &&.
    auto count = [&](std::size_t lo, std::size_t hi, const char* form) {
        if (args >= lo && args <= hi) return true;
        error = w[0] + " takes " + form;
        return false;
    };
    using K = ScriptStep::Kind;
    switch (step.kind) {
        case K::Tap:
        case K::Press:
        case K::Release:
        case K::Drag: {
            bool optional = step.kind == K::Release;
            if (args == 0 && !optional) return error = w[0] + " needs a place: a widget path or x y", false;
            if (!Points(w, 1, step.points, error)) return false;
            // Places are counted, not words, because a pixel place takes two: `tap 960 540` has
            // two arguments but one place.
            std::size_t n = step.points.size();
            if (step.kind == K::Drag && n < 2) return error = "drag needs two places or more", false;
            if (step.kind != K::Drag && n > 1) return error = w[0] + " takes one place", false;
            return true;
        }
        case K::Key:
        case K::KeyDown:
        case K::KeyUp:
            if (!count(1, 1, "one key: back, enter, space, a letter or a key code")) return false;
            if (!KeyCodeOf(w[1], step.key)) return error = "not a key: " + w[1] + " (back, enter, space, a letter or 0..511)", false;
            return true;
        case K::Wait:
        case K::WaitReal:
            return count(1, 1, "a number of seconds") && Seconds(w[1], step.seconds, error);
        case K::WaitShown:
            if (!count(1, 2, "a widget path and, optionally, a timeout in seconds")) return false;
            step.target = w[1];
            // The default has to be set before the optional word is read, which replaces it.
            step.seconds = 10;
            return args < 2 || Seconds(w[2], step.seconds, error);
        case K::Inspect:
            if (!count(1, 1, "a widget path")) return false;
            step.target = w[1];
            return true;
        case K::Sound: return count(0, 0, "nothing");
        case K::Shot:
            if (!count(1, 1, "a PNG file")) return false;
            step.target = w[1];
            return true;
        case K::FrameMs: {
            if (!count(1, 2, "a frame length in milliseconds, or the shortest and the longest")) return false;
            auto ms = [&](const std::string& word, float& out) {
                if (Number(word, out) && out >= 0.1f && out <= 1000) return true;
                return error = "a frame length from 0.1 to 1000 ms, not " + word, false;
            };
            if (!ms(w[1], step.ms)) return false;
            // With one length given, both ends of the range are equal, which the runner treats as
            // a fixed frame length.
            step.msUpTo = step.ms;
            if (args == 2 && !ms(w[2], step.msUpTo)) return false;
            if (step.msUpTo < step.ms) return error = "the longest frame is shorter than the shortest", false;
            return true;
        }
    }
    return false;
}

}  // namespace

// Stops at the first bad line. The steps read before it stay in `steps`, so the return value tells
// whether the script is whole.
bool ParseScript(std::string_view text, std::vector<ScriptStep>& steps, std::string& error) {
    steps.clear();
    std::vector<std::string> words;
    int number = 0;
    while (!text.empty()) {
        std::size_t nl = text.find('\n');
        // On a last line without a newline `nl` is npos: substr then takes all that is left, and
        // the next statement empties `text`, which ends the loop.
        std::string_view line = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
        // Blank and comment lines are counted too, so the number in a message matches the one an
        // editor shows.
        ++number;
        if (!Split(line, words)) return error = "line " + std::to_string(number) + ": a quote is not closed", false;
        if (words.empty()) continue;
        ScriptStep step;
        step.line = number;
        // Rebuilds the step from its words with single spaces, and puts quotes back only round
        // words that hold a space or a tab. The runner prints this text with each step.
        for (const std::string& word : words)
            step.source += (step.source.empty() ? "" : " ") +
                           (word.find_first_of(" \t") == std::string::npos ? word : "\"" + word + "\"");
        std::string why;
        if (!ParseLine(words, step, why)) return error = "line " + std::to_string(number) + ": " + why, false;
        steps.push_back(std::move(step));
    }
    return true;
}
