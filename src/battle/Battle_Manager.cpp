/*
 * Runs a battle from entry to result over one spawn point per kind, which Init_Cor builds and each
 * battle reuses. BattleEnter_Func picks the monsters and sets the state to Start;
 * HeroEnterStage_Func leads to BattlePlay_Func, which activates the spawn points and starts the
 * clocks; GameClear_Func or GameOver_Func then ends in OnResult_Func, which commits rewards and
 * records. The next stage, a retry and the exit pass through ClearBattleData_Func. m_BattleState
 * steers this: the clock loops run only in Play, and Result lets a battle end just once.
 */
#include "battle/Battle_Manager.h"

#include "services/TutorialSystem_Manager.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "battle/BattleSpawn_Script.h"
#include "battle/ChickenHouse_Script.h"
#include "battle/Pause_Script.h"
#include "battle/Enviroment_Manager.h"
#include "battle/Result_Script.h"
#include "characters/Player_Script.h"
#include "characters/Unit_Script.h"
#include "core/Game_Manager.h"
#include "data/DataBase_Manager.h"
#include "data/PlayTime_Script.h"
#include "data/Player_Data.h"
#include "data/SaveSystem_Manager.h"
#include "data/StageRecords.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/scene_object.h"
#include "platform/sprite_renderer.h"
#include "platform/text_format.h"
#include "platform/tween.h"
#include "platform/ui.h"
#include "services/SoundSystem_Manager.h"
#include "skills/SkillSystem_Manager.h"

Battle_Manager* Battle_Manager::Instance = nullptr;

namespace {
constexpr std::int32_t kBossMonsterId = 7;
// Order matters as well as content: BattlePlay_Func fills activeSpawnClassList_MidEnemy in this
// order and OnSpawnMidBossUnit_Func draws by position, so position 5 means id 10 when all these
// kinds exist.
constexpr std::int32_t kMidBossIds[] = {0, 1, 2, 3, 4, 10, 11};

void PlaySfx(SoundType type) {
    if (SoundSystem_Manager::Instance) SoundSystem_Manager::Instance->PlaySFX_Func(type);
}
}  // namespace

Battle_Manager::~Battle_Manager() {
    if (Instance != this) return;
    Instance = nullptr;
}

Routine Battle_Manager::Init_Cor() {
    // Needs DataBase_Manager ready. Spawn points are appended in id order, so an ally or monster
    // id is also the index into its array, and later lookups rely on that. The arrays are not
    // cleared first, so this must run only once.
    Instance = this;
    BattleLink_Parent::Instance = this;  // fighters reach the battle through the link
    const DataBase_Manager& db = *DataBase_Manager::Instance;
    for (std::int32_t i = 0; i < db.GetUnitMaxNum_Func(); ++i) {
        SceneObject* o = gameObject()->CreateChild("SpawnObjAlly_" + std::to_string(i) + "_" + db.GetUnitName_Func(i));
        BattleSpawn_Script* s = o->AddComponent<BattleSpawn_Script>();
        s->Init_Func(this, GroupType::Ally, i, db.GetUnitClass_Func(i));
        spawnClassArr_Ally.push_back(s);
    }
    for (std::int32_t i = 0; i < db.GetMonsterMaxNum_Func(); ++i) {
        SceneObject* o = gameObject()->CreateChild("GameObject");
        BattleSpawn_Script* s = o->AddComponent<BattleSpawn_Script>();
        s->Init_Func(this, GroupType::Enemy, i, db.GetMonsterClass_Func(i));
        spawnClassArr_Enemy.push_back(s);
    }
    activeSapwnClassList_Ally.clear();
    activeSpawnClassList_Enemy.clear();
    activeSpawnClassList_MidEnemy.clear();
    isSpawnWaveArr.fill(false);
    isSpawnWaveArrMidBoss.fill(false);
    isSpawnWaveArrBoss.fill(false);
    if (resultClass) resultClass->Init_Func(this);
    if (pauseClass) pauseClass->Init_Func(this);
    co_return;
}

// ---- Entry ----

