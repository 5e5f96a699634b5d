#include "app/app.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/balance.h"
#include "app/bot.h"
#include "app/first_hour.h"
#include "app/options.h"
#include "app/replay.h"
#include "app/room_shots.h"
#include "app/script.h"
#include "app/sim.h"
#include "app/transfer.h"
#include "platform/engine.h"
#include "platform/audio.h"
#include "platform/log.h"
#include "platform/scene_object.h"
#include "battle/Battle_Manager.h"
#include "core/Game_Manager.h"
#include "platform/ui.h"
#include "lobby/Lobby_Manager.h"
#include "lobby/Settings_Script.h"
#include "data/Player_Data.h"
#include "services/TutorialSystem_Manager.h"
#include "battle/Result_Script.h"
#include "platform/render/pointer_router.h"
#include "platform/text_format.h"
#include "platform/render/render_assets.h"
#include "platform/render/stress_scene.h"
#include "platform/sdl/offscreen.h"
#include "platform/sdl/sdl_app.h"
#include "platform/settings_store.h"
#include "scene/GameScene.h"

namespace {

// The device's language as the C library reports it (LC_ALL, then LC_MESSAGES, then LANG).
std::string EnvironmentLanguage() {
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* v = std::getenv(var); v && *v) return v;
    return "en_US";
}

// The same game in every mode: the window, the headless runner and the screenshots.
bool BuildGame(Engine& engine, const Options& opt, SettingsStore* store, GameScene& scene) {
    std::string error;
    if (!scene.Build(engine, {opt.contentDir, opt.lang, store}, error)) {
        if (!error.empty()) std::fprintf(stderr, "coopraid: %s\n", error.c_str());
        return false;
    }
    return true;
}

int RunHeadless(const Options& opt) {
    std::unique_ptr<SettingsStore> store = OpenSave(ResolveDataDir(opt.dataDir));
    if (!store) return kSaveUnusable;
    Engine engine(opt.seed);
    engine.device().systemLanguage = EnvironmentLanguage();
    HeadlessAudio::Install(engine);
    GameScene scene;
    if (!BuildGame(engine, opt, store.get(), scene)) return 3;
    for (int i = 0; i < opt.frames && !engine.device().quitRequested; ++i) engine.RunFrame(opt.frameUs);
    store->Flush();
    return 0;
}

// Art is read from the content folder given, like the data.
std::string SpritesDir(const Options& opt) { return opt.contentDir.empty() ? std::string() : opt.contentDir + "/sprites"; }

BattleType BattleTypeOf(const std::string& name) {
    return name == "special" ? BattleType::Special : name == "normal" ? BattleType::Normal : BattleType::None;
}

// Starts a battle as soon as the game reaches the lobby; `steer` lets the bot walk the hero.
BotPilot_Script* AddPilot(Engine& engine, BattleType type, int stage, bool steer) {
    BotPilot_Script* pilot = engine.scene().Create("BotPilot")->AddComponent<BotPilot_Script>();
    pilot->startType = type;
    pilot->startStage = stage;
    pilot->steer = steer;
    return pilot;
}

// The game as a player meets it in the window; a script plays the same game. With --record every
// battle played is written to the file as it ends.
bool BuildPlay(Engine& engine, const Options& opt, SettingsStore* store, GameScene& scene,
               std::unique_ptr<PlayRecorder>& recorder) {
    if (!BuildGame(engine, opt, store, scene)) return false;
    if (!opt.record.empty() && store) {
        recorder = std::make_unique<PlayRecorder>(engine, *store, opt.seed, opt.frameUs, opt.record);
        recorder->Attach();
    }
    if (!opt.startBattle.empty()) {
        // The player taps past the loading screen, then fights stage after stage.
        BotPilot_Script* p = AddPilot(engine, BattleTypeOf(opt.startBattle), -1, false);
        p->waitForTap = true;
        p->repeat = true;
    }
    return true;
}

int RunPlay(const Options& opt) {
    std::unique_ptr<SettingsStore> store = OpenSave(ResolveDataDir(opt.dataDir));
    if (!store) return kSaveUnusable;
    Engine engine(opt.seed);
    engine.device().systemLanguage = EnvironmentLanguage();
    GameScene scene;
    std::unique_ptr<PlayRecorder> recorder;
    WindowSetup setup;
    setup.allowFullScreen = !opt.windowed;
    setup.spritesDir = SpritesDir(opt);
    int code = RunWindowed(engine, setup,
                           [&](Engine& e, RenderAssets&) { return BuildPlay(e, opt, store.get(), scene, recorder); });
    recorder.reset();
    store->Flush();
    return code;
}

