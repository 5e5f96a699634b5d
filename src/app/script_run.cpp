// Runs a parsed script against a live engine. Every frame is one fixed length of real time, so a
// script plays the same way each run for one seed; game time follows the game's time scale
// (it stands still while the game is paused), real time does not.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_set>

#include "app/script.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/input_injector.h"
#include "platform/render/canvas_layout.h"
#include "platform/render/pointer_router.h"
#include "platform/render/widget_probe.h"
#include "platform/scene_object.h"

namespace {

// Measured on the real clock, and only while game time does not move at all; slow game time does
// not count as frozen.
constexpr std::int64_t kStandStillUs = 10'000'000;  // a game wait gives up after this long frozen

std::string Fixed(double v, int decimals = 2) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

// Rounded to whole pixels for printing only; the input itself gets the exact point.
std::string Place(Vector2 p) { return Fixed(p.x, 0) + "," + Fixed(p.y, 0); }

double Seconds(std::int64_t us) { return static_cast<double>(us) / 1e6; }

// Shows the code beside the name, as in 'a' (97). Codes outside printable ASCII, other than the
// named ones, print as the bare number.
std::string KeyName(int key) {
    if (key == 27) return "back (27)";
    if (key == 13) return "enter (13)";
    if (key == 32) return "space (32)";
    if (key > ' ' && key < 127) return std::string("'") + static_cast<char>(key) + "' (" + std::to_string(key) + ")";
    return std::to_string(key);
}

}  // namespace

ScriptRunner::ScriptRunner(Engine& engine, PointerRouter* router, std::int64_t frameUs,
                           std::function<void(const std::string&)> print)
    : engine_(engine), router_(router), frameUs_(frameUs), print_(std::move(print)) {}

// The waits and the input injector run their frames through here, so the frame length and the quit
// check hold for both. False means the game has quit; from then on no frame is run.
bool ScriptRunner::Frame() {
    if (quit_) return false;
    // One shown frame, as the window runs it: at double battle speed two game frames.
    int perShown = std::clamp(engine_.device().framesPerShown, 1, 4);
    // A quit in the first game frame keeps the second from running.
    for (int k = 0; k < perShown && !quit_; ++k) {
        std::int64_t us = frameUs_;
        // Holds only after a `frame-ms` with two different lengths; otherwise each frame lasts
        // exactly `frameUs_`.
        if (frameUpToUs_ > frameUs_) {
            // A xorshift step. Its state must never be zero, or it would stay zero; it starts from
            // a nonzero constant, and these shifts never lead from nonzero to zero. The start is
            // fixed, so a script gets the same lengths on each run.
            jitter_ ^= jitter_ << 13;
            jitter_ ^= jitter_ >> 7;
            jitter_ ^= jitter_ << 17;
            // The + 1 makes the longest length reachable: for 10 to 30 ms the remainder is
            // 0..20000 us, added to 10000.
            us += static_cast<std::int64_t>(jitter_ % static_cast<std::uint64_t>(frameUpToUs_ - frameUs_ + 1));
        }
        engine_.RunFrame(us);
        quit_ = engine_.device().quitRequested;
    }
    return !quit_;
}

ScriptRunner::Outcome ScriptRunner::Run(const std::vector<ScriptStep>& steps) {
    for (const ScriptStep& step : steps) {
        // Taken before the step so that a pause or a speed change it caused shows up in its line.
        float scale = engine_.time().timeScale;
        Result r = Do(step);
        // The step has already run, so the game time printed is the time at its end, not at its
        // start.
        std::string line = "line " + std::to_string(step.line) + " [game " + Fixed(Seconds(engine_.time().timeUs)) +
                           " s]: " + step.source + ": " + r.said;
        if (engine_.time().timeScale != scale)
            line += "; time scale " + Fixed(scale, 1) + " -> " + Fixed(engine_.time().timeScale, 1);
        if (quit_) line += "; the game quit";
        print_(line);
        // Failure is tested before the quit: a step that fails ends the run as Failed even if the
        // game quit during it.
        if (!r.ok) {
            print_("stopped: line " + std::to_string(step.line) + " could not be done");
            return Outcome::Failed;
        }
        // The steps left over are not run and don't count as failures.
        if (quit_) {
            print_("end: the game quit at line " + std::to_string(step.line));
            return Outcome::Quit;
        }
    }
    print_("end: all " + std::to_string(steps.size()) + " steps done");
    return Outcome::Done;
}