void Battle_Manager::BattleEnter_Func(BattleType type, std::int32_t stageID) {
    // The type and stage must be set before CheckSpawnMonsterID_Func, which compares battleID with
    // the unlock levels. No spawn point is activated yet: that waits for HeroEnterStage_Func.
    m_BattleState = BattleState::Start;
    battleType = type;
    battleID = stageID;
    heroLowestHealth = 1;
    if (PlayTime_Script::Instance) PlayTime_Script::Instance->HoldWrites();
    CheckSpawnMonsterID_Func();
    if (battleUITrf) {
        RectTransform* r = battleUITrf;
        r->gameObject()->SetActive(true);
        TweenTo([r] { return r->sizeDelta; }, [r](Vector2 v) { r->sizeDelta = v; }, Vector2{0, 0}, 0.5f, r->gameObject());
    }
    CheckDrink_Func();
    if (SkillSystem_Manager::Instance) SkillSystem_Manager::Instance->BattleEnter_Func();  // the skill buttons
    if (Player_Data::Instance) Player_Data::Instance->DeactiveWealthUI_Func();
    if (SoundSystem_Manager::Instance)
        SoundSystem_Manager::Instance->PlayBGM_Func(static_cast<SoundType>(Random::RangeInt(2, 5)));
    // Each wave fires at most once a battle, and these flags hold that; left set, the waves of the
    // next battle would not come.
    isSpawnWaveArr.fill(false);
    isSpawnWaveArrMidBoss.fill(false);
    isSpawnWaveArrBoss.fill(false);
    if (battleTimer) battleTimer->gameObject()->SetActive(type == BattleType::Special);
}

void Battle_Manager::CheckSpawnMonsterID_Func() {
    // Chooses up to five different kinds unlocked at this stage: one melee kind first, if there is
    // one, then others of any type but the boss's. The test flag replaces the draw with a fixed
    // list.
    spawnEnemyIDList.clear();
    if (MosterUnit_TestFlag) {
        spawnEnemyIDList.assign(MonsterUnit_TestActive.begin(), MonsterUnit_TestActive.end());
        return;
    }
    const DataBase_Manager& db = *DataBase_Manager::Instance;
    int n = db.GetMonsterMaxNum_Func();
    std::vector<bool> available(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k)
        available[static_cast<std::size_t>(k)] = battleID >= db.monsterDataObjArr()[static_cast<std::size_t>(k)].unlockLevel;
    // Starts at a random kind and walks on round the table until one fits, so it finds a match
    // whenever there is one and gives -1 only when none is left. With n = 12 and s = 10 the order
    // is 10, 11, 0, 1 and on. A kind that follows unavailable ones is therefore drawn more often.
    auto pick = [&](bool melee) -> int {
        int s = Random::RangeInt(0, n);
        for (int step = 0; step < n; ++step) {
            int k = (s + step) % n;
            if (!available[static_cast<std::size_t>(k)]) continue;
            MonsterType t = db.GetMonsterType_Func(k);
            if (melee ? t == MonsterType::Melee : t != MonsterType::Boss) return k;
        }
        return -1;
    };
    if (int first = pick(true); first >= 0) {
        spawnEnemyIDList.push_back(first);
        available[static_cast<std::size_t>(first)] = false;
    }
    while (spawnEnemyIDList.size() < 5) {
        int k = pick(false);
        if (k < 0) break;
        spawnEnemyIDList.push_back(k);
        available[static_cast<std::size_t>(k)] = false;
    }
}

void Battle_Manager::CheckDrink_Func() {
    Player_Data* p = Player_Data::Instance;
    if (!p) return;
    // The icons' places, left to right, whichever icon stands in each now: the armed ones take the
    // first places in drink order, so no gap stands where an unarmed drink would be.
    std::vector<RectTransform*> rects;
    std::vector<Vector2> slots;
    for (SceneObject* o : drinkObjArr)
        if (RectTransform* r = o ? o->GetComponent<RectTransform>() : nullptr) {
            rects.push_back(r);
            slots.push_back(r->anchoredPosition);
        }
    // An earlier battle may have moved the icons, so the places are put back in left-to-right
    // order before they are given out.
    std::sort(slots.begin(), slots.end(), [](Vector2 a, Vector2 b) { return a.x < b.x; });
    // Armed icons fill places from the left and unarmed ones from the right, so no place is given
    // twice. With four places and drinks 1 and 3 armed, drink 0 goes to place 3, 1 to 0, 2 to 2
    // and 3 to 1.
    std::size_t next = 0, last = slots.size();
    for (int d = 0; d < 4; ++d) {
        bool armed = p->CheckDrinkUse_Func(d);
        if (SceneObject* o = drinkObjArr[static_cast<std::size_t>(d)]) {
            o->SetActive(armed);
            if (RectTransform* r = o->GetComponent<RectTransform>(); r && next < last)
                r->anchoredPosition = armed ? slots[next++] : slots[--last];
        }
        if (armed && p->GetDrinkNum_Func(d) < 1)
            LogBug(std::string("다음 드링크의 재고가 없습니다.") + ToName(static_cast<DrinkType>(d)));
    }
}