// A picture shows the game as a player past the tutorials sees it (`first-hour --shots` pictures
// the tutorials): the flags are set in memory only, so the save is left as it was.
void PastTheTutorials() {
    if (Player_Data* p = Player_Data::Instance)
        for (bool* flag : {&p->isTutorial_FirstTutorial, &p->isTutorial_ControlGuide, &p->isTutorial_BattleClear,
                           &p->isTutorial_PartySetting, &p->isTutorial_Feeding, &p->isTutorial_SpecialBattle,
                           &p->isTutorial_Museum, &p->isTutorial_Skill})
            *flag = true;
    if (TutorialSystem_Manager::Instance) TutorialSystem_Manager::Instance->Deactive_Func();
}

// Brings the game to a lobby screen (or the pause panel, or the middle of the opening) as a
// player would reach it: past the loading screen, through the room buttons.
bool StageShotScreen(Engine& e, GameScene& scene, const std::string& screen) {
    for (int f = 0; f < 2000 && !(Game_Manager::Instance && Game_Manager::Instance->gameState == GameState::Lobby); ++f)
        e.RunFrame(16667);
    if (!Lobby_Manager::Instance || !scene.loadingBtn) return false;
    scene.loadingBtn->Click();
    auto run = [&e](float seconds) {
        for (int f = 0; f < static_cast<int>(seconds * 60); ++f) e.RunFrame(16667);
    };
    PastTheTutorials();
    run(1);
    Lobby_Manager& lobby = *Lobby_Manager::Instance;
    if (IsRoomShot(screen)) return StageRoomShot(e, screen);
    if (screen == "stage-select") lobby.Enter_Func("StageSelect");
    if (screen == "trophy-room") lobby.Enter_Func("TrophyRoom");
    if (screen == "quest-room") lobby.Enter_Func("QuestRoom");
    if (screen == "statistics") lobby.Enter_Func("Statistics");
    if (screen == "settings" && Settings_Script::Instance) Settings_Script::Instance->Open_Func();
    const bool paused = screen == "pause" || screen == "pause-settings";
    if (paused || screen == "opening") lobby.BattleEnter_Func(BattleType::Normal);
    if (screen == "opening") return true;  // the shot's own frames run it half-way
    if (paused) {
        for (int f = 0; f < 2000 && Battle_Manager::Instance->battleState() != BattleState::Play; ++f) e.RunFrame(16667);
        run(2);
        Battle_Manager::Instance->Pause_Func();
        if (screen == "pause-settings" && Settings_Script::Instance) Settings_Script::Instance->Open_Func();
    }
    return true;
}

// Exit codes: 0 every step done or the game quit, 1 a step could not be done, 2 a bad script,
// 3 and 4 as the window (the game or its pictures would not start).
int RunScriptMode(const Options& opt) {
    std::ifstream in(opt.script, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "coopraid: cannot read the script %s\n", opt.script.c_str());
        return 2;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<ScriptStep> steps;
    std::string error;
    if (!ParseScript(text, steps, error)) {
        std::fprintf(stderr, "coopraid: %s: %s\n", opt.script.c_str(), error.c_str());
        return 2;
    }
    std::unique_ptr<SettingsStore> store = OpenSave(ResolveDataDir(opt.dataDir));
    if (!store) return kSaveUnusable;
    Engine engine(opt.seed);
    engine.device().systemLanguage = EnvironmentLanguage();
    HeadlessAudio* audio = HeadlessAudio::Install(engine);
    // The pictures give the canvas its true sizes (native-size images) and the shots their look;
    // the frame is drawn only when a step asks for a shot.
    OffscreenRenderer* renderer = OffscreenRenderer::Install(engine, {}, error);
    if (!renderer) {
        std::fprintf(stderr, "coopraid: %s\n", error.c_str());
        return 4;
    }
    engine.RemoveSystem(renderer);
    PointerRouter* router = PointerRouter::Install(engine, renderer->assets());
    GameScene scene;
    std::unique_ptr<PlayRecorder> recorder;
    if (!BuildPlay(engine, opt, store.get(), scene, recorder)) return 3;
    ScriptRunner runner(engine, router, opt.frameUs, [](const std::string& line) {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    });
    runner.audio = audio;
    runner.assets = renderer->assets();
    runner.shot = [&](const std::string& file, std::string& why) {
        renderer->Build(engine.scene());
        renderer->Draw();
        if (renderer->WritePng(file)) return true;
        why = "the PNG could not be written";
        return false;
    };
    ScriptRunner::Outcome outcome = runner.Run(steps);
    store->Flush();
    return outcome == ScriptRunner::Outcome::Failed ? 1 : 0;
}

