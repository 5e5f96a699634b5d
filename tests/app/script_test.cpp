// Scripts of steps: the parser names the bad line; the runner, on a small canvas, presses what a
// finger at that place would press, refuses what a player could not do, and keeps game and real
// time apart; the real game plays a script through the binary.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "app/script.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/render/pointer_router.h"
#include "platform/scene_object.h"
#include "platform/sdl/offscreen.h"
#include "platform/settings_store.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "support/temp_dir.h"

namespace {

// Tests scripts at three levels: ParseScript alone, ScriptRunner on a small canvas built in
// memory, and the built binary playing whole battles. On the canvas, Run parses a text, plays it
// and gathers the report in lines, where Line finds a step by its script line number. For the
// binary, Play writes the script to a file, runs it and splits the output, which Find searches.
// State carries over on purpose within a test: the canvas keeps its clicks and time scale from one
// Run to the next, and Play calls on one TempDir share one save folder.
TEST(ScriptParse, ReadsEveryStepWithItsLine) {
    std::vector<ScriptStep> steps;
    std::string error;
    ASSERT_TRUE(ParseScript("# start\n"
                            "tap Canvas/Loading\n"
                            "  press 100 200   # the left arrow\n"
                            "release\n"
                            "drag 10 20 Canvas/A \"Canvas/With Space\"\n"
                            "key back\nkey-down D\nkey-up 13\n"
                            "wait 2.5\nwait-real 1\nwait-shown Canvas/A\nwait-shown Canvas/B 3\n"
                            "inspect Canvas/A\nsound\nshot out.png\n",
                            steps, error))
        << error;
    ASSERT_EQ(steps.size(), 14u);
    using K = ScriptStep::Kind;
    EXPECT_EQ(steps[0].kind, K::Tap);
    EXPECT_EQ(steps[0].line, 2);
    EXPECT_EQ(steps[0].points[0].path, "Canvas/Loading");
    // The source kept for reports has lost its indentation and its trailing comment.
    EXPECT_EQ(steps[1].source, "press 100 200");
    // A place given as two numbers leaves the path empty and fills in the point instead.
    EXPECT_EQ(steps[1].points[0].path, "");
    EXPECT_FLOAT_EQ(steps[1].points[0].at.y, 200);
    // A release may come without a place; the canvas tests also use one with a place.
    EXPECT_TRUE(steps[2].points.empty());
    // Numbers, a bare path and a quoted path mix freely in a drag. The two numbers make one point,
    // so the four arguments become three points.
    ASSERT_EQ(steps[3].points.size(), 3u);
    EXPECT_EQ(steps[3].points[2].path, "Canvas/With Space");
    // Keys may be given by name, letter or code: back becomes 27, a capital D is lowered to 'd',
    // and 13 is taken as it stands.
    EXPECT_EQ(steps[4].key, 27);
    EXPECT_EQ(steps[5].key, 'd');
    EXPECT_EQ(steps[6].key, 13);
    EXPECT_FLOAT_EQ(steps[7].seconds, 2.5f);
    EXPECT_EQ(steps[8].kind, K::WaitReal);
    EXPECT_FLOAT_EQ(steps[9].seconds, 10);  // wait-shown's own timeout
    EXPECT_FLOAT_EQ(steps[10].seconds, 3);
    EXPECT_EQ(steps[12].kind, K::Sound);
    EXPECT_EQ(steps[13].target, "out.png");
    EXPECT_EQ(steps[13].line, 15);
}

TEST(ScriptParse, AnErrorNamesItsLineAndWhatIsWrong) {
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"tap 10 20\nbogus 1", "line 2: unknown step \"bogus\""},
        {"\n# nothing\n  tap 10", "line 3: a place is a widget path or two numbers (x y); 10 has no y"},
        {"tap 2000 5", "line 1: 2000 5 is off the 1920 x 1080 canvas"},
        {"tap", "line 1: tap needs a place"},
        {"tap Canvas/A Canvas/B", "line 1: tap takes one place"},
        {"drag Canvas/A", "line 1: drag needs two places or more"},
        {"key launch", "line 1: not a key: launch"},
        {"key 600", "line 1: not a key: 600"},
        {"wait soon", "line 1: not a number of seconds: soon"},
        {"wait -1", "line 1: not a number of seconds: -1"},
        {"wait-shown Canvas/A later", "line 1: not a number of seconds: later"},
        {"inspect \"Canvas/A", "line 1: a quote is not closed"},
        {"sound loud", "line 1: sound takes nothing"},
        {"shot", "line 1: shot takes a PNG file"},
    };
    for (const Case& c : cases) {
        std::vector<ScriptStep> steps;
        std::string error;
        EXPECT_FALSE(ParseScript(c.text, steps, error)) << c.text;
        // rfind from position 0 tests for a prefix, so a message may go on after the expected
        // words but must begin with them.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text << " -> " << error;
    }
}

