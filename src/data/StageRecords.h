// The player's records: per stage of each battle type the best winning time, the most kills and
// the stars (one for a victory, one more for a victory in which the hero never fell below half
// health, one more for a victory under the stage's par time), and the statistics of all play.
// Each battle's outcome is written in one go, inside the battle's own outcome commit.
#pragma once
#include <cstdint>
#include <string>

#include "data/Enums.h"

class SaveSystem_Manager;
struct Tuning_Data;

struct StageRecord {
    std::int32_t bestCentis = 0;  // best winning time in hundredths of a second; 0 = never won
    std::int32_t mostKills = 0;
    std::int32_t stars = 0;       // 0..3, the most earned in one battle
};

struct PlayStats {
    std::int32_t battles = 0, victories = 0, kills = 0, goldEarned = 0, mineralsEarned = 0, secondsPlayed = 0;
};

struct BattleOutcome {
    BattleType type = BattleType::Normal;
    std::int32_t stage = 1;
    bool victory = false;
    float seconds = 0;              // the battle's time
    std::int32_t kills = 0;
    float heroLowestHealth = 1;     // the least the hero held, as a fraction of its most
    std::int32_t gold = 0, minerals = 0;  // the rewards it brought
};

namespace stage_records {
inline constexpr std::int32_t kMaxCentis = 360'000'000;  // a thousand hours
inline constexpr std::int32_t kStars = 3;

// "Record_Normal_3_BestTime", "..._MostKills", "..._Stars".
std::string Key(BattleType type, std::int32_t stage, const char* field);
inline constexpr const char* kFields[3] = {"BestTime", "MostKills", "Stars"};
inline constexpr const char* kStatKeys[6] = {"Stats_Battles",   "Stats_Victories",      "Stats_Kills",
                                              "Stats_GoldEarned", "Stats_MineralsEarned", "Stats_SecondsPlayed"};

// The par time of a stage, from the tuning data. A special battle is won by outlasting its
// countdown, so its par is the countdown itself.
float ParSeconds(const Tuning_Data& tuning, BattleType type, std::int32_t stage);
std::int32_t StarsOf(const BattleOutcome& o, float parSeconds);

StageRecord Load(SaveSystem_Manager& save, BattleType type, std::int32_t stage);
PlayStats LoadStats(SaveSystem_Manager& save);
// The battle's outcome into the record of its stage and the statistics.
void Record(SaveSystem_Manager& save, const BattleOutcome& o, float parSeconds);
// Whole seconds of play added to the statistics.
void AddPlayTime(SaveSystem_Manager& save, std::int32_t seconds);
}  // namespace stage_records