void Battle_Manager::HeroEnterStage_Func() {
    if (hideLobbyParty) hideLobbyParty();
    // Should the clip's start event arrive after the battle has been decided, the finished battle
    // must not go back to Play.
    if (m_BattleState == BattleState::Result) return;
    // Old timers and bonuses are stopped before BattlePlay_Func activates the spawn points; the
    // other way round this would end the new timers too.
    for (BattleSpawn_Script* s : spawnClassArr_Ally) s->Stop_CorFunc();
    for (BattleSpawn_Script* s : spawnClassArr_Enemy) s->Stop_CorFunc();
    BattlePlay_Func();
    Player_Data* p = Player_Data::Instance;
    if (p && TutorialSystem_Manager::Instance) {
        if (battleType == BattleType::Normal && !p->isTutorial_ControlGuide)
            TutorialSystem_Manager::Instance->OnTutorial_Func(TutorialType::ControlGuide, true);
        else if (battleType == BattleType::Special && !p->isTutorial_SpecialBattle)
            TutorialSystem_Manager::Instance->OnTutorial_Func(TutorialType::SpecialBattle, true);
    }
}

float Battle_Manager::HouseGrowth(float p, std::int32_t s) {
    // Multiplies the growth per stage by bracket, upper bounds inclusive. From stage 400 on it
    // adds 3000 instead: p = 2.5 gives 3000 at stage 399 and 3002.5 at stage 400.
    if (s <= 4) return p;
    if (s <= 9) return p * 3;
    if (s <= 50) return p * 6;
    if (s <= 99) return p * 12;
    if (s <= 149) return p * 30;
    if (s <= 199) return p * 60;
    if (s <= 249) return p * 120;
    if (s <= 299) return p * 300;
    if (s <= 349) return p * 600;
    if (s <= 399) return p * 1200;
    return p + 3000;
}

void Battle_Manager::SetHouseLook(int look) {
    if (!chickenHouseClass || !chickenHouseClass->unitRend) return;
    chickenHouseClass->unitRend->sprite = chickenHouseSpriteArr[static_cast<std::size_t>(look)];
    // Ruins carry no health bar: the building has fallen (or the special battle's time ran out).
    if (look == 2 && chickenHouseClass->hpRend_Group) chickenHouseClass->hpRend_Group->gameObject()->SetActive(false);
}

