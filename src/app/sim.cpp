/*
 * Plays battles without a screen and prints one JSON line for each finished one. Command-line
 * words become options, and the run opens a save, builds the scene on a seeded engine and steps
 * frames until the lobby is reached. From there each battle repeats one cycle: run a frame, let
 * the bot act on the state it left, stop once the result panel is done, copy the figures, press
 * the panel's button, print. The button also starts the next battle, so whatever belongs to the
 * finished one is read before it.
 */
#include "app/sim.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <unistd.h>

#include "app/app.h"
#include "app/bot.h"
#include "battle/Battle_Manager.h"
#include "battle/Result_Script.h"
#include "characters/Player_Script.h"
#include "core/Game_Manager.h"
#include "data/DataBase_Manager.h"
#include "data/Player_Data.h"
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

// 20,000 microseconds make 50 frames per second of game time.
constexpr std::int64_t kFrameUs = 20000;  // one fixed step per frame: fast and reproducible

// The whole text must be the number: "12" passes, while "12x", " 12", "+12" and an empty text
// fail. After "12x" the target already holds 12, so a caller must not use it on failure.
template <class T>
bool Number(const std::string& text, T& out) {
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && p == text.data() + text.size();
}

// Quotes and backslashes get a backslash in front: a"b becomes "a\"b". Bytes of UTF-8 letters
// never equal either character, so Korean names pass through intact.
std::string Json(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// Figures of one battle, copied out of the manager. It is built anew per battle, so the skill
// counts start from nothing.
struct BattleLine {
    std::string result;
    int stage = 0;
    float battleTime = 0;
    int killCount = 0;
    std::vector<Reward_Data> rewards;
    std::map<std::int32_t, int> skillUses;  // skill id -> uses (--skills)
};

// A grade the profile left empty takes its first skill the stage has unlocked, as a player who
// reached that stage would own it. In memory only: the save keeps the player's own choice.
void ChooseEmptySkillGrades(Player_Data& p, int stage) {
    const std::vector<Skill_Data>& skills = DataBase_Manager::Instance->skillDataArr();
    for (int g = 0; g < Player_Data::kSkillGrades; ++g) {
        std::int32_t& chosen = p.selectSkillIDArr[static_cast<std::size_t>(g)];
        // A negative id marks an empty grade; a choice already made stays, even if a better one is
        // unlocked.
        if (chosen >= 0) continue;
        // Grade g owns ids 2g and 2g+1, so grade 3 tries 6, then 7. If neither is unlocked the
        // grade stays empty until a later call with a higher stage.
        for (int id : {2 * g, 2 * g + 1}) {
            if (id < static_cast<int>(skills.size()) && skills[static_cast<std::size_t>(id)].unlockLevel <= stage) {
                chosen = id;
                break;
            }
        }
    }
}

// "skillUses":{"<name>":count,...} over the battle's skill slots, unused ones included.
std::string SkillUsesJson(const std::map<std::int32_t, int>& uses) {
    // Starts with a comma because the text is appended inside an object that already has members.
    std::string out = ",\"skillUses\":{";
    bool first = true;
    if (SkillSystem_Manager* skills = SkillSystem_Manager::Instance) {
        for (Skill_Parent* s : skills->playerSkillClassArr) {
            if (!s) continue;
            auto it = uses.find(s->skillID);
            const std::string& name = PickText(s->skillNameArr, DataBase_Manager::LanguageID());
            // A skill without a name is listed under its id, so its key is not empty.
            out += (first ? "" : ",") + Json(name.empty() ? std::to_string(s->skillID) : name) + ":" +
                   std::to_string(it == uses.end() ? 0 : it->second);
            // Cleared only after an entry is written, so an empty first slot leaves no stray
            // comma.
            first = false;
        }
    }
    return out + "}";
}

}  // namespace

