// The profile's trophies (permanent bonuses), skills (unlock, level, grade choice) and drinks
// (stock and arming). Ids read back from the store are checked against the catalogue, so a
// damaged save never indexes outside it.
#include <algorithm>

#include "data/DataBase_Manager.h"
#include "data/Player_Data.h"
#include "data/SaveSystem_Manager.h"
#include "platform/log.h"
#include "platform/random.h"

namespace {
// Player_Data has a member of the same name, and inside its own methods that member hides this
// constant. Both are 20 and have to change together, or loading and levelling up would follow
// different limits.
constexpr std::int32_t kMaxSkillLevel = 20;
}

// ---- Trophies ----

PlayerTrophy_Data* Player_Data::Trophy(std::int32_t id, const char* what) {
    // The load builds the vector with each entry's index equal to its id, so the range check is
    // the whole lookup. The pointer is into the vector and dies when a load assigns it anew.
    if (id >= 0 && id < static_cast<std::int32_t>(trophyDataArr.size())) return &trophyDataArr[static_cast<std::size_t>(id)];
    LogBug(std::string("트로피ID가 설정치를 벗어났슴다 (") + what + ") : " + std::to_string(id));
    return nullptr;
}
// Lookup for the getters: an unknown id gives null without a log line, and they turn that null
// into 0.
const PlayerTrophy_Data* Player_Data::Trophy(std::int32_t id) const {
    if (id >= 0 && id < static_cast<std::int32_t>(trophyDataArr.size())) return &trophyDataArr[static_cast<std::size_t>(id)];
    return nullptr;
}

// Sizes the profile's list to the catalogue, so it has to run before any trophy lookup can
// succeed. A continuing player's counts are read back within 0 and the kind's cap; a new player
// gets a 0 written for each kind, so later loads find a value.
Routine Player_Data::LoadTrophy_Cor() {
    std::size_t n = DataBase_Manager::Instance->trophyDataArr().size();
    trophyDataArr.assign(n, PlayerTrophy_Data{});
    for (std::size_t i = 0; i < n; ++i) {
        PlayerTrophy_Data& t = trophyDataArr[i];
        t.trophyID = static_cast<std::int32_t>(i);
        std::string key = SaveSystem_Manager::SetRename_Func(SaveType::Trophy_zzzTrophyIDzzz_HaveNum, t.trophyID);
        if (IsContinuePlayer()) {
            t.haveNum = Save().LoadCheckedInt_Func(key, 0, TrophyCap(t.trophyID), 0);
        } else {
            t.haveNum = 0;
            Save().SaveData_Func(std::string_view(key), 0);
        }
    }
    co_return;
}

// Second pass over the list that LoadTrophy_Cor sized; on an empty list it does nothing. It sets
// the types and reads a continuing player's counts again, but applies no effect to any figures.
Routine Player_Data::LoadSetTrophy_Cor() {
    for (std::size_t i = 0; i < trophyDataArr.size(); ++i) {
        PlayerTrophy_Data& t = trophyDataArr[i];
        t.trophyType = static_cast<TrophyType>(i);
        if (IsContinuePlayer())
            t.haveNum = Save().LoadCheckedInt_Func(
                SaveSystem_Manager::SetRename_Func(SaveType::Trophy_zzzTrophyIDzzz_HaveNum, t.trophyID), 0,
                TrophyCap(t.trophyID), 0);
    }
    co_return;
}

// An authored limit above 0 is the cap itself, and 0 or less means the kind falls back to 999,999.
// An unknown id has a cap of 0, so nothing can be held of it.
std::int32_t Player_Data::TrophyCap(std::int32_t trophyID) const {
    const auto& records = DataBase_Manager::Instance->trophyDataArr();
    if (trophyID < 0 || trophyID >= static_cast<std::int32_t>(records.size())) return 0;
    std::int32_t limit = records[static_cast<std::size_t>(trophyID)].amountLimit;
    return limit > 0 ? limit : kMaxUnlimitedTrophies;
}

float Player_Data::GetCalcTrophyEffect_Func(TrophyType trophyType, bool isAll) const {
    return GetCalcTrophyEffect_Func(ToValue(trophyType), isAll);
}

