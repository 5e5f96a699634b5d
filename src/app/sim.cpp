#include "app/sim.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <unistd.h>

#include "app/app.h"
#include "app/battle_line.h"
#include "app/bot.h"
#include "app/replay.h"
#include "battle/Battle_Manager.h"
#include "battle/Result_Script.h"
#include "characters/Player_Script.h"
#include "core/Game_Manager.h"
#include "data/DataBase_Manager.h"
#include "data/Player_Data.h"
#include "data/ProfileKeys.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/scene_object.h"
#include "platform/settings_store.h"
#include "platform/text_format.h"
#include "platform/ui.h"
#include "scene/GameScene.h"
#include "skills/SkillBtn_Script.h"
#include "skills/SkillSystem_Manager.h"
#include "skills/Skill_Parent.h"

namespace {

constexpr std::int64_t kFrameUs = 20000;  // one fixed step per frame: fast and reproducible

template <class T>
bool Number(const std::string& text, T& out) {
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && p == text.data() + text.size();
}

// A grade the profile left empty takes its first skill the stage has unlocked, as a player who
// reached that stage would own it. In memory only: the save keeps the player's own choice.
void ChooseEmptySkillGrades(Player_Data& p, int stage) {
    const std::vector<Skill_Data>& skills = DataBase_Manager::Instance->skillDataArr();
    for (int g = 0; g < Player_Data::kSkillGrades; ++g) {
        std::int32_t& chosen = p.selectSkillIDArr[static_cast<std::size_t>(g)];
        if (chosen >= 0) continue;
        for (int id : {2 * g, 2 * g + 1}) {
            if (id < static_cast<int>(skills.size()) && skills[static_cast<std::size_t>(id)].unlockLevel <= stage) {
                chosen = id;
                break;
            }
        }
    }
}

}  // namespace

bool ParseSimOptions(const std::vector<std::string>& args, SimOptions& out, std::string& error) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        std::string v;
        auto value = [&]() {
            if (i + 1 >= args.size()) return error = a + " needs a value", false;
            v = args[++i];
            return true;
        };
        if (a == "--type") {
            if (!value()) return false;
            if (v != "normal" && v != "special") return error = "--type: normal or special, not " + v, false;
            out.type = v;
        } else if (a == "--stage") {
            if (!value()) return false;
            if (!Number(v, out.stage) || out.stage < 1) return error = "--stage: a stage number from 1, not " + v, false;
        } else if (a == "--battles") {
            if (!value()) return false;
            if (!Number(v, out.battles) || out.battles < 1) return error = "--battles: a count from 1, not " + v, false;
        } else if (a == "--seed") {
            if (!value()) return false;
            if (!Number(v, out.seed)) return error = "--seed: not a number: " + v, false;
        } else if (a == "--max-seconds") {
            if (!value()) return false;
            if (!Number(v, out.maxSeconds) || !(out.maxSeconds > 0)) return error = "--max-seconds: not a duration: " + v, false;
        } else if (a == "--data-dir") {
            if (!value()) return false;
            if (v.empty()) return error = "--data-dir needs a folder, not an empty text", false;
            out.dataDir = v;
        } else if (a == "--content") {
            if (!value()) return false;
            if (v.empty()) return error = "--content needs a folder, not an empty text", false;
            out.contentDir = v;
        } else if (a == "--record") {
            if (!value()) return false;
            out.recordFile = v;
        } else if (a == "--lang") {
            if (!value()) return false;
            if (v != "ko" && v != "en") return error = "--lang: ko or en, not " + v, false;
            out.lang = v;
        } else if (a == "--skills") {
            out.skills = true;
        } else {
            return error = "sim: unknown option: " + a, false;
        }
    }
    return true;
}

