/*
 * Keeps the best results per stage and running totals over all play, as integers in the save
 * store. Record compares a finished battle with the stored bests, writes those it beats and adds
 * to the totals, all in one transaction. Reads go through the repairing loader, so even loading a
 * record can write.
 */
#include "data/StageRecords.h"

#include <algorithm>
#include <cmath>

#include "data/ContentData.h"
#include "data/Player_Data.h"
#include "data/SaveSystem_Manager.h"

namespace stage_records {
namespace {

// A stored figure, bounded and repaired like every other; absent reads as 0.
std::int32_t Read(SaveSystem_Manager& save, const std::string& key, std::int32_t hi) {
    return save.store && save.store->HasKey(key) ? save.LoadCheckedInt_Func(key, 0, hi, 0) : 0;
}

void Add(SaveSystem_Manager& save, const char* key, std::int64_t amount) {
    // Zero or negative amounts are skipped without a write, so totals do not go down. The sum is
    // limited to INT32_MAX instead of wrapping.
    if (amount <= 0) return;
    save.SaveData_Func(key, Player_Data::SaturatedAdd(Read(save, key, INT32_MAX), amount, 0, INT32_MAX));
}

}  // namespace

std::string Key(BattleType type, std::int32_t stage, const char* field) {
    return std::string("Record_") + (type == BattleType::Special ? "Special_" : "Normal_") + std::to_string(stage) +
           "_" + field;
}

float ParSeconds(const Tuning_Data& t, BattleType type, std::int32_t stage) {
    if (type == BattleType::Special) return static_cast<float>(t.b_min_setting) * 60.f;
    // With a base of 60 and 5 per stage, stage 4 gets 60 + 3 * 5 = 75 seconds.
    return t.parSeconds_Base + t.parSeconds_PerStage * static_cast<float>(std::max(stage - 1, 0));
}

std::int32_t StarsOf(const BattleOutcome& o, float parSeconds) {
    if (!o.victory) return 0;
    // Both limits are inclusive. A win with health down to exactly 0.5 in 80 seconds, against a
    // par of 75, earns 2 stars.
    return 1 + (o.heroLowestHealth >= 0.5f ? 1 : 0) + (o.seconds <= parSeconds ? 1 : 0);
}

StageRecord Load(SaveSystem_Manager& save, BattleType type, std::int32_t stage) {
    StageRecord r;
    r.bestCentis = Read(save, Key(type, stage, "BestTime"), kMaxCentis);
    r.mostKills = Read(save, Key(type, stage, "MostKills"), INT32_MAX);
    r.stars = Read(save, Key(type, stage, "Stars"), kStars);
    return r;
}

PlayStats LoadStats(SaveSystem_Manager& save) {
    PlayStats s;
    // The order must match kStatKeys, since the two are paired by index.
    std::int32_t* fields[6] = {&s.battles, &s.victories, &s.kills, &s.goldEarned, &s.mineralsEarned, &s.secondsPlayed};
    for (int i = 0; i < 6; ++i) *fields[i] = Read(save, kStatKeys[i], INT32_MAX);
    return s;
}

void Record(SaveSystem_Manager& save, const BattleOutcome& o, float parSeconds) {
    if (!save.store || o.stage < 1) return;
    // Opened before Load, so any repairs made there join the same commit.
    SettingsStore::Transaction group(*save.store);  // joins the battle's outcome commit
    const StageRecord was = Load(save, o.type, o.stage);
    if (o.victory) {
        // 83.456 seconds becomes 8346. The floor of 1 matters because 0 means never won.
        double c = std::round(static_cast<double>(std::max(o.seconds, 0.f)) * 100.0);
        auto centis = static_cast<std::int32_t>(std::clamp(c, 1.0, static_cast<double>(kMaxCentis)));
        if (was.bestCentis == 0 || centis < was.bestCentis) save.SaveData_Func(Key(o.type, o.stage, "BestTime"), centis);
    }
    // Kills count after a defeat too, unlike times and stars.
    if (o.kills > was.mostKills) save.SaveData_Func(Key(o.type, o.stage, "MostKills"), o.kills);
    if (std::int32_t stars = StarsOf(o, parSeconds); stars > was.stars) save.SaveData_Func(Key(o.type, o.stage, "Stars"), stars);
    Add(save, "Stats_Battles", 1);
    if (o.victory) Add(save, "Stats_Victories", 1);
    Add(save, "Stats_Kills", o.kills);
    Add(save, "Stats_GoldEarned", o.gold);
    Add(save, "Stats_MineralsEarned", o.minerals);
    group.Commit();
}

void AddPlayTime(SaveSystem_Manager& save, std::int32_t seconds) { Add(save, "Stats_SecondsPlayed", seconds); }

}  // namespace stage_records