void Battle_Manager::BattlePlay_Func() {
    // Set before the clocks start, because their loops run only while the state is Play.
    m_BattleState = BattleState::Play;
    Player_Data* profile = Player_Data::Instance;
    if (playerClass) playerClass->BattleEnter_Func();

    if (chickenHouseClass) {
        const DataBase_Manager& db = *DataBase_Manager::Instance;
        // The growth is five times larger in a special battle, and the trophy takes t percent off.
        // With a base growth of 0.1, stage 10 gives p = 0.6, so the house has 0.6 * 10 + 1 = 7
        // times its default health in a normal battle and 3 * 10 + 1 = 31 times in a special one,
        // before the trophy.
        float p = HouseGrowth(db.chickenHouseHp_LevelPerBonus, battleID);
        float q = battleType == BattleType::Normal ? p : p * 5;
        float t = profile ? profile->GetCalcTrophyEffect_Func(TrophyType::HealthPoint_House, true) : 0;
        chickenHouseClass->healthPoint_Max =
            (1 - 0.01f * t) * db.chickenHouseHp_Default * (q * static_cast<float>(battleID) + 1);
        chickenHouseClass->Init_Func(GroupType::Enemy);
        chickenHouseClass->OnLanding_Func();
        SetHouseLook(battleType == BattleType::Normal ? 0 : 1);
    }
    if (profile && playerClass && profile->CheckDrinkUse_Func(DrinkType::Critical))
        playerClass->SetDrinkBonus_Func(DrinkType::Critical, true);

    activeSapwnClassList_Ally.clear();
    if (profile) {
        bool hpDrink = profile->CheckDrinkUse_Func(DrinkType::Health);
        for (std::int32_t id : profile->partyUnitIdArr) {
            if (id < 0 || id >= static_cast<std::int32_t>(spawnClassArr_Ally.size())) continue;
            BattleSpawn_Script* s = spawnClassArr_Ally[static_cast<std::size_t>(id)];
            activeSapwnClassList_Ally.push_back(s);
            s->ActiveSpawn_Func(battleType, battleID, hpDrink, false);
        }
    }
    activeSpawnClassList_Enemy.clear();
    activeSpawnClassList_MidEnemy.clear();
    auto enemy = [this](std::int32_t id) -> BattleSpawn_Script* {
        return id >= 0 && id < static_cast<std::int32_t>(spawnClassArr_Enemy.size()) ? spawnClassArr_Enemy[static_cast<std::size_t>(id)]
                                                                                        : nullptr;
    };
    for (std::int32_t id : spawnEnemyIDList) {
        if (BattleSpawn_Script* s = enemy(id)) {
            activeSpawnClassList_Enemy.push_back(s);
            s->ActiveSpawn_Func(battleType, battleID, false, false);
        }
    }
    if (BattleSpawn_Script* boss = enemy(kBossMonsterId)) {
        // The boss goes in last, because OnSpawnBossUnit_Func takes the list's last entry. Its
        // activation starts no timer, so it has to be asked for.
        activeSpawnClassList_Enemy.push_back(boss);
        boss->ActiveSpawn_BossFunc(battleType, battleID, false, false);
    }
    for (std::int32_t id : kMidBossIds) {
        if (BattleSpawn_Script* s = enemy(id)) {
            activeSpawnClassList_MidEnemy.push_back(s);
            s->ActiveSpawn_MidBossFunc(battleType, battleID, false, false);
        }
    }
    // The display clock fires waves on the lists filled above, so it starts after them.
    StartRoutine("OnBattleTimer_Cor", OnBattleTimer_Cor());
    StartRoutine("OnBattleTimerDisplay_Cor", OnBattleTimerDisplay_Cor());
    killCount = 0;
}

Unit_Script* Battle_Manager::OnSpawnAllyUnit_Func(std::int32_t unitID) {
    if (unitID < 0 || unitID >= static_cast<std::int32_t>(spawnClassArr_Ally.size())) {
        LogBug("유닛ID가 설정치를 벗어났슴다");
        return nullptr;
    }
    return spawnClassArr_Ally[static_cast<std::size_t>(unitID)]->OnSpawningAlly_Func(false);
}

// ---- Clocks ----

Routine Battle_Manager::OnBattleTimer_Cor() {
    battleTime = 0;
    while (m_BattleState == BattleState::Play) {
        co_await NextFixedStep();
        // The state can change during the wait; testing again keeps the step after the end out of
        // battleTime. Fifty steps of 0.02 make one second.
        if (m_BattleState != BattleState::Play) break;
        battleTime += 0.02f;
    }
}

void Battle_Manager::ResetClock() {
    b_timer = b_timer_display = 0;
    b_min_display = 0;
    if (battleTimer) battleTimer->text = "00 : 00";
}

