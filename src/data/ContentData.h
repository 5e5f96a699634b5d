// The authored templates of the game as read from content/data/*.json: the figures the catalogue
// turns into its records, plus everything the template builders need to make the scene objects
// (trigger sizes, shells, effects, sounds, clip timing). Field names follow the behaviours that
// carry them, so a designer can find each figure under the name the game code uses.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/CaptionTable.h"
#include "data/CharacterFigures.h"
#include "data/Enums.h"
#include "data/SkillVar.h"
#include "data/Texts.h"
#include "platform/math.h"

// The knock-back a character's strikes inflict (power > 0 pushes toward larger x).
struct KnockBackTemplate_Data {
    bool isHave = false;     // strikes knock the target back
    float power = 0;         // horizontal push (a monster target moves 3 × power)
    float height = 0;        // height of the knock-back jump
    float time = 0;          // duration of the jump, seconds
    bool slam_flag = false;  // the knock-back ends in a 3-second stun
};

// Fields every fighter template carries (units, monsters, the hero, the enemy building); its
// figures are the behaviour's own (CharacterFigures), under the same names.
struct CharacterTemplate_Data : CharacterFigures {
    Texts charNameArr;                  // name per language
    Texts charDescArr;                  // description per language
    bool isContactAttackTiming = false; // projectiles strike on touching (true) or on arrival
    float pluralRange = 0;              // radius of an area strike
    std::string shellObj;               // shell template name; "" when the kind fires none
    Vector2 shellPivot;                 // where shells start, relative to the character
    KnockBackTemplate_Data knockBackData;
    std::string unitSprite;             // body picture
    float imagePivotAxisY = 0;          // picture offset shown in the lobby; 0 = use imageLocalY
    float imageLocalY = 0;              // local height of "Pivot"/"Image"
    Vector2 shadowSize{1.0f, 0.35f};    // local scale of "Pivot"/"Shadow"
    float triggerRadius = 0.5f;         // radius of the "Character" sphere trigger
    float attackClipLength = 0.6f;      // length of the attack clip at speed 1, seconds
    float attackHitTime = 0.3f;         // time of the hit-frame event within that clip
    std::string effectData_AttackStart; // effect templates of the four slots ("" = none)
    std::string effectData_AttackAniOn;
    std::string effectData_Die;
    std::string effectData_Damage;
    std::vector<SoundType> sfxArr_Fire;    // one is played per strike
    std::vector<SoundType> sfxArr_Hitted;  // one is played per hit taken
};

// A unit kind or a monster kind (Unit_Script).
struct UnitTemplate_Data : CharacterTemplate_Data {
    std::int32_t unitId = -1;           // position in its array (checked when loading)
    std::string templateName;           // scene object name, the object pool's key
    MonsterType monsterType = MonsterType::None;  // monsters only: decides the stage's picks
    std::int32_t unlockLevel = 1;       // stage from which the kind is available
    std::int32_t charGrade = 0;         // gold cost of the first level-up
    std::int32_t charGradeIncrease = 0; // added to that cost per level
    std::string cardSprite;             // picture on unit cards; "" = the body picture
    Vector2 cardPortraitPos;            // picture offset on the card
    float cardImageSize = 1;            // picture scale on the card
    Vector2 feedImagePos;               // picture offset in the feeding room
    float feedImageSize = 1;            // picture scale in the feeding room
    std::int32_t NeedCommonFood1 = 0;   // foods the feeding room asks for (ids)
    std::int32_t NeedCommonFood2 = 0;
    std::int32_t NeedRareFood = 0;
    std::int32_t NeedLegendFood = 0;
};

// The hero (Player_Script).
struct HeroTemplate_Data : CharacterTemplate_Data {
    float limitPos_Right = 0;           // largest x the hero may walk to
    Vector2 feedImagePos;               // picture offset in the feeding room
    float feedImageSize = 1;            // picture scale in the feeding room
    float manaStart = 0;                // authored, not used in battle
    float manaRegen = 0;                // authored, not used in battle
};

// The enemy building (ChickenHouse_Script).
struct HouseTemplate_Data : CharacterTemplate_Data {
    std::array<std::string, 3> chickenHouseSpriteArr;  // normal battle, special battle, destroyed
    Vector3 position;                   // where it stands on the battle field
};

struct FoodTemplate_Data {
    std::int32_t foodId = -1;           // rewritten to the position by the catalogue
    Texts nameArr;                      // name per language
    FoodGrade foodGrade = FoodGrade::None;
    std::string foodImage;              // picture
};

