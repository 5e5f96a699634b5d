/*
 * Applies named moves to a running battle and turns an ended one into a single line of JSON. Skill
 * presses that fire are counted in the caller's BattleLine as the battle goes on, and the two
 * closing functions print those counts only when countSkills is set. Both closings start from the
 * same head, which also copies the battle's outcome into the BattleLine. They differ in where the
 * wealth comes from: one presses the result button and reads the profile in memory, the other
 * presses nothing and prefers the saved values.
 */
#include "app/battle_line.h"

#include "battle/Battle_Manager.h"
#include "battle/Result_Script.h"
#include "data/DataBase_Manager.h"
#include "data/Player_Data.h"
#include "data/SaveSystem_Manager.h"
#include "platform/settings_store.h"
#include "platform/scene_object.h"
#include "platform/text_format.h"
#include "platform/ui.h"
#include "skills/SkillBtn_Script.h"
#include "skills/SkillSystem_Manager.h"
#include "skills/Skill_Parent.h"

namespace {

// Puts a backslash before a quote or a backslash and wraps the whole in quotes, so a"b becomes
// "a\"b".
std::string Json(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// "skillUses":{"<name>":count,...} over the battle's skill slots, unused ones included.
std::string SkillUsesJson(const std::map<std::int32_t, int>& uses) {
    // The leading comma lets the caller append this straight after the previous field. Without a
    // skill system the object is simply empty.
    std::string out = ",\"skillUses\":{";
    bool first = true;
    if (SkillSystem_Manager* skills = SkillSystem_Manager::Instance) {
        for (Skill_Parent* s : skills->playerSkillClassArr) {
            if (!s) continue;
            auto it = uses.find(s->skillID);
            // A skill with no name in the current language is listed under its id, so its key is
            // not blank.
            const std::string& name = PickText(s->skillNameArr, DataBase_Manager::LanguageID());
            out += (first ? "" : ",") + Json(name.empty() ? std::to_string(s->skillID) : name) + ":" +
                   std::to_string(it == uses.end() ? 0 : it->second);
            first = false;
        }
    }
    return out + "}";
}

}  // namespace

bool ApplyBattleCall(Battle_Manager& bm, const BattleCall& c, BattleLine& line) {
    if (c.call == "right") {
        bm.OnMoveRight_Func();
    } else if (c.call == "left") {
        bm.OnMoveLeft_Func();
    } else if (c.call == "stop") {
        bm.OnMoveOver_Func();
    } else if (c.call == "surrender") {
        bm.GameOver_Func(true);  // ends it without counting a defeat
    } else if (c.call == "skill") {
        SkillSystem_Manager* skills = SkillSystem_Manager::Instance;
        // The range is checked while the slot is still signed: the default of -1 would become a
        // huge index once cast.
        if (!skills || c.slot < 0 || c.slot >= static_cast<int>(skills->skillBtnClassArr.size())) return false;
        SkillBtn_Script* b = skills->skillBtnClassArr[static_cast<std::size_t>(c.slot)];
        if (!b) return false;
        // Readiness is read before the click, because a use counts only when the button goes from
        // on to off. Pressing a button that was not ready counts nothing, yet the move still
        // returns true.
        bool ready = b->isSkillOn;
        if (Button* button = b->gameObject()->GetComponent<Button>()) button->Click();
        if (ready && !b->isSkillOn && b->playerSkillClassArr) ++line.skillUses[b->playerSkillClassArr->skillID];
    } else {
        return false;
    }
    return true;
}

// Only lists the calls, in slot order; nothing is pressed or counted until the caller hands each
// one to ApplyBattleCall.
std::vector<BattleCall> ReadySkillCalls(const Battle_Manager&) {
    std::vector<BattleCall> calls;
    SkillSystem_Manager* skills = SkillSystem_Manager::Instance;
    if (!skills) return calls;
    for (std::size_t i = 0; i < skills->skillBtnClassArr.size(); ++i)
        if (SkillBtn_Script* b = skills->skillBtnClassArr[i]; b && b->isSkillOn)
            calls.push_back({"skill", static_cast<int>(i)});
    return calls;
}

bool BattleResultShown(const Battle_Manager& bm) {
    // The result panel may be null, so it is tested before its object and reveal flag are read; a
    // null panel means not shown.
    const Result_Script* r = bm.resultClass;
    return bm.battleState() == BattleState::Result && r && r->gameObject()->activeSelf() && !r->isRevealing;
}

namespace {

// The line up to its rewards, from the ended battle.
std::string LineHead(BattleLine& line, const Battle_Manager& bm, const char* result) {
    // The type and seed are the caller's to set beforehand; the other fields are taken from the
    // battle here.
    line.stage = bm.battleID;
    line.result = result;
    line.battleTime = bm.battleTime;
    line.killCount = bm.killCount;
    line.rewards = bm.rewardDataList;
    std::string json = "{\"type\":" + Json(line.type) + ",\"stage\":" + std::to_string(line.stage) +
                       ",\"seed\":" + std::to_string(line.seed) + ",\"result\":" + Json(line.result) +
                       ",\"battleTime\":" + FormatFloat(line.battleTime, "F2") +
                       ",\"killCount\":" + std::to_string(line.killCount) + ",\"rewards\":[";
    for (std::size_t i = 0; i < line.rewards.size(); ++i) {
        const Reward_Data& rd = line.rewards[i];
        if (i) json += ",";
        json += "{\"type\":" + Json(ToName(rd.rewardType)) + ",\"id\":" + std::to_string(rd.rewardID) +
                ",\"amount\":" + std::to_string(rd.rewardAmount) + "}";
    }
    // The object is left open on purpose: the callers add the wealth, the skill counts and the
    // closing brace.
    return json + "]";
}

std::string Wealth(std::int32_t gold, std::int32_t mineral) {
    return ",\"gold\":" + std::to_string(gold) + ",\"mineral\":" + std::to_string(mineral);
}

}  // namespace

std::string FinishBattleLine(Battle_Manager& bm, BattleLine& line, bool draw) {
    // The head is built before the button press, which moves on from this battle. A draw takes
    // precedence over whatever lastVictory says.
    std::string head = LineHead(line, bm, draw ? "draw" : bm.lastVictory ? "victory" : "defeat");
    std::string skillUses = line.countSkills ? SkillUsesJson(line.skillUses) : "";
    // Pressing grants the rewards, so the profile must be read after it for the printed gold and
    // mineral to include them.
    bm.resultClass->OnButton_Func(false);
    const Player_Data& p = *Player_Data::Instance;
    return head + Wealth(p.goldValue, p.mineralValue) + skillUses + "}";
}

std::string ResultBattleLine(const Battle_Manager& bm, BattleLine& line, bool surrendered) {
    std::string head = LineHead(line, bm, surrendered ? "surrender" : bm.lastVictory ? "victory" : "defeat");
    std::string skillUses = line.countSkills ? SkillUsesJson(line.skillUses) : "";
    const Player_Data& p = *Player_Data::Instance;
    std::int32_t gold = p.goldValue, mineral = p.mineralValue;
    // The rewards are saved with the result and reach memory only at the result's button: the
    // wealth the battle leaves the player is the saved one.
    if (const SaveSystem_Manager* save = SaveSystem_Manager::Instance; save && save->store) {
        // The value in memory is passed as the fallback, so it stands when the store has no such
        // key.
        gold = save->store->GetInt(ToName(SaveType::Wealth_Gold), gold);
        mineral = save->store->GetInt(ToName(SaveType::Wealth_Mineral), mineral);
    }
    return head + Wealth(gold, mineral) + skillUses + "}";
}