int RunShotMode(const Options& opt) {
    // A picture never plays on a player's save (a battle shot would record its outcome there): it
    // starts on a save of its own unless --data-dir names one.
    const bool ownSave = opt.dataDir.empty();
    std::filesystem::path dataDir = ownSave ? std::filesystem::path(RoomShotDataDir()) : ResolveDataDir(opt.dataDir);
    std::unique_ptr<SettingsStore> store = OpenSave(dataDir);
    if (!store) return kSaveUnusable;
    Engine engine(opt.seed);
    engine.device().systemLanguage = EnvironmentLanguage();
    GameScene scene;
    ShotSetup setup;
    setup.out = opt.shot.out;
    setup.spritesDir = SpritesDir(opt);
    setup.frames = opt.frames;
    if (opt.shot.screen == "opening" && !opt.framesGiven) setup.frames = 36;  // 0.6 s into the opening
    setup.frameUs = opt.frameUs;
    setup.width = opt.shot.width;
    setup.height = opt.shot.height;
    setup.vision = opt.shot.vision;
    int code = RunShot(engine, setup, [&](Engine& e, RenderAssets& assets) {
        if (opt.shot.screen == "stress") {
            BuildStressScene(e, assets.SpriteNames(), 300, opt.seed);
            return true;
        }
        if (!BuildGame(e, opt, store.get(), scene)) return false;
        if (opt.shot.screen != "loading") return StageShotScreen(e, scene, opt.shot.screen);
        if (opt.shot.battle.empty()) return true;  // "loading": the start-up as a player sees it
        // A battle in progress: the bot plays it until the moment asked for, with no tutorial over it.
        for (int f = 0; f < 2000 && !(Game_Manager::Instance && Game_Manager::Instance->gameState == GameState::Lobby); ++f)
            e.RunFrame(16667);
        PastTheTutorials();
        AddPilot(e, BattleTypeOf(opt.shot.battle), opt.shot.stage, true);
        // A battle that ends before that moment stops at its result, once the panel has shown
        // every card, and says so.
        for (int f = 0; f < 200000; ++f) {
            Battle_Manager* bm = Battle_Manager::Instance;
            const BattleState state = bm ? bm->battleState() : BattleState::None;
            if (state == BattleState::Result) {
                Result_Script* r = bm->resultClass;
                if (r && r->gameObject()->activeSelf() && !r->isRevealing) {
                    std::printf("shot: the battle ended in %s at %s s, before the %s s asked for: the picture shows its result\n",
                                bm->lastVictory ? "victory" : "defeat", FormatFloat(bm->battleTime, "F2").c_str(),
                                FormatFloat(opt.shot.seconds, "F2").c_str());
                    break;
                }
            } else if (state != BattleState::Start && state != BattleState::None && bm->battleTime >= opt.shot.seconds) {
                break;
            }
            e.RunFrame(20000);
        }
        if (opt.shot.paused && Battle_Manager::Instance) {
            Battle_Manager::Instance->Pause_Func();
            e.RunFrame(20000);
        }
        return true;
    });
    store->Flush();
    store.reset();
    if (ownSave && !dataDir.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(dataDir, ignored);
    }
    return code;
}

}  // namespace

std::unique_ptr<SettingsStore> OpenSave(const std::filesystem::path& dir) {
    std::unique_ptr<SettingsStore> store = SettingsStore::Open(dir);
    if (!store->OpenFailure().empty()) return nullptr;
    return store;
}

int RunApp(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && args[0] == "sim") {
        SimOptions sim;
        std::string simError;
        if (!ParseSimOptions({args.begin() + 1, args.end()}, sim, simError)) {
            std::fprintf(stderr, "coopraid: %s\n", simError.c_str());
            return 2;
        }
        return RunSim(sim);
    }
    if (!args.empty() && args[0] == "replay") {
        ReplayOptions replay;
        std::string replayError;
        if (!ParseReplayOptions(args, replay, replayError)) {
            std::fprintf(stderr, "coopraid: %s\n%s", replayError.c_str(), UsageText());
            return 2;
        }
        return RunReplay(replay);
    }
    if (!args.empty() && (args[0] == "export" || args[0] == "import")) {
        TransferOptions transfer;
        std::string transferError;
        if (!ParseTransferOptions(args, transfer, transferError)) {
            std::fprintf(stderr, "coopraid: %s\n%s", transferError.c_str(), UsageText());
            return 2;
        }
        return transfer.command == "export" ? RunExport(transfer) : RunImport(transfer);
    }
    if (!args.empty() && args[0] == "first-hour") return RunFirstHour({args.begin() + 1, args.end()});
    if (!args.empty() && args[0] == "balance") {
        BalanceOptions balance;
        std::string balanceError;
        if (!ParseBalanceOptions({args.begin() + 1, args.end()}, balance, balanceError)) {
            std::fprintf(stderr, "coopraid: %s\n", balanceError.c_str());
            return 2;
        }
        return RunBalance(balance);
    }
    Options opt;
    std::string error;
    if (!ParseOptions(args, opt, error)) {
        std::fprintf(stderr, "coopraid: %s\n%s", error.c_str(), UsageText());
        return 2;
    }
    if (opt.help) {
        std::fputs(UsageText(), stdout);
        return 0;
    }
    switch (opt.mode) {
        case Options::Mode::Headless: return opt.script.empty() ? RunHeadless(opt) : RunScriptMode(opt);
        case Options::Mode::Shot: return RunShotMode(opt);
        case Options::Mode::Play: break;
    }
    return RunPlay(opt);
}