ScriptRunner::Result ScriptRunner::Do(const ScriptStep& step) {
    using K = ScriptStep::Kind;
    // The injector gets Frame() as its way to run frames, so those it asks for have the script's
    // own length and notice a quit.
    InputInjector input(engine_.input(), [this] { return Frame(); });
    switch (step.kind) {
        case K::Tap:
        case K::Press:
        case K::Release:
        case K::Drag: return Pointer(step);
        case K::Key: input.Key(step.key); return {true, KeyName(step.key) + " down and up"};
        case K::KeyDown: input.KeyDown(step.key); return {true, KeyName(step.key) + " down"};
        case K::KeyUp: input.KeyUp(step.key); return {true, KeyName(step.key) + " up"};
        case K::Wait:
        case K::WaitReal: return Wait(step);
        case K::WaitShown: return WaitShown(step);
        case K::Inspect: return Inspect(step);
        case K::Sound: return Sound();
        case K::FrameMs:
            // The new length lasts until the next `frame-ms`. Rounding matters because the value
            // is a float: 33.3 is stored slightly low, and cutting it off would give 33299 us
            // instead of 33300.
            frameUs_ = std::llround(step.ms * 1000.0);
            frameUpToUs_ = std::llround(step.msUpTo * 1000.0);
            return {true, frameUpToUs_ > frameUs_ ? "frames of " + Fixed(step.ms, 1) + " to " + Fixed(step.msUpTo, 1) + " ms"
                                                  : "frames of " + Fixed(step.ms, 1) + " ms"};
        case K::Shot: {
            if (!shot) return {false, "no renderer for shots in this run"};
            std::string error;
            if (!shot(step.target, error)) return {false, "cannot write " + step.target + (error.empty() ? "" : ": " + error)};
            return {true, "wrote " + step.target + " (1920 x 1080)"};
        }
    }
    return {false, "unknown step"};
}

// Pixel places are taken as they are, with no look at what lies there. A widget must exist, be
// shown and not be covered at the chosen spot, so a step fails with a reason instead of touching
// something else.
bool ScriptRunner::Locate(const ScriptPoint& point, bool needsButton, Vector2& at, std::string& why) {
    if (point.path.empty()) {
        at = point.at;
        return true;
    }
    // Built afresh for each widget, since frames run between steps and may have moved things.
    CanvasLayout layout;
    layout.Build(engine_.scene(), assets);
    WidgetProbe p = ProbeWidget(engine_.scene(), layout, point.path);
    if (!p.object) return why = "no widget " + point.path + ": " + p.why, false;
    if (!p.shown) return why = point.path + " is not shown: " + p.why, false;
    // The middle of the part on screen, where a finger would go.
    float x0 = std::max(p.bounds.x, 0.f), x1 = std::min(p.bounds.x + p.bounds.width, CanvasWidth());
    // Clipping comes before the middle is taken: a widget from x = -100 to 200 is touched at 100,
    // the middle of its visible part, not at 50.
    float y0 = std::max(p.bounds.y, 0.f), y1 = std::min(p.bounds.y + p.bounds.height, kCanvasHeight);
    at = {(x0 + x1) / 2, (y0 + y1) / 2};
    SceneObject* under = ObjectUnder(layout, at);
    // Finding a child of the widget (a label on a button) or one of its ancestors at the spot does
    // not count as covered; only an object from another branch of the scene does.
    if (under && under != p.object && !under->IsDescendantOf(p.object) && !p.object->IsDescendantOf(under))
        return why = point.path + " is covered by " + ObjectPath(*under) + " at " + Place(at), false;
    // A widget with no button of its own passes. Only one whose button is switched off is refused.
    if (needsButton && p.button && !p.interactable)
        return why = point.path + " takes no presses now (its button is not interactable)", false;
    return true;
}