// With isAll false this is the effect of a single trophy; with true it is multiplied by the number
// held. An effect of 2 with three held gives 2 or 6. Unknown ids give 0, which adds nothing to a
// sum.
float Player_Data::GetCalcTrophyEffect_Func(std::int32_t trophyID, bool isAll) const {
    const auto& records = DataBase_Manager::Instance->trophyDataArr();
    if (trophyID < 0 || trophyID >= static_cast<std::int32_t>(records.size())) return 0;
    float e = records[static_cast<std::size_t>(trophyID)].effectValue;
    if (!isAll) return e;
    const PlayerTrophy_Data* t = Trophy(trophyID);
    return t ? e * static_cast<float>(t->haveNum) : 0;
}

// Draws from the whole catalogue, kinds already at their cap included. AddTrophy_Func doesn't draw
// again when it meets a full one; it returns false.
std::int32_t Player_Data::GetTrophyRandID_Func() const {
    return Random::RangeInt(0, static_cast<int>(DataBase_Manager::Instance->trophyDataArr().size()));
}

bool Player_Data::AddTrophy_Func(TrophyType trophyType, bool isAdd) {
    std::int32_t id = trophyType == TrophyType::Random ? GetTrophyRandID_Func() : ToValue(trophyType);
    return AddTrophy_Func(id, isAdd);
}

// With isAdd false this only answers whether there is room for one more and changes nothing. A
// negative id draws a random kind on every call, so a check and a later add with -1 may concern
// different kinds.
bool Player_Data::AddTrophy_Func(std::int32_t trophyID, bool isAdd) {
    if (trophyID < 0) trophyID = GetTrophyRandID_Func();
    PlayerTrophy_Data* t = Trophy(trophyID, "AddTrophy");
    if (!t) return false;
    std::int32_t limit = DataBase_Manager::Instance->trophyDataArr()[static_cast<std::size_t>(trophyID)].amountLimit;
    // A limit of 0 means none was authored; the first test is then skipped and TrophyCap's 999,999
    // is what stops the count.
    bool full = (limit != 0 && t->haveNum >= limit) || t->haveNum >= TrophyCap(trophyID);
    if (full || !isAdd) return !full;
    // The count has to rise before the effect is applied, because the unit rebuild reads the
    // number held. The hero's branches instead add just the one new trophy, hence the 1 passed
    // below.
    t->haveNum += 1;
    SaveInt(SaveType::Trophy_zzzTrophyIDzzz_HaveNum, trophyID, t->haveNum);
    SetTrophyEffect_Func(trophyID, 1);
    return true;
}

std::int32_t Player_Data::GetTrophyNum_Func(std::int32_t trophyID) const {
    const PlayerTrophy_Data* t = Trophy(trophyID);
    return t ? t->haveNum : 0;
}

// Hero kinds are added on top of the live figures, calcNum trophies at a time, so calling this
// twice for the same trophy counts it twice. Unit kinds ignore calcNum, as their rebuild starts
// again from the totals held. heroClass must be set before the call.
void Player_Data::SetTrophyEffect_Func(std::int32_t trophyID, std::int32_t calcNum) {
    const DataBase_Manager& db = *DataBase_Manager::Instance;
    const Hero_Data& hero = db.heroData();
    float e = GetCalcTrophyEffect_Func(trophyID, false);
    float n = static_cast<float>(calcNum);
    CharacterFigures& h = *heroClass;
    switch (static_cast<TrophyType>(trophyID)) {
    // The percentage is taken from the figure before trophies, so bonuses add up and don't
    // compound. With an effect of 5 and a levelled health of 200, the first trophy adds 10 and the
    // second adds 10 again.
    case TrophyType::HealthPoint_Hero: h.healthPoint_Max += n * e * 0.01f * hero_healthPoint_RelativeLevel; break;
    case TrophyType::AttackValue_Hero: h.attackValue += n * e * 0.01f * hero_attackValue_RelativeLevel; break;
    // Percentage points, as the full rebuild adds them; scaling by the record's chance here
    // would give a figure that the next rebuild takes away again.
    case TrophyType::CriticalPercent_Hero: h.criticalPercent += n * e; break;
    // Scaled by the hero record's own bonus, since no levelled figure is kept for it.
    case TrophyType::CriticalBonus_Hero: h.criticalBonus += n * e * 0.01f * hero.criticalBonus; break;
    // Unit trophies reach the samples at once, as the next rebuild would give them.
    case TrophyType::HealthPoint_Unit:
    case TrophyType::AttackValue_Unit:
    case TrophyType::CriticalPercent_Unit:
    case TrophyType::CriticalBonus_Unit:
        for (PlayerUnit_ClassData& u : playerUnitDataArr) RebuildUnitFigures(u);
        break;
    // Monster trophies weaken every monster of a battle when its spawn points form their figures;
    // the samples keep their record figures, so the cut is made once.
    default: break;
    }
}