// Quits on the back key, as the main lobby will.
class QuitOnBack : public Cloneable<QuitOnBack> {
public:
    // Answers the release of the key, not the press, so a key step has to send both halves for the
    // game to quit.
    void Update() override {
        if (Engine::Current().input().GetKeyUp(KeyCode::Escape)) Engine::Current().device().Quit();
    }
};

// Shows an object once game time reaches `at`.
class ShowLater : public Cloneable<ShowLater> {
public:
    SceneObject* target = nullptr;
    float at = 0;
    void Update() override {
        // Once the target is active this does nothing more. A null target is ignored, which lets a
        // test fill in the fields after adding the component.
        if (target && !target->activeSelf() && Time::time() >= at) target->SetActive(true);
    }
};

// A canvas with a panel holding "Go" and "Pause", a hidden button, a button under a cover, a
// button that takes no presses, and a text.
class ScriptCanvas : public ::testing::Test {
protected:
    // Declared first because the router and the canvas below are built from it, and members are
    // initialised in the order of their declaration.
    Engine engine{3};
    PointerRouter* router = PointerRouter::Install(engine);
    int clicks = 0;
    SceneObject* canvas = engine.scene().Create("Canvas");
    SceneObject* hidden = nullptr;
    std::vector<std::string> lines;

    // Positions are offsets from the parent's centre and sizes are full widths and heights.
    // Without a button the widget is just an image, yet it can still cover what lies beneath it.
    SceneObject* Widget(SceneObject* parent, const char* name, Vector2 at, Vector2 size, bool button) {
        SceneObject* o = parent->CreateChild(name);
        RectTransform* r = o->AddComponent<RectTransform>();
        r->anchoredPosition = at;
        r->sizeDelta = size;
        o->AddComponent<Image>();
        if (button) o->AddComponent<Button>();
        return o;
    }

    void SetUp() override {
        // The root has the size the parser allows for points, which puts its centre at 960,540. A
        // widget at -200,0 in the centred panel is therefore pressed at 760,540.
        canvas->AddComponent<RectTransform>()->sizeDelta = {1920, 1080};
        SceneObject* panel = Widget(canvas, "Panel", {0, 0}, {800, 600}, false);
        Widget(panel, "Go", {-200, 0}, {200, 100}, true)->GetComponent<Button>()->onClick.push_back([this] { ++clicks; });
        // The text sits on a child, as on a real labelled button; inspecting the button is
        // expected to report it.
        SceneObject* label = panel->FindChild("Go")->CreateChild("Label");
        label->AddComponent<RectTransform>();
        label->AddComponent<Text>()->text = "Go!";
        Button* pause = Widget(panel, "Pause", {200, 0}, {200, 100}, true)->GetComponent<Button>();
        pause->pauseControl = true;  // the way back from a pause answers while time stands still
        // One button does both jobs: each click flips the time scale between 1 and 0, so a second
        // tap on it ends the pause.
        pause->onClick.push_back([] { Time::SetTimeScale(Time::timeScale() == 0 ? 1.f : 0.f); });
        hidden = Widget(canvas, "Hidden", {0, 400}, {200, 100}, true);
        hidden->SetActive(false);
        Widget(canvas, "Under", {-700, 400}, {200, 100}, true);
        // Created after Under, with the same centre and a larger size, so it lies over the whole
        // of that button. It has no button of its own and still blocks the tap.
        Widget(canvas, "Cover", {-700, 400}, {300, 200}, false);
        Widget(canvas, "Off", {700, 400}, {200, 100}, true)->GetComponent<Button>()->interactable = false;
        engine.scene().Create("Quitter")->AddComponent<QuitOnBack>();
    }

