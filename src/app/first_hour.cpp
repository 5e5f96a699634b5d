/*
 * Plays a new player's opening session on a headless engine and reports how far it got.
 * RunFirstHour reads the options and plays once per language; each play builds a fresh store,
 * engine and scene, then alternates battles with visits to the lobby rooms. Every action on the
 * game is a one-line script step passed through Do, while the code reads the game's own objects
 * between steps to choose the next one. A step that fails records its reason once and returns
 * false, and that false travels up through the callers to end the run.
 */
#include "app/first_hour.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <unistd.h>

#include "app/script.h"
#include "battle/Battle_Manager.h"
#include "battle/Result_Script.h"
#include "characters/Player_Script.h"
#include "core/Game_Manager.h"
#include "data/Player_Data.h"
#include "lobby/FeedingRoom_Script.h"
#include "lobby/LobbyUI_Parent.h"
#include "lobby/Lobby_Manager.h"
#include "lobby/PartySlot_Script.h"
#include "lobby/UnitCard_Script.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/render/pointer_router.h"
#include "platform/scene.h"
#include "platform/scene_object.h"
#include "platform/sdl/offscreen.h"
#include "platform/settings_store.h"
#include "scene/GameScene.h"
#include "services/TutorialSystem_Manager.h"
#include "skills/SkillBtn_Script.h"
#include "skills/SkillSystem_Manager.h"

namespace {

namespace fs = std::filesystem;

// One frame at 60 per second, in microseconds: 1000000 / 60 is 16666.7, rounded up.
constexpr std::int64_t kFrameUs = 16667;
// The position in this array is also the index into flagsSaved, both when the flags are read back
// and when they are printed, so the order must follow the TutorialType values.
const char* const kFlagKeys[8] = {"Tutorial_FirstTutorial", "Tutorial_ControlGuide", "Tutorial_BattleClear", "Tutorial_PartySetting",
                                  "Tutorial_Feeding",       "Tutorial_SpecialBattle", "Tutorial_Museum",    "Tutorial_Skill"};

// One run in one language. It keeps references to the options and the result, so both must outlive
// it.
class FirstHour {
public:
    FirstHour(const FirstHourOptions& opt, FirstHourResult& out) : opt_(opt), out_(out) {}

    bool Play() {
        // The process id and language keep runs apart from each other. The folder is emptied
        // before use because leftover saves would mean the player is no longer new.
        dir_ = fs::temp_directory_path() / ("coopraid-first-hour-" + std::to_string(::getpid()) + "-" + opt_.lang);
        fs::remove_all(dir_);
        bool ok = Run();
        // The flags are read back after a flush and even when the run failed, so the report still
        // shows which tutorials were saved.
        if (store_) store_->Flush();
        for (int k = 0; k < 8 && store_; ++k) out_.flagsSaved[static_cast<std::size_t>(k)] = store_->GetString(kFlagKeys[k]) == "T";
        if (engine_) out_.gameSeconds = static_cast<double>(engine_->time().timeUs) / 1e6;
        // Users go before what they use: the runner and the scene were built on the engine, and
        // the scene was given the store. The folder is removed last, once the store that was
        // opened in it is gone.
        runner_.reset();
        scene_.reset();
        engine_.reset();
        store_.reset();
        fs::remove_all(dir_);
        return ok;
    }

private:
    const FirstHourOptions& opt_;
    FirstHourResult& out_;
    fs::path dir_;
    std::unique_ptr<SettingsStore> store_;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<GameScene> scene_;
    OffscreenRenderer* renderer_ = nullptr;
    std::unique_ptr<ScriptRunner> runner_;
    std::vector<std::string> recent_;  // the last lines the steps printed, for a failure's report
    std::string lastStep_;

    // Only the first reason is kept, so a caller that fails again on the way out cannot hide the
    // cause. It returns false so that callers can write it as their return value.
    bool Fail(const std::string& why) {
        if (out_.error.empty()) {
            out_.error = why;
            for (const std::string& l : recent_) out_.error += "\n  " + l;
        }
        return false;
    }