// Reads from left to right, and a repeated option keeps its last value. On false, error has the
// message and out may already hold the options read before it.
bool ParseSimOptions(const std::vector<std::string>& args, SimOptions& out, std::string& error) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        std::string v;
        // Moves i past the value so the loop does not take it for an option. The next word is
        // taken whatever it is: in "--type --stage" the value is "--stage", which the type check
        // then refuses. The comma expression sets error and yields false.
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
            // Written as a negated comparison so that "nan", which parses as a float, is refused
            // too.
            if (!Number(v, out.maxSeconds) || !(out.maxSeconds > 0)) return error = "--max-seconds: not a duration: " + v, false;
        } else if (a == "--data-dir") {
            if (!value()) return false;
            // An empty dataDir means a temporary profile further on, so an empty value given by
            // hand must not slip through as that.
            if (v.empty()) return error = "--data-dir needs a folder, not an empty text", false;
            out.dataDir = v;
        } else if (a == "--content") {
            if (!value()) return false;
            if (v.empty()) return error = "--content needs a folder, not an empty text", false;
            out.contentDir = v;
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
    // The process id keeps runs going at the same time out of each other's folder.
    if (temporary) dir = fs::temp_directory_path() / ("coopraid-sim-" + std::to_string(::getpid()));
    // A leftover folder under a reused process id would hand its old profile to this run.
    if (temporary) fs::remove_all(dir);
    {
        // The summary lines are stdout; warnings and errors go to stderr as they happen, the
        // game's ordinary lines are left out.
        LogCapture quiet(LogLevel::Warning, true);
        // The scene gets a bare pointer to this store, so the store is declared first and
        // destroyed after it.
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
        // At most 10,000 frames, or 200 seconds of game time. A null manager skips the loop and is
        // reported below.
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
            // Grades are filled before the battle is entered, for the stage about to be played.
            ChooseEmptySkillGrades(profile, opt.stage > 0 ? opt.stage : progress + 1);
        }
        // The option counts stages from 1 and this argument from 0: stage 5 is passed as 4, and -1
        // asks for the profile's next.
        gm->BattleEnter_Func(type, opt.stage > 0 ? opt.stage - 1 : -1);

        for (int battle = 0; battle < opt.battles; ++battle) {
            BattleLine line;
            bool draw = false;
            const std::int64_t startUs = engine.time().timeUs;
            // Play until the result panel has shown every card.
            for (;;) {
                engine.RunFrame(kFrameUs);
                if (bm->battleState() == BattleState::Play) {
                    SteerHero(*bm);
                    if (opt.skills) PressReadySkills(line.skillUses);
                    if (bm->battleTime >= opt.maxSeconds) {
                        // Remembered here because lastVictory knows only two outcomes.
                        draw = true;
                        bm->GameOver_Func(true);  // a surrender ends it without counting a defeat
                    }
                }
                Result_Script* r = bm->resultClass;
                if (bm->battleState() == BattleState::Result && r && r->gameObject()->activeSelf() && !r->isRevealing) break;
                // Ten hours of this battle (not of the whole run: a long run of battles passes that
                // honestly): something is stuck.
                if (engine.time().timeUs - startUs > 36'000'000'000LL) {
                    // The limit comes to 1.8 million frames. The index starts at 0, the message at
                    // 1.
                    std::fprintf(stderr, "coopraid: sim: battle %d never ended\n", battle + 1);
                    return 4;
                }
            }
            line.stage = bm->battleID;
            line.result = draw ? "draw" : bm->lastVictory ? "victory" : "defeat";
            line.battleTime = bm->battleTime;
            line.killCount = bm->killCount;
            line.rewards = bm->rewardDataList;
            // Taken before the button, while the slots still belong to this battle.
            std::string skillUses = opt.skills ? SkillUsesJson(line.skillUses) : "";
            // A win on stage 7 fills grades for stage 8; a defeat or draw there fills them for 7
            // again.
            if (opt.skills) ChooseEmptySkillGrades(profile, bm->lastVictory && !draw ? line.stage + 1 : line.stage);
            // Next stage after a victory, retry after a defeat: the right-hand button either way.
            bm->resultClass->OnButton_Func(false);

            const Player_Data& p = *Player_Data::Instance;
            std::string json = "{\"type\":" + Json(opt.type) + ",\"stage\":" + std::to_string(line.stage) +
                               ",\"seed\":" + std::to_string(opt.seed) + ",\"result\":" + Json(line.result) +
                               ",\"battleTime\":" + FormatFloat(line.battleTime, "F2") +
                               ",\"killCount\":" + std::to_string(line.killCount) + ",\"rewards\":[";
            for (std::size_t i = 0; i < line.rewards.size(); ++i) {
                const Reward_Data& rd = line.rewards[i];
                if (i) json += ",";
                json += "{\"type\":" + Json(ToName(rd.rewardType)) + ",\"id\":" + std::to_string(rd.rewardID) +
                        ",\"amount\":" + std::to_string(rd.rewardAmount) + "}";
            }
            // Gold and mineral are the profile's values after the button press. skillUses brings
            // its own comma, or is empty without --skills.
            json += "],\"gold\":" + std::to_string(p.goldValue) + ",\"mineral\":" + std::to_string(p.mineralValue) + skillUses + "}";
            std::printf("%s\n", json.c_str());
            // Hands each line to a reader on a pipe at once instead of when the buffer fills.
            std::fflush(stdout);
        }
    }
    // Stands outside the block so that the store and scene are destroyed before their folder goes.
    if (temporary) fs::remove_all(dir);
    return 0;
}
