// Runs a battle from entry to result: chooses the stage's monster kinds, starts play when the
// opening brings the hero in, gives the enemy building its health, activates the spawn points,
// keeps the clocks, releases waves (spawn bonuses, mid-bosses, the boss), decides victory or
// defeat, builds the rewards and, when a result button is pressed, grants them and moves on.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "characters/BattleLinks.h"
#include "data/Enums.h"
#include "data/Store_Data.h"
#include "platform/behaviour.h"
#include "platform/math.h"
#include "platform/routine.h"

class BattleSpawn_Script;
class ChickenHouse_Script;
class Pause_Script;
class Player_Script;
class RectTransform;
class Result_Script;
class SceneObject;
class Text;
class Unit_Script;

class Battle_Manager : public Cloneable<Battle_Manager>, public BattleLink_Parent {
public:
    static Battle_Manager* Instance;
    ~Battle_Manager() override;

    // Authored references and placement values (set by the scene builder).
    Player_Script* playerClass = nullptr;
    RectTransform* battleUITrf = nullptr;
    ChickenHouse_Script* chickenHouseClass = nullptr;
    std::array<std::string, 3> chickenHouseSpriteArr;  // normal, special, destroyed
    Result_Script* resultClass = nullptr;
    Pause_Script* pauseClass = nullptr;
    // The lobby's party display, returned to the pool when the hero enters the stage.
    std::function<void()> hideLobbyParty;
    Text* battleTimer = nullptr;
    std::array<SceneObject*, 4> drinkObjArr{};
    SceneObject* spawnTrf_Ally = nullptr;
    SceneObject* spawnTrf_Enemy = nullptr;
    Vector3 spawnPos_Ally, spawnPos_Enemy;
    float spawnPosX_Range = 0, spawnPosY_Min = 0, spawnPosY_Max = 0;
    float spawnJumpPower_Min = 0, spawnJumpPower_Max = 0, spawnDelay = 0, jumpTime_Relative = 0;
    std::array<bool, 5> isTestSpawnAlly{};
    std::int32_t b_min_setting = 3;
    std::int32_t MidBossStage = 5, BossStage = 0;
    bool MosterUnit_TestFlag = false;
    std::array<std::int32_t, 5> MonsterUnit_TestActive{};
    bool hasTutorials = false;  // set by the scene once the tutorial system is part of it

    // Spawn points.
    std::vector<BattleSpawn_Script*> spawnClassArr_Ally;
    std::vector<BattleSpawn_Script*> activeSapwnClassList_Ally;
    std::vector<BattleSpawn_Script*> spawnClassArr_Enemy;
    std::vector<BattleSpawn_Script*> activeSpawnClassList_Enemy;
    std::vector<BattleSpawn_Script*> activeSpawnClassList_MidEnemy;
    std::vector<std::int32_t> spawnEnemyIDList;

    // The current battle.
    BattleType battleType = BattleType::None;
    std::int32_t battleID = 0;
    BattleState battleState() const override { return m_BattleState; }
    BattleType GetBattleType_Func() const override { return battleType; }
    std::vector<Reward_Data> rewardDataList;
    std::int32_t stageClearGold = 0;
    float battleTime = 0;
    std::int32_t killCount = 0;
    float goldBonus = 0;
    float b_timer = 0, b_timer_display = 0;
    std::int32_t b_min_display = 0;
    std::array<bool, 10> isSpawnWaveArr{};
    std::array<bool, 10> isSpawnWaveArrMidBoss{};
    std::array<bool, 3> isSpawnWaveArrBoss{};
    bool lastVictory = false;

    Routine Init_Cor();
    void BattleEnter_Func(BattleType battleType, std::int32_t stageID);
    void HeroEnterStage_Func();
    Unit_Script* OnSpawnAllyUnit_Func(std::int32_t unitID);
    void SetMonsterSpawnBonus_Func(std::int32_t spawnWaveLevel) override;
    void OnSpawnMidBossUnit_Func(std::int32_t spawnWaveLevel) override;
    void OnSpawnBossUnit_Func(std::int32_t spawnWaveLevel);
    // A dying monster tells the battle here.
    void CountKillMonster_Func(std::int32_t monsterID) override;
    void OnMoveLeft_Func();
    void OnMoveRight_Func();
    void OnMoveOver_Func();
    void Pause_Func();
    void Resume_Func();
    void GameClear_Func();
    void GameOver_Func(bool isPause) override;
    void OnResult_Func(bool isVictory);
    void NextStage_Func();
    void Retry_Func();
    void ExitBattle_Func();

    // Rewards, in the order the result builds them.
    void GetRewardGold_Func(bool isVictory);
    void GetRewardMineral_Func(bool isVictory);
    void GetRewardFood_Func(bool isVictory);
    void GetRewardUnit_Func(bool isVictory);
    void GetRewardSkill_Func(bool isVictory);
    void GetRewardTrophy_Func(bool isVictory);
    void SetRewardOnPlayer_Func();
    // The save as the grant will leave it, written with the result: the outcome of a battle (the
    // stage, the failed-attempt count, the drinks used and every reward) is one commit, so a run
    // that ends at any moment keeps all of it or none. Memory gets the rewards at the button
    // press as before, and those writes then change nothing on disk.
    void SaveRewardsAhead_Func();

    // The building's health for a stage, and the wave figures, as pure functions of the stage.
    static float HouseGrowth(float perStage, std::int32_t stage);
    struct WaveBonus {
        std::int32_t bonus;
        float seconds;
        bool strongRoll;
    };
    static WaveBonus WaveBonusOf(BattleType type, std::int32_t level, std::int32_t stage);

    void Update() override;  // the back key

private:
    void CheckSpawnMonsterID_Func();
    void CheckDrink_Func();
    void BattlePlay_Func();
    Routine OnBattleTimer_Cor();
    Routine OnBattleTimerDisplay_Cor();
    Routine ResultUI_Cor(bool isVictory);
    void ResetClock();
    void ClearBattleData_Func();
    void ClearSpawnData_Func();
    void SetHouseLook(int look);

    BattleState m_BattleState = BattleState::None;
};