    bool Run() {
        std::string error;
        store_ = SettingsStore::Open(dir_);
        engine_ = std::make_unique<Engine>(opt_.seed);
        HeadlessAudio* audio = HeadlessAudio::Install(*engine_);
        renderer_ = OffscreenRenderer::Install(*engine_, {}, error);
        if (!renderer_) return Fail(error);
        engine_->RemoveSystem(renderer_);  // drawn only for a picture
        PointerRouter* router = PointerRouter::Install(*engine_, renderer_->assets());
        scene_ = std::make_unique<GameScene>();
        if (!scene_->Build(*engine_, {opt_.contentDir, opt_.lang, store_.get()}, error)) return Fail(error);
        runner_ = std::make_unique<ScriptRunner>(*engine_, router, kFrameUs, [this](const std::string& line) {
            if (line.rfind("end: ", 0) == 0) return;  // one step at a time: every run ends
            // Keeps the newest eight lines: the ninth pushes out the oldest.
            if (recent_.size() >= 8) recent_.erase(recent_.begin());
            recent_.push_back(line);
            if (opt_.echo) std::printf("%s\n", line.c_str());
        });
        runner_->audio = audio;
        runner_->assets = renderer_->assets();
        // The renderer was taken out of the engine's systems, so a picture has to build and draw
        // the current scene itself before writing it.
        runner_->shot = [this](const std::string& file, std::string& why) {
            renderer_->Build(engine_->scene());
            renderer_->Draw();
            if (renderer_->WritePng(file)) return true;
            why = "the PNG could not be written";
            return false;
        };

        if (!Do("wait-shown Canvas/Loading 60") || !Do("tap Canvas/Loading") || !Do("wait 1")) return false;
        // The lobby offers the first tutorial; its last tap starts the first battle.
        if (Tutorial() != TutorialType::FirstTutorial) return Fail("a new player's lobby showed no first tutorial");
        if (!FollowTutorial()) return false;
        bool trophyRoomSeen = false, heroRoomSeen = false;
        // Runs after lost battles too, so the rewards in hand are spent before the next try. The
        // hero room and the trophy room are each visited once; a visit that fails leaves its flag
        // false and ends the run.
        auto afterBattle = [&]() {
            if (!Spend()) return false;
            if (!heroRoomSeen && !(heroRoomSeen = HeroRoom())) return false;
            if (!trophyRoomSeen && !(trophyRoomSeen = TrophyRoom())) return false;
            return true;
        };
        bool won = false;
        if (!PlayBattle(won)) return false;
        if (won) ++out_.normalCleared;
        if (!afterBattle()) return false;
        // The opening battle already counts if it was won, and a lost stage is simply fought
        // again. With ten stages the loop gives up when tries reaches 41, that is after 41 battles
        // of its own.
        for (int tries = 0; out_.normalCleared < opt_.normalStages; ++tries) {
            if (tries > 4 * opt_.normalStages) return Fail("the normal stages were not cleared in " + std::to_string(tries) + " battles");
            if (!Enter("StageSelect") || !Do("tap Canvas/MenuGroup/StageSelect/Normal/Start") || !PlayBattle(won)) return false;
            if (won) ++out_.normalCleared;
            if (!afterBattle()) return false;
        }
        // Same allowance as above, by the special count: for one stage it gives up after five
        // battles.
        for (int tries = 0; out_.specialCleared < opt_.specialStages; ++tries) {
            if (tries > 4 * opt_.specialStages) return Fail("the special stage was not cleared in " + std::to_string(tries) + " battles");
            if (!Enter("StageSelect") || !Do("tap Canvas/MenuGroup/StageSelect/Special/Start") || !PlayBattle(won)) return false;
            if (won) ++out_.specialCleared;
            if (!afterBattle()) return false;
        }
        return true;
    }

    // One step, as a script line; false (with the reason) when it could not be done.
    bool Do(const std::string& line) {
        // Each line is parsed and run to its end on its own, which lets the callers look at the
        // game's state before choosing the next line.
        std::vector<ScriptStep> steps;
        std::string error;
        if (!ParseScript(line, steps, error)) return Fail("bad step \"" + line + "\": " + error);
        lastStep_ = line;
        if (runner_->Run(steps) == ScriptRunner::Outcome::Failed) return Fail("could not: " + line);
        return true;
    }
    bool Wait(float seconds) { return Do("wait " + std::to_string(seconds)); }