// ---- Skills ----

void PlayerSkill_Data::Init_Func(std::int32_t id, std::int32_t unlockStage) {
    skillID = id;
    isUnlock = false;
    skillLevel = 1;
    unlockLevel = unlockStage;
}

// Unlocking puts the level back to 1, so a stored level must be applied after this call, as
// LoadSkill_Cor does. On a skill already unlocked it only logs, which protects the level reached.
void PlayerSkill_Data::UnlockSkill_Func() {
    if (isUnlock) {
        LogBug("이미 해금된 스킬을 획득");
        return;
    }
    isUnlock = true;
    skillLevel = 1;
}

void PlayerSkill_Data::LevelUpSkill_Func(std::int32_t value) {
    // -1 asks for one step up from the current level; any other value is taken as the new level
    // itself.
    if (value == -1) {
        // Level 19 still rises to 20; at 20 the level stays and the attempt is logged.
        if (skillLevel < kMaxSkillLevel && skillLevel >= 0)
            ++skillLevel;
        else
            LogBug("스킬 레벨이 최대치에 도달했음에도 레벨업이 발생함");
        return;
    }
    if (value > kMaxSkillLevel) LogBug("스킬 레벨이 최대치에 도달했음에도 레벨업이 발생함");
    skillLevel = value;
}

PlayerSkill_Data* Player_Data::Skill(std::int32_t id) {
    if (id >= 0 && id < static_cast<std::int32_t>(skillDataArr.size())) return &skillDataArr[static_cast<std::size_t>(id)];
    LogBug("스킬ID가 설정치를 벗어났슴다 : " + std::to_string(id));
    return nullptr;
}
const PlayerSkill_Data* Player_Data::Skill(std::int32_t id) const {
    if (id >= 0 && id < static_cast<std::int32_t>(skillDataArr.size())) return &skillDataArr[static_cast<std::size_t>(id)];
    LogBug("스킬ID가 설정치를 벗어났슴다 : " + std::to_string(id));
    return nullptr;
}