Routine Battle_Manager::OnBattleTimerDisplay_Cor() {
    auto show = [this] {
        if (battleTimer)
            battleTimer->text = FormatText("{0:D2} : {1:D2}", {b_min_display, static_cast<int>(b_timer_display)});
    };
    // A normal battle counts up and has no time limit here; a special one counts down from
    // b_min_setting minutes and is won when the time runs out.
    if (battleType == BattleType::Normal) {
        if (battleTimer) battleTimer->text = "00 : 00";
        b_timer = 0;
        b_min_display = 0;
        b_timer_display = 0;
        while (m_BattleState == BattleState::Play) {
            // After 60 ticks the seconds reach 60 and turn into a minute before they are shown, so
            // 00 : 59 is followed by 01 : 00. At 99 minutes the minutes stay and the seconds start
            // over.
            if (b_timer > 0 && std::fmod(b_timer, 60.f) == 0) {
                if (b_min_display < 99) {
                    b_min_display += 1;
                    b_timer_display -= 60;
                } else {
                    b_timer_display = 0;
                    b_min_display = 99;
                }
            }
            show();
            b_timer += 1;
            b_timer_display += 1;
            if (b_min_display > 0) SetMonsterSpawnBonus_Func(6);
            co_await WaitSeconds(1);
        }
        co_return;
    }
    b_min_display = b_min_setting;
    if (battleTimer) battleTimer->text = "0" + std::to_string(b_min_display) + " : 00";
    b_timer = static_cast<float>(b_min_setting * 60);
    b_timer_display = 0;
    while (m_BattleState == BattleState::Play) {
        // True on the first pass and whenever the seconds have run down to 0: a minute is borrowed
        // and the tick below takes one second of it. With a setting of 3 the first pass goes from
        // 3:00 to 2:59; pass 180 shows 0:00, and the next one, with no minute left to borrow,
        // clears the stage.
        if (std::fmod(b_timer_display, 60.f) == 0) {
            if (b_min_display <= 0) {
                b_timer_display = 0;
                show();
                GameClear_Func();
                co_return;
            }
            b_min_display -= 1;
            b_timer_display += 60;
        }
        if (b_timer_display > 0) b_timer_display -= 1;
        show();
        // These calls repeat each second of the minute; the flags in the called methods let each
        // wave through once.
        if (b_min_display == 2) {
            SetMonsterSpawnBonus_Func(3);
            OnSpawnMidBossUnit_Func(2);
        } else if (b_min_display == 1) {
            SetMonsterSpawnBonus_Func(4);
        } else if (b_min_display == 0) {
            OnSpawnMidBossUnit_Func(0);
            SetMonsterSpawnBonus_Func(5);
        }
        co_await WaitSeconds(1);
    }
}

// ---- Waves ----

Battle_Manager::WaveBonus Battle_Manager::WaveBonusOf(BattleType type, std::int32_t level, std::int32_t s) {
    // An entry holds the added timer factor, its seconds and whether SetMonsterSpawnBonus_Func may
    // roll for a stronger one. Integer division makes the factor rise in steps up to a cap: level
    // 0 gives 1 at stage 9, 11 at stage 100 and 20 from stage 190 on. An unknown level gives 0,
    // which changes nothing.
    if (type == BattleType::Normal) {
        switch (level) {
        case 0: return {std::min(s / 10 + 1, 20), 5, false};
        case 1: return {std::min(s / 25 + 1, 10), 30, false};
        case 2: return {std::min(s / 10 + 2, 20), 15, false};
        case 3: return {std::min(s / 80 + 1, 4), 5, true};
        case 4: return {std::min(s / 80 + 1, 4), 10, true};
        case 5: return {std::min(s / 30 + 2, 8), 5, true};
        case 6: return {std::min(s / 80 + 2, 4), 10, true};
        default: return {0, 0, false};
        }
    }
    switch (level) {
    case 0: return {20, 5, false};
    case 1: return {10, 30, false};
    case 2: return {20, 15, false};
    case 3: return {std::min(3 + s / 30, 10), 5, true};
    case 4: return {std::min(4 + s / 30, 10), 10, true};
    case 5: return {std::min(s / 30 + 2, 15), 20, false};
    default: return {0, 0, false};
    }
}