    SceneObject* Widget(const std::string& path) const { return engine_->scene().Find("Canvas/" + path); }
    // A missing widget counts as not shown, so callers need no null check.
    bool Shown(const std::string& path) const {
        SceneObject* o = Widget(path);
        return o && o->activeInHierarchy();
    }
    static TutorialType Tutorial() {
        return TutorialSystem_Manager::Instance ? TutorialSystem_Manager::Instance->activeTutorialType : TutorialType::None;
    }
    static Player_Data& Profile() { return *Player_Data::Instance; }

    // Taps a main-lobby room button, then follows the tutorial the room offers, if any.
    bool Enter(const std::string& room) {
        // Has to start from the main lobby, where the room's button is. The pause gives the room
        // time to open and offer its tutorial; with no tutorial active yet, FollowTutorial would
        // return true at once and miss it.
        if (!Do("wait-shown Canvas/MenuGroup/MainLobby/" + room + " 20") || !Do("tap Canvas/MenuGroup/MainLobby/" + room) || !Wait(0.8f))
            return false;
        return FollowTutorial();
    }

    // Reads each step of the showing tutorial (a picture of it when asked), then taps its
    // window, or does the real action a step that cannot be tapped waits for.
    bool FollowTutorial() {
        std::string shown;
        // Each round makes one tap or one drop, so forty rounds bound the whole chain and a
        // tutorial that stops advancing ends as a failure instead of a hang.
        for (int guard = 0; guard < 40; ++guard) {
            TutorialSystem_Manager* t = TutorialSystem_Manager::Instance;
            if (!t || t->activeTutorialType == TutorialType::None) return true;
            std::string key = std::string(ToName(t->activeTutorialType)) + " " + std::to_string(t->tutorialID);
            // The tutorial and its step together tell whether something new is showing. Only a new
            // step is waited for, recorded and pictured; if a tap did not advance it, the next
            // round just taps again.
            if (key != shown) {
                if (!Wait(0.8f)) return false;  // the window settles over what it frames
                if (Tutorial() == TutorialType::None) return true;
                // The step may have changed during the wait, so the key is built again to record
                // what is on the screen now.
                key = std::string(ToName(t->activeTutorialType)) + " " + std::to_string(t->tutorialID);
                shown = key;
                out_.tutorialSteps.push_back(key);
                if (!opt_.shotsDir.empty()) {
                    char name[160];
                    // The step was pushed just above, so the numbering starts at 01: the third
                    // step of an English run gives a name starting with en-03-.
                    std::snprintf(name, sizeof name, "%s-%02zu-%s-%d.png", opt_.lang.c_str(), out_.tutorialSteps.size(),
                                  ToName(t->activeTutorialType), t->tutorialID);
                    std::string file = (fs::path(opt_.shotsDir) / name).string();
                    if (!Do("shot \"" + file + "\"")) return false;
                    out_.shots.push_back(file);
                }
            }
            if (Shown("Tutorial/Window/Tap")) {
                if (!Do("tap Canvas/Tutorial/Window/Tap")) return false;
            } else if (t->activeTutorialType == TutorialType::PartySetting) {
                if (!DropACard(true)) return false;
            } else {
                return Fail(key + " cannot be tapped and waits for nothing this player knows to do");
            }
            if (!Wait(0.3f)) return false;
        }
        return Fail("a tutorial never ended");
    }