ScriptRunner::Result ScriptRunner::Pointer(const ScriptStep& step) {
    using K = ScriptStep::Kind;
    // Releases and drags may aim at a widget whose button is off, as they need not click it.
    bool needsButton = step.kind == K::Tap || step.kind == K::Press;
    std::vector<Vector2> at;
    for (const ScriptPoint& point : step.points) {
        Vector2 p;
        std::string why;
        // All places are resolved before any input is sent. If a drag's last place is missing,
        // nothing has been pressed yet, and its later places are where they stood before the drag
        // began.
        if (!Locate(point, needsButton && at.empty(), p, why)) return {false, why};
        at.push_back(p);
    }
    if (at.empty()) at.push_back(engine_.input().pointerPosition());  // release where the finger is
    // A copy, because the router's record moves on while the input runs frames. Comparing its
    // counters afterwards shows what this step caused.
    PointerRouter::Record before = router_ ? router_->record() : PointerRouter::Record{};
    InputInjector input(engine_.input(), [this] { return Frame(); });
    std::string said;
    switch (step.kind) {
        case K::Tap: input.Tap(at[0]); said = "at " + Place(at[0]); break;
        case K::Press: input.Press(at[0]); said = "at " + Place(at[0]); break;
        case K::Release: input.Release(at[0]); said = "at " + Place(at[0]); break;
        default:
            input.Drag(at);
            // A drag has at least two places, which the parser checks, so the subtraction can't
            // wrap. A drag over three places says "through 1 more".
            said = "from " + Place(at.front()) + " through " + std::to_string(at.size() - 2) + " more to " + Place(at.back());
            break;
    }
    // The input has been sent all the same; only the report of what took it is lost.
    if (!router_) return {true, said + " (no pointer router: nothing reads the pointer)"};
    // A tap says what it pressed and clicked; a lone release or a drag also what it let go.
    const PointerRouter::Record& now = router_->record();
    std::vector<std::string> what;
    if (now.presses > before.presses) what.push_back("pressed " + now.lastPressed);
    bool clicked = now.clicks > before.clicks;
    // A click comes with the release of the same button, which is not worth a second mention. A
    // release counts on its own when there was no click, or when it named another button.
    bool releasedOther = now.releases > before.releases && (!clicked || now.lastReleased != now.lastClicked);
    if (releasedOther && step.kind != K::Tap) what.push_back("released " + now.lastReleased);
    if (clicked) what.push_back("clicked " + now.lastClicked);
    if (what.empty()) return {true, said + (step.kind == K::Release ? ": nothing was held" : ": no button took it")};
    for (std::size_t i = 0; i < what.size(); ++i) said += (i ? ", " : ": ") + what[i];
    return {true, said};
}

ScriptRunner::Result ScriptRunner::Wait(const ScriptStep& step) {
    TimeState& t = engine_.time();
    // `t` is a reference to the engine's clocks, so the loops below see it advance with each
    // frame. The starting values are copied to measure from.
    std::int64_t start = t.timeUs, realStart = t.unscaledUs;
    auto span = static_cast<std::int64_t>(std::llround(static_cast<double>(step.seconds) * 1e6));
    if (step.kind == ScriptStep::Kind::WaitReal) {
        // Whole frames are run, so the wait can overshoot: 0.05 s at 20 ms a frame ends after the
        // third, at 0.06 s. A wait of 0 runs none, and a quit ends the loop early, with the time
        // really waited in the message.
        while (t.unscaledUs - realStart < span && Frame()) {
        }
        std::string game = Fixed(Seconds(t.timeUs - start));
        return {true, "waited " + Fixed(Seconds(t.unscaledUs - realStart)) + " s real, game time +" + game + " s" +
                          (t.timeUs == start && span > 0 ? " (standing still)" : "")};
    }
    // `lastMove` is the real time at which game time was last seen to change.
    std::int64_t lastTime = start, lastMove = realStart;
    while (t.timeUs - start < span && Frame()) {
        if (t.timeUs != lastTime) {
            lastTime = t.timeUs;
            // Each movement restarts the limit, so two freezes of 6 s with movement between them
            // do not fail the wait, while one of 10 s does.
            lastMove = t.unscaledUs;
        } else if (t.unscaledUs - lastMove >= kStandStillUs) {
            return {false, "game time stood still for " + Fixed(Seconds(kStandStillUs), 0) + " s of real time at +" +
                               Fixed(Seconds(t.timeUs - start)) + " s (time scale " + Fixed(t.timeScale, 1) +
                               ": is the game paused?)"};
        }
    }
    return {true, "waited " + Fixed(Seconds(t.timeUs - start)) + " s of game time (" + Fixed(Seconds(t.unscaledUs - realStart)) +
                      " s real)"};
}

// The timeout runs on real time, so a widget can be waited for while the game is paused.
ScriptRunner::Result ScriptRunner::WaitShown(const ScriptStep& step) {
    TimeState& t = engine_.time();
    std::int64_t realStart = t.unscaledUs;
    auto timeout = static_cast<std::int64_t>(std::llround(static_cast<double>(step.seconds) * 1e6));
    CanvasLayout layout;
    for (;;) {
        // Rebuilt on each pass, because the frame just run may have changed the scene. The first
        // look comes before any frame, so a widget already there succeeds after 0.00 s.
        layout.Build(engine_.scene(), assets);
        WidgetProbe p = ProbeWidget(engine_.scene(), layout, step.target);
        // A shown button that takes no presses yet is still waited for, so a tap right after this
        // step is not refused for that.
        bool ready = p.shown && (!p.button || p.interactable);
        std::string after = Fixed(Seconds(t.unscaledUs - realStart)) + " s";
        if (ready) return {true, "shown after " + after};
        // Tested after the look, so a widget that appears on the very last frame still counts, and
        // a timeout of 0 looks once.
        if (t.unscaledUs - realStart >= timeout) {
            if (!p.object) return {false, "not there after " + after + ": " + p.why};
            if (!p.shown) return {false, "not shown after " + after + ": " + p.why};
            return {false, "shown, but takes no presses after " + after + " (its button is not interactable)"};
        }
        // Reported as a success, so that Run ends with Quit and not with Failed.
        if (!Frame()) return {true, "the game quit while waiting, after " + after};
    }
}