    // Each call makes a new runner on the same engine. Line numbers start again at 1, but clicks,
    // active widgets and the time scale carry on, and reports are added to lines, so a test that
    // runs twice clears it in between. A parse error marks the test as failed without leaving this
    // function, because gtest's ASSERT macros cannot be used where a value is returned.
    ScriptRunner::Outcome Run(const std::string& text) {
        std::vector<ScriptStep> steps;
        std::string error;
        EXPECT_TRUE(ParseScript(text, steps, error)) << error;
        ScriptRunner runner(engine, router, 16667, [this](const std::string& l) { lines.push_back(l); });
        return runner.Run(steps);
    }
    std::string Line(int line) const {
        for (const std::string& l : lines)
            if (l.rfind("line " + std::to_string(line) + " ", 0) == 0) return l;
        return "";
    }
};

TEST_F(ScriptCanvas, ATapAtAWidgetPathClicksThatButtonOnce) {
    EXPECT_EQ(Run("tap Canvas/Panel/Go\ninspect Canvas/Panel/Go"), ScriptRunner::Outcome::Done);
    EXPECT_EQ(clicks, 1);
    EXPECT_NE(Line(1).find("tap Canvas/Panel/Go: at 760,540: pressed Canvas/Panel/Go, clicked Canvas/Panel/Go"), std::string::npos)
        << Line(1);
    EXPECT_NE(Line(2).find("shown at 760,540 (200 x 100), text \"Go!\", takes presses"), std::string::npos) << Line(2);
    // The closing report is a line of its own after those of the steps and gives their number.
    EXPECT_EQ(lines.back(), "end: all 2 steps done");
}

TEST_F(ScriptCanvas, PointsAndDragsReachWhatLiesThere) {
    // 760,540 is Go; a press there dragged away and released elsewhere clicks nothing.
    EXPECT_EQ(Run("tap 760 540\ntap 100 100\ndrag Canvas/Panel/Go 1500 900\npress 760 540\nrelease Canvas/Panel/Go"),
              ScriptRunner::Outcome::Done);
    // The first tap is one click and the press and release on the last two lines are the other.
    // The tap at 100,100 meets no button, and the drag lets go away from Go.
    EXPECT_EQ(clicks, 2);
    EXPECT_NE(Line(1).find("clicked Canvas/Panel/Go"), std::string::npos) << Line(1);
    EXPECT_NE(Line(2).find("no button took it"), std::string::npos) << Line(2);
    EXPECT_NE(Line(3).find("pressed Canvas/Panel/Go"), std::string::npos) << Line(3);
    // An empty line would pass this check too; the one before it proves that the report of the
    // drag is there.
    EXPECT_EQ(Line(3).find("clicked"), std::string::npos) << Line(3);
    EXPECT_NE(Line(5).find("clicked Canvas/Panel/Go"), std::string::npos) << Line(5);
}

// Each row is one impossible step with the reason expected for it. The covered button sits at
// -700,400 from the centre, so the message must name 960 - 700 = 260 and 540 + 400 = 940.
TEST_F(ScriptCanvas, AStepThatCannotBeDoneSaysWhyAndStopsTheScript) {
    struct Case {
        const char* step;
        const char* why;
    } cases[] = {
        {"tap Canvas/Panel/Nope", "no widget Canvas/Panel/Nope: no \"Nope\" under Canvas/Panel (children: Go, Pause)"},
        {"tap Nowhere/Go", "no widget Nowhere/Go: no scene root named \"Nowhere\""},
        {"press Canvas/Hidden", "Canvas/Hidden is not shown: it is inactive"},
        {"tap Canvas/Under", "Canvas/Under is covered by Canvas/Cover at 260,940"},
        {"tap Canvas/Off", "Canvas/Off takes no presses now (its button is not interactable)"},
        {"wait-shown Canvas/Hidden 0.5", "not shown after 0.50 s: it is inactive"},
        {"shot x.png", "no renderer for shots in this run"},
    };
    for (const Case& c : cases) {
        lines.clear();
        // A tap on Go follows every failing step. It would raise clicks if the runner went on,
        // which the check after the loop would show.
        EXPECT_EQ(Run(std::string(c.step) + "\ntap Canvas/Panel/Go"), ScriptRunner::Outcome::Failed) << c.step;
        // One line for the failed step and one for the stop. The size is asserted because both
        // entries are read next.
        ASSERT_EQ(lines.size(), 2u) << c.step;
        EXPECT_NE(lines[0].find(std::string(c.step) + ": " + c.why), std::string::npos) << lines[0];
        EXPECT_EQ(lines[1], "stopped: line 1 could not be done");
    }
    EXPECT_EQ(clicks, 0);  // nothing after a failed step runs
}