    // Drags a card onto an empty party slot: an owned card not yet in the party, else (when the
    // tutorial asks for a drop and every owned card already stands in a slot) one of those.
    bool DropACard(bool anyCard) {
        SceneObject* cards = Widget("MenuGroup/PartySetting/Cards");
        SceneObject* slots = Widget("MenuGroup/PartySetting/Slots");
        if (!cards || !slots) return Fail("the party room has no cards or slots");
        // Takes the first empty slot in child order and stays blank when the party is full.
        std::string slot;
        for (int i = 0; i < slots->childCount() && slot.empty(); ++i)
            if (PartySlot_Script* s = slots->GetChild(i)->GetComponent<PartySlot_Script>(); s && s->slotState == SlotState::Empty)
                slot = slots->GetChild(i)->name();
        std::string card, inParty;
        for (int i = 0; i < cards->childCount(); ++i) {
            UnitCard_Script* c = cards->GetChild(i)->GetComponent<UnitCard_Script>();
            // Cards that are hidden cannot be dragged, so they are passed over along with children
            // that are not cards.
            if (!c || !cards->GetChild(i)->activeInHierarchy()) continue;
            if (c->cardState == CardState::Active && card.empty()) card = cards->GetChild(i)->name();
            if (c->cardState == CardState::Active_Party && inParty.empty()) inParty = cards->GetChild(i)->name();
        }
        if (card.empty() && anyCard) card = inParty;
        // Having nothing to drop is a failure only when a tutorial demands it. Otherwise this
        // returns false without recording an error, and Spend looks at the error text to tell a
        // full party from a drag that went wrong.
        if (card.empty() || slot.empty()) return anyCard ? Fail("no card to drop on an empty slot") : false;
        return Do("drag Canvas/MenuGroup/PartySetting/Cards/" + card + " Canvas/MenuGroup/PartySetting/Slots/" + slot) && Wait(0.4f);
    }

    // From the stage select's start to the lobby again: the hero walks right with the arrow held
    // while nothing stands in front, stops to fight, and every ready skill is tapped.
    bool PlayBattle(bool& won) {
        Battle_Manager& bm = *Battle_Manager::Instance;
        if (!Do("wait-shown Canvas/BattleUI/Pause 30")) return false;
        bool holding = false;
        // Does nothing when the arrow is not held, so it can be called before any other use of the
        // pointer. The flag is cleared only after the release step has worked.
        auto release = [&]() {
            if (holding && !Do("release")) return false;
            holding = false;
            return true;
        };
        for (int tick = 0; bm.battleState() != BattleState::Result; ++tick) {
            if (tick > 20 * 60 * 15) return Fail("a battle lasted a quarter of an hour");
            // The arrow is let go first because the tutorial needs the pointer. Starting the loop
            // over then reads the battle state afresh, since the tutorial's steps let game time
            // pass.
            if (Tutorial() != TutorialType::None) {
                if (!release() || !FollowTutorial()) return false;
                continue;
            }
            if (SkillSystem_Manager* skills = SkillSystem_Manager::Instance) {
                for (int k = 0; k < SkillSystem_Manager::kSlots; ++k) {
                    SkillBtn_Script* b = skills->skillBtnClassArr[static_cast<std::size_t>(k)];
                    std::string path = "BattleUI/SkillBtnGroup/SkillBtn_" + std::to_string(k);
                    // The battle state is tested again for each slot, as an earlier tap in this
                    // same round lets time pass and may have ended the battle.
                    if (!b || !b->isSkillOn || !Shown(path) || bm.battleState() != BattleState::Play) continue;
                    if (!release() || !Do("tap Canvas/" + path)) return false;
                }
            }
            Player_Script* hero = bm.playerClass;
            bool alive = hero && hero->isAlive && bm.battleState() == BattleState::Play;
            bool blocked = alive && hero->GetCollideCheck_Func(-1);
            // The arrow is pressed only when the way is free and it is not already held, and let
            // go when the hero is blocked, dead or out of play. While he is walking freely neither
            // branch does anything. After a skill tap has released it, this is also what presses
            // it again in the same round.
            if (alive && !blocked && !holding) {
                if (!Do("press Canvas/BattleUI/MoveRight")) return false;
                holding = true;
            } else if ((blocked || !alive) && !release()) {
                return false;
            }
            if (!Do("wait 0.2")) return false;
        }
        if (!release() || !Do("wait-shown Canvas/ResultPanel/LeftButton 30")) return false;
        // Waits for the result cards to finish, for at most 100 pauses of 0.2 seconds, or 20
        // seconds of game time.
        for (int i = 0; i < 100 && bm.resultClass && bm.resultClass->isRevealing; ++i)
            if (!Wait(0.2f)) return false;
        ++out_.battles;
        // Read before the button is tapped, while the panel still belongs to this battle. The
        // battle is counted whether it was won or lost.
        won = bm.lastVictory;
        if (!FollowTutorial()) return false;  // the result's own
        // The left button leads back to the lobby, and the stage select button showing there marks
        // the arrival that the room visits rely on.
        if (!Do("tap Canvas/ResultPanel/LeftButton") || !Do("wait-shown Canvas/MenuGroup/MainLobby/StageSelect 30") || !Wait(1))
            return false;
        return true;
    }