void Battle_Manager::SetMonsterSpawnBonus_Func(std::int32_t level) {
    if (level < 0 || level >= static_cast<std::int32_t>(isSpawnWaveArr.size())) return;
    if (isSpawnWaveArr[static_cast<std::size_t>(level)]) return;
    isSpawnWaveArr[static_cast<std::size_t>(level)] = true;
    WaveBonus w = WaveBonusOf(battleType, level, battleID);
    // A strong wave replaces the table's bonus and seconds. In a normal battle at stage 60 the
    // chance is 60 / 6 + 10 = 20, so rolls 0 to 20 succeed; it tops out at 25 from stage 90. A
    // special battle at stage 50 has 50 / 5 + 15 = 25 and tops out at 35 from stage 100.
    if (w.strongRoll) {
        int r = Random::RangeInt(0, 100);
        bool normal = battleType == BattleType::Normal;
        int chance = normal ? std::min(battleID / 6 + 10, 25) : std::min(battleID / 5 + 15, 35);
        if (r <= chance) {
            w.seconds = static_cast<float>(normal ? Random::RangeInt(2, 4) : Random::RangeInt(4, 8));
            w.bonus = Random::RangeInt(15, 25);
        }
    }
    for (BattleSpawn_Script* s : activeSpawnClassList_Enemy) s->SetTimerBonus_Func(w.bonus, w.seconds);
}

void Battle_Manager::OnSpawnMidBossUnit_Func(std::int32_t level) {
    if (level < 0 || level >= static_cast<std::int32_t>(isSpawnWaveArrMidBoss.size())) return;
    if (isSpawnWaveArrMidBoss[static_cast<std::size_t>(level)]) return;
    isSpawnWaveArrMidBoss[static_cast<std::size_t>(level)] = true;
    // Mid-bosses come on stages whose last digit is MidBossStage or 0. The flag is already spent
    // by then, whatever the stage.
    if (battleID % 10 != MidBossStage && battleID % 10 != 0) return;
    auto spawnAt = [this](int position) {
        if (position >= 0 && position < static_cast<int>(activeSpawnClassList_MidEnemy.size()))
            activeSpawnClassList_MidEnemy[static_cast<std::size_t>(position)]->OnSpawningEnemy_MidBossFunc();
    };
    // Later stages add to the wave rather than change it: level 0 asks for one mid-boss, and from
    // stage 151 for a second, drawn separately, so both can be of the same kind.
    if (level == 0) {
        spawnAt(Random::RangeInt(0, 2));
        if (battleID >= 151) spawnAt(Random::RangeInt(0, 5));
    } else if (level == 1) {
        if (battleID >= 51) spawnAt(Random::RangeInt(2, 4));
        if (battleID >= 201) spawnAt(Random::RangeInt(0, 5));
    } else if (level == 2) {
        if (battleID >= 101) spawnAt(Random::RangeInt(5, 7));
    }
}

void Battle_Manager::OnSpawnBossUnit_Func(std::int32_t level) {
    if (level < 0 || level >= static_cast<std::int32_t>(isSpawnWaveArrBoss.size())) return;
    if (isSpawnWaveArrBoss[static_cast<std::size_t>(level)]) return;
    isSpawnWaveArrBoss[static_cast<std::size_t>(level)] = true;
    if (battleID % 10 != BossStage && battleID % 10 != 0) return;
    if (!activeSpawnClassList_Enemy.empty()) activeSpawnClassList_Enemy.back()->OnSpawningEnemy_BossFunc();
}

void Battle_Manager::CountKillMonster_Func(std::int32_t /*monsterID*/) { ++killCount; }

// ---- Hero control and pause ----

void Battle_Manager::OnMoveLeft_Func() {
    if (m_BattleState == BattleState::Play && playerClass) playerClass->MoveLeft_Func();
}
void Battle_Manager::OnMoveRight_Func() {
    if (m_BattleState == BattleState::Play && playerClass) playerClass->MoveRight_Func();
}
void Battle_Manager::OnMoveOver_Func() {
    // No state test, unlike the two above: a button let go after the battle has ended must still
    // end the move.
    if (playerClass) playerClass->MoveOver_Func();
}

void Battle_Manager::Update() {
    if (m_BattleState != BattleState::Play) return;
    // Keeps the lowest share of health seen in this battle, from 1 at the entry down to 0; 30 of
    // 120 gives 0.25. Negative health counts as 0, and the test for a maximum above 0 prevents a
    // division by zero.
    if (playerClass && playerClass->healthPoint_Max > 0)
        heroLowestHealth = std::min(heroLowestHealth, std::max(playerClass->healthPoint_Recent, 0.f) / playerClass->healthPoint_Max);
    const Player_Data* p = Player_Data::Instance;
    // While a battle's tutorial is pending it owns the back key; with no tutorials in the game
    // nothing is pending.
    bool tutorialDone = !hasTutorials ||
                        (p && (battleType == BattleType::Normal ? p->isTutorial_ControlGuide : p->isTutorial_SpecialBattle));
    if (!tutorialDone || !Engine::Current().input().GetKeyUp(27)) return;
    // The settings panel over the pause panel takes the key first: it closes, the pause stays.
    if (pauseClass && pauseClass->settingsHoldBackKey && pauseClass->settingsHoldBackKey()) return;
    // On the open pause panel the back key goes back to the fight, as a phone's back key closes a dialog.
    if (pauseClass && pauseClass->isShown())
        pauseClass->Resume_Func();
    else
        Pause_Func();
}