TEST_F(ScriptCanvas, WhilePausedRealTimeRunsAndGameTimeStandsStill) {
    // The first wait runs at normal speed, then the tap sets the time scale to 0. The real wait
    // passes with no game time added, and the last wait can never be filled, so the runner gives
    // up after 10 real seconds instead of hanging.
    EXPECT_EQ(Run("wait 1\ntap Canvas/Panel/Pause\nwait-real 2\nwait 1"), ScriptRunner::Outcome::Failed);
    EXPECT_NE(Line(1).find("waited 1.00 s of game time (1.00 s real)"), std::string::npos) << Line(1);
    EXPECT_NE(Line(2).find("time scale 1.0 -> 0.0"), std::string::npos) << Line(2);
    EXPECT_NE(Line(3).find("waited 2.00 s real, game time +0.00 s (standing still)"), std::string::npos) << Line(3);
    EXPECT_NE(Line(4).find("wait 1: game time stood still for 10 s of real time"), std::string::npos) << Line(4);
    // The failed script leaves the game paused, and the next run depends on that: its tap on the
    // same button sets the scale back to 1, so its wait for game time can finish.
    EXPECT_EQ(Time::timeScale(), 0);

    lines.clear();
    EXPECT_EQ(Run("tap Canvas/Panel/Pause\nwait 0.5"), ScriptRunner::Outcome::Done);
    EXPECT_NE(Line(2).find("waited 0.5"), std::string::npos) << Line(2);
}

TEST_F(ScriptCanvas, WaitShownEndsWhenTheWidgetAppears) {
    ShowLater* later = engine.scene().Create("Later")->AddComponent<ShowLater>();
    later->target = hidden;
    // Late enough for the first inspect to find the widget still hidden, and well inside the 2
    // second limit of the wait.
    later->at = 0.5f;
    EXPECT_EQ(Run("inspect Canvas/Hidden\nwait-shown Canvas/Hidden 2\ntap Canvas/Hidden\ninspect Canvas/Nope\n"
                  "inspect Canvas/Under"),
              ScriptRunner::Outcome::Done);
    // A covered widget fails a tap, but inspect just describes the cover and lets the script go
    // on.
    EXPECT_NE(Line(5).find("takes presses, covered by Canvas/Cover"), std::string::npos) << Line(5);
    EXPECT_NE(Line(1).find("there, not shown: it is inactive"), std::string::npos) << Line(1);
    EXPECT_NE(Line(2).find("shown after 0.5"), std::string::npos) << Line(2);
    EXPECT_NE(Line(3).find("clicked Canvas/Hidden"), std::string::npos) << Line(3);
    EXPECT_NE(Line(4).find("not there: no \"Nope\" under Canvas"), std::string::npos) << Line(4);  // inspect never fails
}

TEST_F(ScriptCanvas, TheGameQuittingEndsTheScript) {
    EXPECT_EQ(Run("key back\ntap Canvas/Panel/Go"), ScriptRunner::Outcome::Quit);
    // One line for the key step and one for the end. The tap on Go leaves no report, since the
    // quit ended the script before it.
    EXPECT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("key back: back (27) down and up; the game quit"), std::string::npos) << lines[0];
    EXPECT_EQ(lines.back(), "end: the game quit at line 1");
    EXPECT_EQ(clicks, 0);
}