    // Fills the party with every owned kind, feeds each member what the pantry holds for it and
    // levels it while the gold lasts, as the party and feeding tutorials teach.
    bool Spend() {
        if (!FollowTutorial()) return false;  // the lobby's entry may have offered the party tutorial
        LobbyUI_Parent* party = Lobby_Manager::Instance->partySettingClass;
        // The tutorial just followed may have left the party room open. Going through Enter again
        // would then wait for a lobby button, so it is skipped when the room is already active.
        if (!(party && party->SceneActive) && !Enter("PartySetting")) return false;
        // At most five drops. A false ends the loop both when nothing is left to drop and when a
        // step failed, so the error text is checked right after it.
        for (int i = 0; i < 5; ++i)
            if (!DropACard(false)) break;
        if (!out_.error.empty()) return false;
        Player_Data& p = Profile();
        for (std::int32_t id : p.partyUnitIdArr) {
            // A negative id is a place in the party with no unit, so it has no card to tap.
            if (id < 0) continue;
            // The cards are named by unit id, which is how a party member is found among them.
            std::string card = "Canvas/MenuGroup/PartySetting/Cards/" + std::to_string(id);
            if (!Do("tap " + card) || !Wait(0.3f) || !Do("tap Canvas/MenuGroup/PartySetting/Feed") || !Wait(1.2f) || !FollowTutorial() ||
                !FeedAndLevel(true) || !Do("tap Canvas/MenuGroup/FeedingRoom/Back") || !Wait(1))
                return false;
        }
        return Do("tap Canvas/MenuGroup/PartySetting/Back") && Wait(0.8f);
    }

    // Must be called with the feeding room already open for the unit in question. The hero's visit
    // passes false to skip the food columns and only level up.
    bool FeedAndLevel(bool foods) {
        Player_Data& p = Profile();
        auto* room = dynamic_cast<FeedingRoom_Script*>(Lobby_Manager::Instance->feedingRoomClass);
        if (!room) return Fail("no feeding room");
        // Sums the food of every kind. A tap that leaves this total unchanged fed nothing, which
        // is the sign to go on to the next column; a column gets at most eight taps.
        auto held = [&p] {
            std::int64_t n = 0;
            for (const PlayerFood_ClassData& f : p.inventoryFoodDataArr) n += f.count;
            return n;
        };
        for (int column = 0; column < 4 && foods; ++column)
            for (int n = 0; n < 8; ++n) {
                std::int64_t before = held();
                if (!Do("tap Canvas/MenuGroup/FeedingRoom/Columns/" + std::to_string(column) + "/Button") || !Wait(0.6f)) return false;
                if (held() == before) break;
            }
        // Gold and cost are both read again before each tap, so the loop stops as soon as the next
        // level is out of reach. A cost of zero or less also stops it, and thirty taps is the
        // limit.
        for (int n = 0; n < 30 && p.goldValue >= room->charLevelUpCost && room->charLevelUpCost > 0; ++n)
            if (!Do("tap Canvas/MenuGroup/FeedingRoom/LevelUp/Button") || !Wait(0.6f)) return false;
        return true;
    }

    // The hero's room: one skill card of each unlocked grade chosen and levelled with the
    // minerals held, then the hero's own level bought with the gold left.
    bool HeroRoom() {
        if (!Enter("HeroManagement")) return false;
        Player_Data& p = Profile();
        // Skills are taken in pairs by index, 0 with 1, 2 with 3 and so on up to 8 with 9. The
        // first of a pair is chosen when it is unlocked, otherwise the second: with 0 locked and 1
        // unlocked, pick is 1.
        for (std::size_t s = 0; s < p.skillDataArr.size() && s < 10; s += 2) {
            std::size_t pick = p.skillDataArr[s].isUnlock ? s : s + 1;
            // An array of odd length has no second skill in its last pair, so the index is checked
            // before use. A pair with both skills locked is skipped.
            if (pick >= p.skillDataArr.size() || !p.skillDataArr[pick].isUnlock) continue;
            if (!Do("tap Canvas/MenuGroup/HeroManagement/Cards/" + std::to_string(pick)) || !Wait(0.4f)) return false;
            // The price is asked for again before each tap, and one skill gets at most five
            // upgrades per visit.
            for (int n = 0; n < 5 && p.mineralValue >= p.GetSkillUpCost_Func(static_cast<std::int32_t>(pick)); ++n)
                if (!Do("tap Canvas/MenuGroup/HeroManagement/SkillInfo/Upgrade") || !Wait(0.6f)) return false;
        }
        if (!Do("tap Canvas/MenuGroup/HeroManagement/Feed") || !Wait(1.2f) || !FeedAndLevel(false) ||
            !Do("tap Canvas/MenuGroup/FeedingRoom/Back") || !Wait(1))
            return false;
        return Do("tap Canvas/MenuGroup/HeroManagement/Back") && Wait(0.8f);
    }