void Battle_Manager::Pause_Func() {
    if (m_BattleState != BattleState::Play) return;
    if (pauseClass) pauseClass->Active_Func();
}

void Battle_Manager::Resume_Func() { Time::SetTimeScale(1); }

// ---- Result ----

void Battle_Manager::GameClear_Func() { OnResult_Func(true); }

void Battle_Manager::GameOver_Func(bool isPause) {
    // OnResult_Func has the same test, but a second call would have raised the failure count
    // before reaching it.
    if (m_BattleState == BattleState::Result) return;
    // The count joins the result's commit (OnResult_Func).
    std::optional<SettingsStore::Transaction> outcome;
    if (SaveSystem_Manager::Instance && SaveSystem_Manager::Instance->store) outcome.emplace(*SaveSystem_Manager::Instance->store);
    // A call with isPause set leaves the failure count as it is. The count stops at 5, which
    // bounds its weakening of monsters in FormFigures at 10 percent.
    if (!isPause && SaveSystem_Manager::Instance) {
        int f = SaveSystem_Manager::Instance->LoadDataStageFailCount();
        if (f < 5) SaveSystem_Manager::Instance->SaveDataStageFailCount(f + 1);
    }
    OnResult_Func(false);
    if (outcome) outcome->Commit();
}

void Battle_Manager::OnResult_Func(bool isVictory) {
    if (m_BattleState == BattleState::Result) return;
    // Set before anything dies: should a death below report the end of the battle again, this
    // state turns it away.
    m_BattleState = BattleState::Result;
    lastVictory = isVictory;
    std::optional<SettingsStore::Transaction> outcome;
    if (SaveSystem_Manager::Instance && SaveSystem_Manager::Instance->store) outcome.emplace(*SaveSystem_Manager::Instance->store);
    if (isVictory) {
        if (SaveSystem_Manager::Instance) SaveSystem_Manager::Instance->SaveDataStageFailCount(0);
        SetHouseLook(2);
        for (BattleSpawn_Script* s : spawnClassArr_Enemy) s->KillUnitAll_Func(false);
        if (playerClass) playerClass->SetControlOut_Func(true);
        for (BattleSpawn_Script* s : spawnClassArr_Ally) s->StopUnit_Func();
        if (Player_Data::Instance) Player_Data::Instance->SetStageID_Func(battleType, battleID);
    } else {
        if (playerClass) {
            playerClass->SetControlOut_Func(true);
            playerClass->Die_Func(false);
        }
        for (BattleSpawn_Script* s : spawnClassArr_Ally) s->KillUnitAll_Func(false);
        for (BattleSpawn_Script* s : spawnClassArr_Enemy) s->StopUnit_Func();
        if (Enviroment_Manager::Instance) Enviroment_Manager::Instance->NatureReset_Func();
    }
    rewardDataList.clear();
    GetRewardGold_Func(isVictory);
    GetRewardMineral_Func(isVictory);
    GetRewardFood_Func(isVictory);
    GetRewardUnit_Func(isVictory);
    GetRewardSkill_Func(isVictory);
    GetRewardTrophy_Func(isVictory);
    for (BattleSpawn_Script* s : spawnClassArr_Ally) s->DeactiveSpawn_Func();
    for (BattleSpawn_Script* s : spawnClassArr_Enemy) s->DeactiveSpawn_Func();
    // The skill system uses up the Mana drink itself; using it here too would take two a battle.
    if (SkillSystem_Manager::Instance) SkillSystem_Manager::Instance->Deactive_Func();
    if (Player_Data* p = Player_Data::Instance) {
        for (int d = 0; d < 4; ++d) {
            if (d == ToValue(DrinkType::Mana) && SkillSystem_Manager::Instance) continue;
            if (!p->CheckDrinkUse_Func(d)) continue;
            p->UseDrink_Func(d);
            if (d == ToValue(DrinkType::Critical) && playerClass) playerClass->SetDrinkBonus_Func(DrinkType::Critical, false);
        }
    }
    // Needs the finished reward list, and must come before the commit so that rewards, drinks and
    // record are stored together.
    RecordOutcome_Func(isVictory);
    SaveRewardsAhead_Func();
    if (outcome) outcome->Commit();
    PlaySfx(SoundType::SFX_gameover_unitKilled);
    StartRoutine("ResultUI_Cor", ResultUI_Cor(isVictory));
}