// Builds the skill list, attaches the template copies, restores ownership and levels, then
// restores the choice for each grade. Ownership is worked out from m_stageID_Normal, so the stage
// progress has to be in place before this runs.
Routine Player_Data::LoadSkill_Cor() {
    const auto& records = DataBase_Manager::Instance->skillDataArr();
    skillDataArr.assign(records.size(), PlayerSkill_Data{});
    for (std::size_t i = 0; i < records.size(); ++i) skillDataArr[i].Init_Func(static_cast<std::int32_t>(i), records[i].unlockLevel);
    // The profile's own copy of each skill template; the skill system adopts them.
    std::vector<Skill_Parent*> skillCopies;
    // The hook is optional. Without it, or when it returns fewer copies than there are skills, the
    // remaining skills get no template from the loop below.
    if (createSkillCopies) skillCopies = createSkillCopies(gameObject());
    for (std::size_t i = 0; i < skillDataArr.size() && i < skillCopies.size(); ++i) skillDataArr[i].skillParentClass = skillCopies[i];

    int progress = m_stageID_Normal;
    if (IsContinuePlayer() || isTest_Stage) {
        for (PlayerSkill_Data& k : skillDataArr) {
            // Ownership isn't stored for skills; it follows from progress at each load, with skill
            // 0 as the starting one. This goes before the level is set because unlocking resets
            // the level to 1.
            if (OwnedAtLoad(progress, k.unlockLevel, k.skillID == 0)) k.UnlockSkill_Func();
            // Test profiles get a level from progress: stage 57 gives 57 / 10 + 1 = 6, and from
            // stage 190 on the result is held at 20. Otherwise the stored level is used, or 1
            // where there is none.
            int level = isTest_Stage
                            ? std::min(progress / 10 + 1, kMaxSkillLevel)
                            : Save().LoadCheckedInt_Func(
                                  SaveSystem_Manager::SetRename_Func(SaveType::Skill_zzzSkillIDzzz_Level, k.skillID), 0,
                                  kMaxSkillLevel, 1);
            LevelUpSkill_Func(k.skillID, level);
        }
    } else {
        // A new player owns skill 0 only, but level 1 is saved for all skills, the locked ones
        // too.
        UnlockSkill_Func(0);
        for (PlayerSkill_Data& k : skillDataArr) LevelUpSkill_Func(k.skillID, 1);
    }

    int skills = static_cast<int>(skillDataArr.size());
    for (int g = 0; g < kSkillGrades; ++g) {
        std::string key = SaveSystem_Manager::SetRename_Func(SaveType::Skill_zzzSlotIDzzz_SkillID, g);
        if (IsContinuePlayer()) {
            // The full integer range is allowed here so that a bad id arrives as it was stored and
            // can be turned into -1, no choice. Bounding it to the catalogue would select some
            // other skill instead.
            int id = Save().LoadCheckedInt_Func(key, INT32_MIN, INT32_MAX, -1);
            // A damaged save must not name a skill the catalogue doesn't have.
            if (id != -1 && (id < 0 || id >= skills)) {
                LogBug("스킬 등급 " + std::to_string(g) + "의 스킬ID가 설정치를 벗어났슴다 : " + std::to_string(id));
                id = -1;
            }
            selectSkillIDArr[static_cast<std::size_t>(g)] = id;
        } else {
            // A new player starts with skill 0 chosen in grade 0 and nothing chosen in the other
            // grades.
            selectSkillIDArr[static_cast<std::size_t>(g)] = g == 0 ? 0 : -1;
            Save().SaveData_Func(std::string_view(key), selectSkillIDArr[static_cast<std::size_t>(g)]);
        }
    }
    co_return;
}

void Player_Data::UnlockSkill_Func(std::int32_t skillID) {
    PlayerSkill_Data* k = Skill(skillID);
    if (!k) return;
    // Remembered before the call, which changes the flag. Saving for a skill that was already
    // unlocked would overwrite its stored level with 1.
    bool wasLocked = !k->isUnlock;
    k->UnlockSkill_Func();
    if (wasLocked) SaveInt(SaveType::Skill_zzzSkillIDzzz_Level, skillID, 1);
}

void Player_Data::LevelUpSkill_Func(std::int32_t skillID, std::int32_t fixedLevel) {
    PlayerSkill_Data* k = Skill(skillID);
    if (!k) return;
    k->LevelUpSkill_Func(fixedLevel);
    // Saves the level the record ended up with, since fixedLevel may be the -1 that means one step
    // up.
    SaveInt(SaveType::Skill_zzzSkillIDzzz_Level, skillID, k->skillLevel);
}

std::int32_t Player_Data::GetSkillLevel_Func(std::int32_t skillID) const {
    const PlayerSkill_Data* k = Skill(skillID);
    return k ? k->skillLevel : 0;
}

// The cost grows by 10 for each level above 1: a first cost of 100 becomes 140 at level 5. The sum
// is made in 64 bits and then held within 0..INT32_MAX, so a level of 0 with a small first cost
// can't give a negative price.
std::int32_t Player_Data::GetSkillUpCost_Func(std::int32_t skillID) const {
    const PlayerSkill_Data* k = Skill(skillID);
    if (!k) return 0;
    std::int64_t cost = DataBase_Manager::Instance->skillDataArr()[static_cast<std::size_t>(skillID)].upgradeInitCost +
                        10 * (static_cast<std::int64_t>(k->skillLevel) - 1);
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(cost, 0, INT32_MAX));
}