    // Nothing is bought here; the visit is made for the tutorial the room may offer, which Enter
    // follows before the room is closed.
    bool TrophyRoom() { return Enter("TrophyRoom") && Do("tap Canvas/MenuGroup/TrophyRoom/Close") && Wait(0.8f); }
};

}  // namespace

FirstHourResult PlayFirstHour(const FirstHourOptions& options) {
    FirstHourResult out;
    FirstHour hour(options, out);
    out.ok = hour.Play();
    // A run that got through every step still fails when a flag did not reach the store. The flags
    // are judged only after a good run, so the reason for an earlier failure is not replaced.
    if (out.ok)
        for (bool f : out.flagsSaved)
            if (!f) {
                out.ok = false;
                out.error = "the hour ended with a tutorial flag unsaved";
            }
    return out;
}

// Returns 2 for a bad option, 4 when the picture folder cannot be made, 1 when a language failed
// and 0 when all of them passed.
int RunFirstHour(const std::vector<std::string>& args) {
    FirstHourOptions opt;
    std::vector<std::string> langs{"ko", "en"};
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // An option that needs a value but stands last falls through to the error below, as does a
        // language other than the two accepted.
        bool hasValue = i + 1 < args.size();
        if (a == "--lang" && hasValue && (args[i + 1] == "ko" || args[i + 1] == "en")) {
            langs = {args[++i]};
        } else if (a == "--shots" && hasValue) {
            opt.shotsDir = args[++i];
        } else if (a == "--content" && hasValue) {
            opt.contentDir = args[++i];
        } else if (a == "--seed" && hasValue) {
            opt.seed = std::strtoull(args[++i].c_str(), nullptr, 10);
        } else if (a == "--echo") {
            opt.echo = true;
        } else {
            std::fprintf(stderr, "coopraid: first-hour: unknown or incomplete option: %s\n", a.c_str());
            return 2;
        }
    }
    if (!opt.shotsDir.empty()) {
        // With an error code the call does not throw on a file system error, and a folder that
        // already exists is not an error.
        std::error_code ec;
        fs::create_directories(opt.shotsDir, ec);
        if (ec) {
            std::fprintf(stderr, "coopraid: first-hour: cannot make %s\n", opt.shotsDir.c_str());
            return 4;
        }
    }
    // A failed language does not stop the next one. The options are reused with only the language
    // changed, so each run plays from the same seed.
    bool allOk = true;
    for (const std::string& lang : langs) {
        opt.lang = lang;
        FirstHourResult r = PlayFirstHour(opt);
        std::printf("first hour (%s): %s; %d normal and %d special stages cleared in %d battles, %.0f s of game time\n",
                    lang.c_str(), r.ok ? "done" : "FAILED", r.normalCleared, r.specialCleared, r.battles, r.gameSeconds);
        std::printf("  tutorial steps shown:");
        for (const std::string& s : r.tutorialSteps) std::printf(" [%s]", s.c_str());
        std::printf("\n  flags saved:");
        for (int k = 0; k < 8; ++k) std::printf(" %s=%s", kFlagKeys[k], r.flagsSaved[static_cast<std::size_t>(k)] ? "true" : "false");
        std::printf("\n");
        if (!r.shots.empty()) std::printf("  %zu pictures in %s\n", r.shots.size(), opt.shotsDir.c_str());
        if (!r.ok) std::printf("  %s\n", r.error.c_str());
        allOk = allOk && r.ok;
    }
    return allOk ? 0 : 1;
}