TEST_F(ScriptCanvas, SoundTellsTheMusicPlayingAndTheLastSoundsAskedFor) {
    // Installed before any player starts, so both effect requests below are there to be counted.
    HeadlessAudio* audio = HeadlessAudio::Install(engine);
    auto player = [this](const char* name, const char* clip, bool loop) {
        AudioPlayer* p = engine.scene().Create(name)->AddComponent<AudioPlayer>();
        p->clip = clip;
        p->loop = loop;
        return p;
    };
    AudioPlayer* lobby = player("Lobby", "BGM_Lobby", true);
    // Not played yet, so the first report must name the lobby music alone even though this player
    // exists.
    AudioPlayer* battle = player("Battle", "BGM_Battle_0", true);
    AudioPlayer* fx = player("Fx", "SFX_btn_press", false);
    lobby->Play();
    fx->Play();
    fx->PlayOneShot("SFX_box_open");
    std::vector<ScriptStep> steps;
    std::string error;
    ASSERT_TRUE(ParseScript("sound", steps, error));
    // Built here and not through Run because it needs the audio set, and because the same runner
    // must look twice: the second report counts the sounds asked for since the first.
    ScriptRunner runner(engine, router, 16667, [this](const std::string& l) { lines.push_back(l); });
    runner.audio = audio;
    runner.Run(steps);
    EXPECT_NE(lines[0].find("sound: music BGM_Lobby; last sounds asked for: SFX_btn_press, SFX_box_open (2 new since the last look)"),
              std::string::npos) << lines[0];
    // The lobby music stops, the battle's starts quietly; nothing new is asked of the effects.
    lobby->Stop();
    // A volume below full is written into the report, as "at volume 0.50" here; the lobby music at
    // its default volume is reported without one.
    battle->SetVolume(0.5f);
    battle->Play();
    lines.clear();
    // The last sounds are still listed, but none was asked for since the first look, so the count
    // of new ones drops from 2 to 0.
    runner.Run(steps);
    EXPECT_NE(lines[0].find("sound: music BGM_Battle_0 at volume 0.50; last sounds asked for: SFX_btn_press, SFX_box_open (0 new"),
              std::string::npos) << lines[0];
}

// The real game through the binary: exit code and printed lines.
struct Played {
    int code = -1;
    std::vector<std::string> lines;
    std::string Find(const std::string& fragment) const {
        for (const std::string& l : lines)
            if (l.find(fragment) != std::string::npos) return l;
        return "";
    }
};