struct TrophyTemplate_Data {
    std::int32_t trophyID = -1;         // rewritten to the position by the catalogue
    Texts nameArr;
    Texts descArr;
    std::string trophySprite;
    TrophyType effectType = TrophyType::None;  // must equal the position
    std::int32_t amountLimit = 0;       // 0 = no limit
    float effectValue = 0;              // percent, or percentage points for critical chance
};

struct SkillTemplate_Data {
    std::int32_t skillID = -1;          // position; skills 2g and 2g + 1 form grade g
    std::string behaviour;              // the skill behaviour, e.g. "Grenade_Script"
    Texts skillNameArr;
    Texts skillDescArr;
    std::string skillSprite;
    std::int32_t slotOrder = 0;         // display order in the lobby
    float coolTime = 0;                 // cooldown, seconds
    float manaCost = 0;                 // authored, not used in battle
    std::int32_t unlockLevel = 1;       // normal stage from which the skill is owned
    std::int32_t upgradeInitCost = 0;   // mineral cost of the first level-up
    std::vector<SkillVar> skillVarArr;  // the per-level figures (meaning fixed per behaviour)
    std::vector<SoundType> sfxArr_Use;  // played when the skill starts
    std::vector<SoundType> sfxArr_Bomb; // played when the skill's own strike goes off (grenade)
    std::vector<std::pair<std::string, float>> params;        // the behaviour's own figures
    std::vector<std::pair<std::string, std::string>> objects; // the behaviour's templates

    // The named figure, or fallback when it is not authored.
    float Param(std::string_view name, float fallback = 0) const {
        for (const auto& [key, value] : params)
            if (key == name) return value;
        return fallback;
    }
    const std::string& Object(std::string_view name) const {
        static const std::string none;
        for (const auto& [key, value] : objects)
            if (key == name) return value;
        return none;
    }
};

struct DrinkTemplate_Data {
    std::int32_t drinkID = -1;          // equal to the position
    DrinkType drinkType = DrinkType::None;  // equal to the position
    float effectValue = 0;              // authored percentage; the record holds it × 0.01
    std::string drinkSprite;
    std::string drinkBtnSprite;
    Texts nameArr;
    Texts descArr;
    Texts effectArr;  // the effect in a few words, under the name on the stage-select toggle
};

struct StoreGoods_Data {
    std::int32_t storeDataID = -1;      // tab × 4 + card, 4..15
    std::string storeCardSprite;
    WealthType costType = WealthType::None;
    std::int32_t costValue = 0;
    StoreGoodsType storeGoodsType = StoreGoodsType::None;
    Texts goodsDescLine0;               // first description line per language
    std::int32_t goodsID = 0;
    std::int32_t goodsAmount = 0;
};

// A projectile or strike template (Shell_Script), pooled by name.
struct ShellTemplate_Data {
    std::string name;
    std::string sprite;                 // "" = no picture
    float triggerRadius = 0.5f;         // sphere trigger (never tagged "Character")
    std::string effectData_ContactTarget;  // effect when a contact flight strikes
    std::string effectData_ArriveTarget;   // effect when it explodes
    std::string effectData_Deactive;       // effect when it is put away
    std::vector<SoundType> sfxArr_Fire;
    std::vector<SoundType> sfxArr_Bomb;
};

// A hit-effect template (EffectReturn_Script), pooled by name.
struct EffectTemplate_Data {
    std::string name;
    std::string sprite;
    float returnTime = 0.5f;            // seconds shown before it returns to the pool
    float scale = 1;                    // uniform scale of the picture
};