void Battle_Manager::RecordOutcome_Func(bool isVictory) {
    SaveSystem_Manager* save = SaveSystem_Manager::Instance;
    if (!save || !DataBase_Manager::Instance) return;
    BattleOutcome o;
    o.type = battleType;
    o.stage = battleID;
    o.victory = isVictory;
    o.seconds = battleTime;
    o.kills = killCount;
    o.heroLowestHealth = heroLowestHealth;
    for (const Reward_Data& r : rewardDataList) {
        // A wealth reward that is not gold is added to the minerals: gold 100, gold 50 and mineral
        // 3 give 150 and 3.
        if (r.rewardType != RewardType::Wealth) continue;
        (r.rewardID == ToValue(WealthType::Gold) ? o.gold : o.minerals) += r.rewardAmount;
    }
    stage_records::Record(*save, o, stage_records::ParSeconds(DataBase_Manager::Instance->content().tuning, battleType, battleID));
    if (PlayTime_Script::Instance) PlayTime_Script::Instance->WriteOwed();  // in the outcome's commit
}

Routine Battle_Manager::ResultUI_Cor(bool isVictory) {
    co_await WaitSeconds(1);
    if (resultClass) resultClass->Active_Func(battleType, isVictory, rewardDataList);
}

void Battle_Manager::ClearSpawnData_Func() {
    spawnEnemyIDList.clear();
    // The call only starts a routine that removes one unit a frame, so units may still be listed
    // when this returns.
    for (BattleSpawn_Script* s : spawnClassArr_Ally) s->KillUnitAll_Func(true);
    activeSapwnClassList_Ally.clear();
    for (BattleSpawn_Script* s : spawnClassArr_Enemy) s->KillUnitAll_Func(true);
    activeSpawnClassList_Enemy.clear();
    activeSpawnClassList_MidEnemy.clear();
}

void Battle_Manager::ClearBattleData_Func() {
    // Shared by all three ways out of the result, so the rewards are handed over whichever the
    // player takes.
    if (Enviroment_Manager::Instance) Enviroment_Manager::Instance->NatureResetNow_Func();
    SetRewardOnPlayer_Func();
    ClearSpawnData_Func();
    goldBonus = 0;
}

void Battle_Manager::NextStage_Func() {
    ResetClock();
    // Must come before the entry: ClearSpawnData_Func empties spawnEnemyIDList, which the next
    // BattleEnter_Func fills.
    ClearBattleData_Func();
    Game_Manager::Instance->BattleEnter_Func(battleType, -1);
}

void Battle_Manager::Retry_Func() {
    ResetClock();
    ClearBattleData_Func();
    // The game's entry plays the stage after the number it is given: hand it the one before.
    Game_Manager::Instance->BattleEnter_Func(battleType, battleID - 1);
}

void Battle_Manager::ExitBattle_Func() {
    ResetClock();
    ClearBattleData_Func();
    Game_Manager::Instance->LobbyEnter_Func();
    // Reverses the tween of BattleEnter_Func, which brings the size back to zero.
    if (battleUITrf) {
        RectTransform* r = battleUITrf;
        // The frame folds away, then the battle screen goes until the next battle shows it.
        TweenTo([r] { return r->sizeDelta; }, [r](Vector2 v) { r->sizeDelta = v; }, Vector2{0, 600}, 1.f, r->gameObject())
            .OnComplete([r] { r->gameObject()->SetActive(false); });
    }
    if (Player_Data::Instance) Player_Data::Instance->mainLobbyActive = true;
}