// Runs the binary on a script with its save kept under dir. A second call with the same dir
// overwrites the script but goes on with the same save, which is how a first run can prepare the
// profile for the next one.
Played Play(const TempDir& dir, const std::string& script, const std::string& args) {
    std::string file = (dir.path() / "script.txt").string();
    std::ofstream(file) << script;
    // The dummy SDL audio driver lets the run do without a sound device. Here stdout and stderr
    // are both read, because step reports and error messages are checked in the same list.
    std::string command = "SDL_AUDIODRIVER=dummy " + std::string(COOPRAID_BIN) + " --headless --script " + file +
                          " --data-dir " + (dir.path() / "save").string() + " " + args + " 2>&1";
    Played out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[4096];
    std::string text;
    while (fgets(buffer, sizeof buffer, pipe)) text += buffer;
    int status = pclose(pipe);
    out.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // Splits at newlines and keeps a last line that has none. A final newline adds no empty entry,
    // so lines.back() is the closing report.
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        out.lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

// A profile made by a first run whose player has been through the eight tutorials, so no
// tutorial window covers the battle screen.
void SeedTutorialsDone(const TempDir& dir) {
    // The run has to come first, as it creates the save that is edited next. An ASSERT leaves just
    // this helper, so the calling test would go on after a failure here.
    ASSERT_EQ(Play(dir, "wait-shown Canvas/Loading\n", "").code, 0);
    // Opened once the binary has ended and let go on return, so the next run reads the flags and
    // does not share the store with this process.
    auto store = SettingsStore::Open(dir.path() / "save");
    for (const char* key : {"Tutorial_FirstTutorial", "Tutorial_ControlGuide", "Tutorial_BattleClear", "Tutorial_PartySetting",
                            "Tutorial_Feeding", "Tutorial_SpecialBattle", "Tutorial_Museum", "Tutorial_Skill"})
        store->SetString(key, "T");
}

TEST(ScriptGame, TapsIntoABattlePausesItResumesWithTheBackKeyAndShootsIt) {
    TempDir dir;
    SeedTutorialsDone(dir);
    std::string png = (dir.path() / "paused.png").string();
    Played p = Play(dir,
                    "wait-shown Canvas/Loading\ntap Canvas/Loading\nwait 3\n"
                    "tap Canvas/BattleUI/Pause\nwait-real 1\nshot " + png + "\nkey back\nwait 1\nsound\n",
                    "--start-battle normal --seed 2");
    ASSERT_EQ(p.code, 0) << ::testing::PrintToString(p.lines);
    EXPECT_NE(p.Find("line 2 ").find("clicked Canvas/Loading"), std::string::npos);
    EXPECT_NE(p.Find("line 4 ").find("clicked Canvas/BattleUI/Pause; time scale 1.0 -> 0.0"), std::string::npos)
        << p.Find("line 4 ");
    EXPECT_NE(p.Find("line 5 ").find("game time +0.00 s"), std::string::npos) << p.Find("line 5 ");
    EXPECT_NE(p.Find("line 7 ").find("time scale 0.0 -> 1.0"), std::string::npos) << p.Find("line 7 ");
    // The name is checked up to its last underscore, so any of the battle tracks will do.
    EXPECT_NE(p.Find("line 9 ").find("music BGM_Battle_"), std::string::npos) << p.Find("line 9 ");
    EXPECT_EQ(p.lines.back(), "end: all 9 steps done");
    RgbaImage img;
    // Reading the file back shows that the shot was written and is a valid PNG, even though the
    // run had no window.
    ASSERT_TRUE(ReadPng(png, img));
    EXPECT_EQ(img.width, 1920);
}

// The loop the window test clicks through, headless, through the same buttons: from the lobby
// to stage select with a drink packed, into a battle far ahead of the party that is lost, from
// the result back to the lobby, and out of the game with the back key twice.
TEST(ScriptGame, TheWindowLoopHeadlessThroughTheSameButtons) {
    TempDir dir;
    SeedTutorialsDone(dir);  // a first run makes the profile
    {
        auto store = SettingsStore::Open(dir.path() / "save");
        // The default of -1 tells a missing key from a stored 0, so this proves that the first run
        // wrote the profile. The block around it lets go of the store before the game starts.
        ASSERT_EQ(store->GetInt("Stage_Normal", -1), 0);
        store->SetInt("Stage_Normal", 79);
        store->SetInt("Drink_0_HaveNum", 2);
    }
    // The checks below go by line number: 6 packs the drink, 7 looks at its mark, 11 pauses, 13
    // resumes, 18 leaves the result panel and the two back keys are 21 and 22.
    Played p = Play(dir,
                    "wait-shown Canvas/Loading\ntap Canvas/Loading\nwait 1\n"
                    "tap Canvas/MenuGroup/MainLobby/StageSelect\nwait 0.5\n"
                    "tap Canvas/MenuGroup/StageSelect/Drinks/0\ninspect Canvas/MenuGroup/StageSelect/Drinks/0/Mark\n"
                    "tap Canvas/MenuGroup/StageSelect/Normal/Start\nwait-shown Canvas/BattleUI/Pause 5\nwait 1.5\n"
                    "tap Canvas/BattleUI/Pause\nwait-real 1\ntap Canvas/Pause/Resume\n"
                    "press Canvas/BattleUI/MoveRight\nwait-shown Canvas/ResultPanel/LeftButton 120\nrelease\n"
                    "inspect Canvas/ResultPanel/Title\ntap Canvas/ResultPanel/LeftButton\n"
                    "wait-shown Canvas/MenuGroup/MainLobby/StageSelect 5\nwait 1\nkey back\nkey back\n",
                    "--lang en --seed 1");
    ASSERT_EQ(p.code, 0) << ::testing::PrintToString(p.lines);
    EXPECT_NE(p.Find("line 7 ").find("shown"), std::string::npos) << p.Find("line 7 ");  // the drink's mark
    EXPECT_NE(p.Find("line 11 ").find("time scale 1.0 -> 0.0"), std::string::npos) << p.Find("line 11 ");
    EXPECT_NE(p.Find("line 13 ").find("time scale 0.0 -> 1.0"), std::string::npos) << p.Find("line 13 ");
    EXPECT_NE(p.Find("line 18 ").find("clicked Canvas/ResultPanel/LeftButton"), std::string::npos) << p.Find("line 18 ");
    EXPECT_NE(p.lines.back().find("the game quit"), std::string::npos) << p.lines.back();
    auto store = SettingsStore::Open(dir.path() / "save");
    EXPECT_EQ(store->GetInt("failCount"), 1);  // one lost battle, counted once
    // The stage is as it was set before the run: losing the battle neither advances it nor sets it
    // back.
    EXPECT_EQ(store->GetInt("Stage_Normal"), 79);
    EXPECT_EQ(store->GetInt("Drink_0_HaveNum"), 1);  // the packed drink went with the battle
}

// A new player plays ten battles in a row from the lobby with nothing but taps and a held arrow:
// the first is left to the party and won, the other nine are lost running ahead; every one
// starts from the raid button and ends back in the lobby, and the back key twice quits.
TEST(ScriptGame, ANewPlayerPlaysTenBattlesInARowFromTheLobby) {
    TempDir dir;
    SeedTutorialsDone(dir);  // the tutorials' own walk is the first hour's test
    // The script is put together in a loop, and the idle battle has fewer steps than the others.
    // The reports are therefore picked out by widget path below, not by line number.
    std::string script = "wait-shown Canvas/Loading\ntap Canvas/Loading\n";
    for (int battle = 0; battle < 10; ++battle) {
        const bool idle = battle == 0;
        script += "wait-shown Canvas/MenuGroup/MainLobby/StageSelect 10\nwait 1\n"
                  "tap Canvas/MenuGroup/MainLobby/StageSelect\nwait 0.5\n"
                  "inspect Canvas/MenuGroup/StageSelect/Normal/Title\n"
                  "tap Canvas/MenuGroup/StageSelect/Normal/Start\nwait-shown Canvas/BattleUI/Pause 5\nwait 1.5\n";
        // The idle battle gets up to 600 seconds to be won without input, the others 300. There
        // the arrow is held until the result appears and released before the panel's button is
        // tapped.
        script += idle ? "wait-shown Canvas/ResultPanel/LeftButton 600\n"
                       : "press Canvas/BattleUI/MoveRight\nwait-shown Canvas/ResultPanel/LeftButton 300\nrelease\n";
        script += "inspect Canvas/ResultPanel/Title\ntap Canvas/ResultPanel/LeftButton\n";
    }
    script += "wait-shown Canvas/MenuGroup/MainLobby/StageSelect 10\nwait 1\nkey back\nkey back\n";
    Played p = Play(dir, script, "--lang en --seed 3");
    ASSERT_EQ(p.code, 0) << ::testing::PrintToString(p.lines);
    std::vector<std::string> titles, stages;
    // Reports come in script order, so entry i of both lists belongs to battle i.
    for (const std::string& l : p.lines) {
        if (l.find("inspect Canvas/ResultPanel/Title:") != std::string::npos) titles.push_back(l);
        if (l.find("inspect Canvas/MenuGroup/StageSelect/Normal/Title:") != std::string::npos) stages.push_back(l);
    }
    // Asserted, not just expected, because the fixed indexes below would run past a shorter list.
    ASSERT_EQ(titles.size(), 10u);
    ASSERT_EQ(stages.size(), 10u);
    EXPECT_NE(titles[0].find("Restaurant Destroyed!"), std::string::npos) << titles[0];
    for (std::size_t i = 1; i < titles.size(); ++i)
        EXPECT_NE(titles[i].find("You Got Fried!"), std::string::npos) << titles[i];
    // The quote ties the match to the start of the text, and the space after the number keeps Lv.
    // 1 from matching Lv. 10.
    EXPECT_NE(stages[0].find("\"Lv. 1 "), std::string::npos) << stages[0];
    EXPECT_NE(stages[9].find("\"Lv. 2 "), std::string::npos) << stages[9];  // the cleared stage counts once
    EXPECT_NE(p.lines.back().find("the game quit"), std::string::npos) << p.lines.back();
    auto store = SettingsStore::Open(dir.path() / "save");
    // The saved number starts at 0 and the title shows one more: a single win makes it 1, which
    // the stage screen shows as Lv. 2.
    EXPECT_EQ(store->GetInt("Stage_Normal"), 1);
    EXPECT_EQ(store->GetInt("failCount"), 5);  // nine defeats, counted up to the cap
    EXPECT_GT(store->GetInt("Wealth_Gold"), 1000);  // every battle paid out
}

TEST(ScriptGame, ExitCodesTellADoneScriptFromAFailedStepAndABadFile) {
    TempDir dir;
    Played missing = Play(dir, "wait 0.1\ntap Canvas/BattleUI/Pause\n", "");
    EXPECT_EQ(missing.code, 1);
    // The reason names the inactive parent, BattleUI, and not the Pause button that was asked for.
    EXPECT_NE(missing.Find("line 2 ").find("Canvas/BattleUI/Pause is not shown: Canvas/BattleUI is inactive"),
              std::string::npos)
        << ::testing::PrintToString(missing.lines);
    EXPECT_EQ(missing.lines.back(), "stopped: line 2 could not be done");

    Played bad = Play(dir, "wait 1\n\ntapp Canvas/Loading\n", "");
    EXPECT_EQ(bad.code, 2);
    EXPECT_NE(bad.Find("script.txt: line 3: unknown step \"tapp\""), "");
}

}  // namespace