int RunSim(const SimOptions& opt) {
    namespace fs = std::filesystem;
    fs::path dir = opt.dataDir;
    bool temporary = dir.empty();
    if (temporary) dir = fs::temp_directory_path() / ("coopraid-sim-" + std::to_string(::getpid()));
    if (temporary) fs::remove_all(dir);
    {
        // The summary lines are stdout; warnings and errors go to stderr as they happen, the
        // game's ordinary lines are left out.
        LogCapture quiet(LogLevel::Warning, true);
        std::unique_ptr<SettingsStore> store = OpenSave(dir);
        if (!store) return kSaveUnusable;
        Engine engine(opt.seed);
        HeadlessAudio::Install(engine);
        GameScene scene;
        std::string error;
        if (!scene.Build(engine, {opt.contentDir, opt.lang.empty() ? "en" : opt.lang, store.get()}, error)) {
            std::fprintf(stderr, "coopraid: %s\n", error.c_str());
            return 3;
        }
        // Start-up builds one pool per frame; the game is ready when it enters the lobby.
        Game_Manager* gm = Game_Manager::Instance;
        for (int f = 0; f < 10000 && gm && gm->gameState != GameState::Lobby; ++f) engine.RunFrame(kFrameUs);
        Battle_Manager* bm = Battle_Manager::Instance;
        if (!bm || !gm) {
            std::fprintf(stderr, "coopraid: the battle is not part of this build\n");
            return 3;
        }
        BattleType type = opt.type == "special" ? BattleType::Special : BattleType::Normal;
        Player_Data& profile = *Player_Data::Instance;
        if (opt.skills) {
            int progress = type == BattleType::Special ? profile.stageID_Special() : profile.stageID_Normal();
            ChooseEmptySkillGrades(profile, opt.stage > 0 ? opt.stage : progress + 1);
        }
        std::unique_ptr<BattleRecorder> recorder;
        if (!opt.recordFile.empty()) {
            const ContentData* content = gm->content;
            if (!content) {
                std::fprintf(stderr, "coopraid: sim: no catalogue to record against\n");
                return 3;
            }
            recorder = std::make_unique<BattleRecorder>(engine, *store, ProfileKeyTable(ProfileShape::Of(*content)),
                                                        opt.seed, kFrameUs, opt.skills,
                                                        opt.lang.empty() ? "en" : opt.lang);
            recorder->Attach();
        }
        gm->BattleEnter_Func(type, opt.stage > 0 ? opt.stage - 1 : -1);

        for (int battle = 0; battle < opt.battles; ++battle) {
            BattleLine line;
            line.type = opt.type;
            line.seed = opt.seed;
            line.countSkills = opt.skills;
            bool draw = false;
            auto move = [&](const BattleCall& c) {
                if (recorder) recorder->Move(c);
                ApplyBattleCall(*bm, c, line);
            };
            const std::int64_t startUs = engine.time().timeUs;
            // Play until the result panel has shown every card.
            for (;;) {
                engine.RunFrame(kFrameUs);
                if (bm->battleState() == BattleState::Play) {
                    if (const char* step = BotStep(*bm)) move({step});
                    if (opt.skills)
                        for (const BattleCall& c : ReadySkillCalls(*bm)) move(c);
                    if (bm->battleTime >= opt.maxSeconds) {
                        draw = true;
                        move({"surrender"});
                    }
                }
                if (BattleResultShown(*bm)) break;
                // Ten hours of this battle (not of the whole run: a long run of battles passes that
                // honestly): something is stuck.
                if (engine.time().timeUs - startUs > 36'000'000'000LL) {
                    std::fprintf(stderr, "coopraid: sim: battle %d never ended\n", battle + 1);
                    return 4;
                }
            }
            if (opt.skills) ChooseEmptySkillGrades(profile, bm->lastVictory && !draw ? bm->battleID + 1 : bm->battleID);
            // Sealed before the result button, which already enters the next battle.
            std::string why;
            bool recorded = recorder && recorder->Seal(why);
            if (recorder && !recorded) std::fprintf(stderr, "coopraid: sim: battle %d not recorded: %s\n", battle + 1, why.c_str());
            std::string json = FinishBattleLine(*bm, line, draw);
            std::printf("%s\n", json.c_str());
            std::fflush(stdout);
            if (recorded) {
                Replay& replay = recorder->replay();
                if (static_cast<std::size_t>(battle) < replay.battles.size())
                    replay.battles[static_cast<std::size_t>(battle)].result = json;
            }
        }
        if (recorder) {
            Replay replay = recorder->replay();
            // Not the battle the last result button entered.
            replay.battles.resize(std::min(replay.battles.size(), static_cast<std::size_t>(opt.battles)));
            std::ofstream out(opt.recordFile, std::ios::binary | std::ios::trunc);
            out << replay.ToJson();
            out.close();
            if (!out) {
                std::fprintf(stderr, "coopraid: sim: cannot write %s\n", opt.recordFile.c_str());
                return 5;
            }
        }
    }
    if (temporary) fs::remove_all(dir);
    return 0;
}