void Player_Data::SelectSkill_Func(std::int32_t grade, bool isUpSkill) {
    if (grade < 0 || grade >= kSkillGrades) {
        LogBug("스킬 등급이 설정치를 벗어났슴다 : " + std::to_string(grade));
        return;
    }
    // Each grade offers a pair of neighbouring ids, the even one for the upper choice. Grade 2
    // gives skill 4 when isUpSkill is true and skill 5 when it is false.
    std::int32_t id = isUpSkill ? 2 * grade : 2 * grade + 1;
    selectSkillIDArr[static_cast<std::size_t>(grade)] = id;
    SaveInt(SaveType::Skill_zzzSlotIDzzz_SkillID, grade, id);
}

// ---- Drinks ----

PlayerDrink_Data* Player_Data::Drink(std::int32_t id) {
    if (id >= 0 && id < static_cast<std::int32_t>(drinkDataArr.size())) return &drinkDataArr[static_cast<std::size_t>(id)];
    LogBug("드링크ID가 설정치를 벗어났슴다 : " + std::to_string(id));
    return nullptr;
}
const PlayerDrink_Data* Player_Data::Drink(std::int32_t id) const {
    if (id >= 0 && id < static_cast<std::int32_t>(drinkDataArr.size())) return &drinkDataArr[static_cast<std::size_t>(id)];
    LogBug("드링크ID가 설정치를 벗어났슴다 : " + std::to_string(id));
    return nullptr;
}

Routine Player_Data::LoadDrink_Cor() {
    std::size_t n = DataBase_Manager::Instance->drinkDataArr().size();
    drinkDataArr.assign(n, PlayerDrink_Data{});
    for (std::size_t i = 0; i < n; ++i) {
        PlayerDrink_Data& d = drinkDataArr[i];
        d.drinkID = static_cast<std::int32_t>(i);
        d.drinkType = static_cast<DrinkType>(i);
        // Arming isn't saved, so every drink starts a session switched off, whatever the stock.
        d.isUse = false;
        std::string key = SaveSystem_Manager::SetRename_Func(SaveType::Drink_zzzDrinkIDzzz_HaveNum, d.drinkID);
        if (IsContinuePlayer()) {
            d.haveNum = Save().LoadCheckedInt_Func(key, 0, INT32_MAX, 0);
        } else {
            d.haveNum = 0;
            Save().SaveData_Func(std::string_view(key), 0);
        }
    }
    co_return;
}

void Player_Data::AddDrink_Func(std::int32_t drinkID, std::int32_t addNum) {
    PlayerDrink_Data* d = Drink(drinkID);
    if (!d) return;
    // A negative addNum takes stock away and stops at 0; a large one stops at INT32_MAX.
    d->haveNum = SaturatedAdd(d->haveNum, addNum);
    SaveInt(SaveType::Drink_zzzDrinkIDzzz_HaveNum, drinkID, d->haveNum);
}

// The result says whether the drink is in stock, not whether it is now armed: switching off a
// drink that is in stock returns true. With no stock the drink is disarmed even if isOn was true.
bool Player_Data::SetDrinkUse_Func(std::int32_t drinkID, bool isOn) {
    PlayerDrink_Data* d = Drink(drinkID);
    if (!d) return false;
    if (d->haveNum <= 0) {
        d->isUse = false;
        return false;
    }
    d->isUse = isOn;
    return true;
}

// Takes one from the stock and saves it, without asking whether the drink was armed. With two left
// it stays armed for the next use; taking the last one disarms it.
void Player_Data::UseDrink_Func(std::int32_t drinkID) {
    PlayerDrink_Data* d = Drink(drinkID);
    if (!d) return;
    if (d->haveNum <= 0) {
        LogBug(std::string("다음 드링크의 재고가 없습니다.") + ToName(static_cast<DrinkType>(drinkID)));
        return;
    }
    d->haveNum -= 1;
    SaveInt(SaveType::Drink_zzzDrinkIDzzz_HaveNum, drinkID, d->haveNum);
    if (d->haveNum <= 0) d->isUse = false;
}

// An unknown id counts as not armed, after the lookup has logged it.
bool Player_Data::CheckDrinkUse_Func(std::int32_t drinkID) const {
    const PlayerDrink_Data* d = Drink(drinkID);
    return d && d->isUse;
}

std::int32_t Player_Data::GetDrinkNum_Func(std::int32_t drinkID) const {
    const PlayerDrink_Data* d = Drink(drinkID);
    return d ? d->haveNum : 0;
}
