// The game data catalogue: turns the authored templates into the plain records the rest of the
// game reads by id, keeps a few global tuning figures, and holds the unit and monster samples that
// the object pool registers. Built once at start-up; afterwards only the sample maps change.
// Records point into the catalogue's own copy of the templates, so they stay valid for the run.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "data/CharacterFigures.h"
#include "data/ContentData.h"
#include "data/Item_Data.h"
#include "data/Skill_Data.h"
#include "data/Store_Data.h"
#include "data/Unit_Data.h"

class Unit_Script;

class DataBase_Manager {
public:
    static DataBase_Manager* Instance;

    DataBase_Manager() = default;
    DataBase_Manager(const DataBase_Manager&) = delete;
    DataBase_Manager& operator=(const DataBase_Manager&) = delete;
    ~DataBase_Manager();

    // Sets Instance, checks the content (ValidateContent) and builds every record. Texts chosen
    // once (the hero's name, the store's first description line) use the language of the
    // translation tables, which start-up chooses first. On bad content: one error line, false,
    // and the catalogue keeps what it held before.
    bool Load(ContentData content);
    // The texts chosen at Load picked again in the language now shown (the player changed it).
    void Relocalize_Func();

    // Samples (called by the object pool). One registry per side: the kind's behaviour and, in
    // the same entry, the figures it carries, which the profile rebuilds without knowing the
    // behaviour's class. Ids outside the template range are refused.
    void SetUnitClass_Func(std::int32_t _unitID, Unit_Script* _unitClass, CharacterFigures* figures) {
        SetSample(false, _unitID, _unitClass, figures);
    }
    void SetMonsterClass_Func(std::int32_t _monsterID, Unit_Script* _unitClass, CharacterFigures* figures) {
        SetSample(true, _monsterID, _unitClass, figures);
    }
    // The same, where the sample's class is known (the pool): the figures are its own.
    template <class U>
    void SetUnitClass_Func(std::int32_t _unitID, U* _unitClass) {
        SetUnitClass_Func(_unitID, _unitClass, _unitClass);
    }
    template <class U>
    void SetMonsterClass_Func(std::int32_t _monsterID, U* _unitClass) {
        SetMonsterClass_Func(_monsterID, _unitClass, _unitClass);
    }
    // The registered sample, or null with "Bug : 유닛ID가 설정치를 벗어났슴다" /
    // "Bug : 몬스터ID가 설정치를 벗어났슴다".
    Unit_Script* GetUnitClass_Func(std::int32_t _charID) const;
    Unit_Script* GetMonsterClass_Func(std::int32_t _unitID) const;
    // The figures of a kind's sample; null (and no log line) while the kind has no sample yet.
    CharacterFigures* GetUnitFigures_Func(std::int32_t id) const;
    CharacterFigures* GetMonsterFigures_Func(std::int32_t id) const;

    struct Sample {
        Unit_Script* unitClass = nullptr;
        CharacterFigures* figures = nullptr;  // the same object, seen as its figures
    };

    // The monster kind's authored type (the sample's monsterType never differs from it).
    MonsterType GetMonsterType_Func(std::int32_t _monsterID) const;
    std::int32_t GetUnitMaxNum_Func() const { return static_cast<std::int32_t>(m_UnitDataArr.size()); }
    std::int32_t GetMonsterMaxNum_Func() const { return static_cast<std::int32_t>(m_MonsterDataArr.size()); }
    // Names in the current language; an unknown id logs a "Bug : " line and gives "".
    const std::string& GetUnitName_Func(std::int32_t _unitID) const;
    const std::string& GetFoodName_Func(std::int32_t _foodID) const;

    // Built records.
    const Hero_Data& heroData() const { return heroData_; }
    const std::vector<Unit_Data>& unitDataArr() const { return m_UnitDataArr; }
    const std::vector<Unit_Data>& monsterDataArr() const { return m_MonsterDataArr; }
    const std::vector<Food_Data>& foodDataArr() const { return m_FoodDataArr; }
    const std::vector<Skill_Data>& skillDataArr() const { return m_SkillDataArr; }
    const std::vector<Trophy_Data>& trophyDataArr() const { return m_TrophyDataArr; }
    const std::vector<Drink_Data>& drinkDataArr() const { return m_DrinkDataArr; }
    // Store goods by store data id (0..15; ids 0 to 3 belong to no tab and stay empty).
    const std::vector<Store_Data>& storeDataArr() const { return m_StoreDataArr; }

    // The authored templates, for the builders of scene objects.
    const ContentData& content() const { return content_; }
    const HeroTemplate_Data& heroObj() const { return content_.hero; }
    const HouseTemplate_Data& chickenHouseObj() const { return content_.house; }
    const std::vector<UnitTemplate_Data>& unitDataObjArr() const { return content_.units; }
    const std::vector<UnitTemplate_Data>& monsterDataObjArr() const { return content_.monsters; }
    const std::vector<FoodTemplate_Data>& foodDataObjArr() const { return content_.foods; }
    const std::vector<SkillTemplate_Data>& skillDataObjArr() const { return content_.skills; }
    const std::vector<TrophyTemplate_Data>& trophyObjArr() const { return content_.trophies; }
    const std::vector<DrinkTemplate_Data>& drinkObjArr() const { return content_.drinks; }
    const std::vector<ShellTemplate_Data>& shellObjArr() const { return content_.shells; }
    const std::vector<EffectTemplate_Data>& effectObjArr() const { return content_.effects; }
    const Tuning_Data& tuning() const { return content_.tuning; }

    // Global figures, copied from the tuning file at Load (tests may set them).
    float hero_LevelPerBonus = 0;               // hero figure growth per level
    float allyUnit_LevelPerBonus = 0;           // unit growth per unit level and per food level
    float enemyMonsterHP_LevelPerBonus = 0;     // monster health growth per stage
    float enemyMonsterAttack_LevelPerBonus = 0; // monster attack growth per stage
    float chickenHouseHp_LevelPerBonus = 0;     // enemy building health growth per stage
    float chickenHouseHp_Default = 0;           // the enemy building's authored maximum health
    std::string wealthSpriteArr[2];             // currency icons by WealthType
    Color textColor;                            // feeding room text colour
    std::string gachaBoxSprite;                 // icon of a food-box reward

    // Current language id of the translation tables (0 when they are not set up).
    static int LanguageID();

private:
    void InitHeroData(int lang);
    void InitUnitData(const std::vector<UnitTemplate_Data>& src, std::vector<Unit_Data>& dst, GroupType side);
    void InitFoodData();
    void InitTrophyData();
    void InitSkillData();
    void InitDrinkData();
    void InitStoreData(int lang);

    ContentData content_;
    Hero_Data heroData_;
    std::vector<Unit_Data> m_UnitDataArr;
    std::vector<Unit_Data> m_MonsterDataArr;
    std::vector<Food_Data> m_FoodDataArr;
    std::vector<Skill_Data> m_SkillDataArr;
    std::vector<Trophy_Data> m_TrophyDataArr;
    std::vector<Drink_Data> m_DrinkDataArr;
    std::vector<Store_Data> m_StoreDataArr;
    void SetSample(bool monster, std::int32_t id, Unit_Script* unitClass, CharacterFigures* figures);
    std::map<std::int32_t, Sample> unitClassDic;
    std::map<std::int32_t, Sample> monsterClassDic;
};