// Only reports: a missing, hidden or covered widget is an answer, not a failure, so the script
// goes on. It runs no frames.
ScriptRunner::Result ScriptRunner::Inspect(const ScriptStep& step) {
    CanvasLayout layout;
    layout.Build(engine_.scene(), assets);
    WidgetProbe p = ProbeWidget(engine_.scene(), layout, step.target);
    if (!p.object) return {true, "not there: " + p.why};
    std::string said = p.shown ? "shown at " + Place(p.centre) + " (" + Fixed(p.bounds.width, 0) + " x " +
                                     Fixed(p.bounds.height, 0) + ")"
                               : "there, not shown: " + p.why;
    said += p.text.empty() ? ", no text" : ", text \"" + p.text + "\"";
    if (p.button) said += p.interactable ? ", takes presses" : ", takes no presses";
    if (p.shown) {
        // The same test as in Locate, but made at the centre the probe gives, and a cover is only
        // mentioned.
        SceneObject* under = ObjectUnder(layout, p.centre);
        if (under && under != p.object && !under->IsDescendantOf(p.object) && !p.object->IsDescendantOf(under))
            said += ", covered by " + ObjectPath(*under);
    }
    return {true, said};
}

ScriptRunner::Result ScriptRunner::Sound() {
    if (!audio) return {true, "no sound record in this run"};
    const std::vector<AudioRequest>& all = audio->requests();
    // Music: a player still sounding whose last start was of a looping clip.
    std::string music;
    std::unordered_set<int> decided;
    // Goes from the newest request back, so the first Play met for a player is its last start.
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        if (it->kind != AudioRequest::Kind::Play) continue;
        // An older start of a player already decided. If a looping clip was followed by a plain
        // one on the same player, the plain one decides and the player is not music.
        if (!decided.insert(it->player).second) continue;
        if (it->loop && audio->IsPlaying(it->player)) {
            float v = audio->VolumeOf(it->player);
            music += (music.empty() ? "" : ", ") + std::string(it->clip) + (v < 1 ? " at volume " + Fixed(v) : "");
        }
    }
    // Pointers into the audio's own list, which hold because no frame runs before the line is
    // built.
    std::vector<const AudioRequest*> sounds;
    std::size_t fresh = 0;
    // The record keeps only the latest requests: count by the place in every request made.
    const std::size_t made = static_cast<std::size_t>(audio->requestCount());
    // The place of the oldest kept request among all made. With 300 made and 256 kept it is 44; if
    // 290 were made by the last look, those from index 246 on are new.
    const std::size_t first = made - all.size();
    // A total below the one remembered means the count has started again, so every sound still
    // kept is taken as new.
    if (soundsSeen_ > made) soundsSeen_ = 0;
    for (std::size_t i = 0; i < all.size(); ++i) {
        const AudioRequest& r = all[i];
        if (r.kind == AudioRequest::Kind::OneShot || (r.kind == AudioRequest::Kind::Play && !r.loop)) {
            sounds.push_back(&r);
            if (first + i >= soundsSeen_) ++fresh;
        }
    }
    // Set to the count of all requests, music and other kinds included, because the places
    // compared above count them too.
    soundsSeen_ = made;
    std::string said = "music " + (music.empty() ? std::string("none") : music);
    if (sounds.empty()) return {true, said + "; no sounds asked for yet"};
    said += "; last sounds asked for:";
    // Lists the last eight at most: of 11 sounds it starts at index 3. The number of new ones
    // covers all the kept sounds, so it can be larger than the list.
    std::size_t from = sounds.size() > 8 ? sounds.size() - 8 : 0;
    for (std::size_t i = from; i < sounds.size(); ++i) said += (i == from ? " " : ", ") + std::string(sounds[i]->clip);
    return {true, said + " (" + std::to_string(fresh) + " new since the last look)"};
}