// Global tuning numbers, battle-field figures and the designers' test switches.
struct Tuning_Data {
    // Growth per level or per stage.
    float hero_LevelPerBonus = 0;
    float allyUnit_LevelPerBonus = 0;
    float enemyMonsterHP_LevelPerBonus = 0;
    float enemyMonsterAttack_LevelPerBonus = 0;
    float chickenHouseHp_LevelPerBonus = 0;
    // Shared pictures and colours.
    std::array<std::string, 2> wealthSpriteArr;  // by WealthType: gold, mineral
    Color textColor;                    // normal text colour of the feeding room
    std::string gachaBoxSprite;         // icon of a food-box reward
    // The sides told apart by shape as well as colour: the shadow under an ally and under a
    // monster (drawn untinted), the monsters' bar fill and the hero's.
    std::string allyMarkerSprite, enemyMarkerSprite;
    Color enemyBarColor{0.9f, 0.15f, 0.15f, 1};
    Color heroBarColor{0.2f, 0.85f, 0.6f, 1};
    // Damage numbers (dark-outlined): a hit on a monster, a critical hit, a hit on an ally.
    Color numberColor{1, 1, 1, 1}, criticalNumberColor{1, 0.86f, 0.2f, 1}, allyHurtNumberColor{1, 0.78f, 0.74f, 1};
    // Battle field (battle manager).
    Vector3 spawnPos_Ally;
    Vector3 spawnPos_Enemy;
    float spawnPosX_Range = 0;
    float spawnPosY_Min = 0;
    float spawnPosY_Max = 0;
    float spawnJumpPower_Min = 0;
    float spawnJumpPower_Max = 0;
    float spawnDelay = 0;
    float jumpTime_Relative = 0;
    std::int32_t b_min_setting = 3;     // length of a special battle, minutes
    std::int32_t MidBossStage = 5;      // last digit (besides 0) of mid-boss stages
    std::int32_t BossStage = 5;         // last digit (besides 0) of boss stages
    // A normal stage's par time (its third star): base + per stage past the first, seconds.
    float parSeconds_Base = 90, parSeconds_PerStage = 5;
    // Object pool.
    std::int32_t defaultAmount = 10;
    // Test switches: all off in play.
    bool isTestInit = false;
    bool isDeleteAll = false;
    bool isTest_Wealth = false;
    bool isTest_Stage = false;
    bool isTest_StageOnly = false;
    std::int32_t Test_stageID_Normal = 1;
    std::int32_t Test_stageID_Special = 1;
    bool isTest_Inventory = false;
    std::array<bool, 5> isTestSpawnAlly{};
    bool MosterUnit_TestFlag = false;
    std::array<std::int32_t, 5> MonsterUnit_TestActive{};
};

// A row of trees or mountains: each object carries two variants of each look.
struct NatureRow_Data {
    std::array<std::string, 2> devastatedSpriteArr;  // burnt variants
    std::array<std::string, 2> woodySpriteArr;       // green variants
    Vector2 size;                       // picture size in world units (feet at the bottom centre)
    float y = 0;                        // height of the row's parent
    std::int32_t sortingOrder = 0;
};

// One layer of drifting clouds (layer 0 in front).
struct CloudLayer_Data {
    float y = 0;                        // height of the layer's parent
    float flowSpeed = 0;                // drift to the right per fixed step
};

// The camera that follows the hero (SmoothFollow_Script) and its view.
struct SceneryCamera_Data {
    float orthographicSize = 5;         // half the visible height
    float smoothTime = 0.3f;
    bool isUseSmoothing = true;
    bool isLockX = false, isLockY = false, isLockZ = true;
    Vector3 offSet;                     // added to the hero's position
    float limitPos_Left = 0;            // the camera's x stays within these
    float limitPos_Right = 0;
    float shakeAmount = 0.1f;
    float decreaseFactor = 1;
};

// The battle field's background (Enviroment_Manager) and the camera.
struct Scenery_Data {
    NatureRow_Data trees;
    NatureRow_Data mountains;
    std::array<std::string, 2> cloudSpriteArr;  // the cloud template's two children
    Vector2 cloudSize;
    std::vector<CloudLayer_Data> cloudLayers;
    std::array<std::string, 2> skySpriteArr;    // by BattleType: normal, special
    Vector2 skySize;                    // the sky hangs on the camera, centred
    std::int32_t skySortingOrder = 0;
    std::string groundSprite;           // tiled along the field
    Vector2 groundSize;
    float groundTop = 0;                // height of the strip's top edge
    float groundFrom = 0, groundTo = 0; // x range the tiles cover
    std::int32_t groundSortingOrder = 0;
    SceneryCamera_Data camera;
};

struct ContentData {
    std::string contentDir;             // where it was read from; names files in messages
    Tuning_Data tuning;
    HeroTemplate_Data hero;
    HouseTemplate_Data house;
    std::vector<UnitTemplate_Data> units;
    std::vector<UnitTemplate_Data> monsters;
    std::vector<FoodTemplate_Data> foods;
    std::vector<TrophyTemplate_Data> trophies;
    std::vector<SkillTemplate_Data> skills;
    std::vector<DrinkTemplate_Data> drinks;
    std::vector<StoreGoods_Data> storeGoods;
    std::vector<ShellTemplate_Data> shells;
    std::vector<EffectTemplate_Data> effects;
    CaptionTable captions;
    Scenery_Data scenery;
};
