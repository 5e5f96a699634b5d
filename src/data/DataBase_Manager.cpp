/*
 * Turns one ContentData into the records the game reads by id, and keeps a registry of unit
 * samples and one of monster samples. Load checks the content, moves it into content_, copies the
 * tuning figures and then runs the Init methods, which fill the record arrays from content_. Many
 * records refer to texts inside content_ instead of holding their own, so content_ has to be in
 * place before they are built and must outlive them. Samples are registered after Load, because
 * the id check uses the record counts and Load empties both registries. Lookups with a bad id log
 * a line and return a harmless default.
 */
#include "data/DataBase_Manager.h"

#include "core/TranslationSystem_Manager.h"
#include "data/ContentLoader.h"
#include "platform/log.h"

DataBase_Manager* DataBase_Manager::Instance = nullptr;

namespace {

constexpr const char* kBadUnitID = "유닛ID가 설정치를 벗어났슴다";
constexpr const char* kBadMonsterID = "몬스터ID가 설정치를 벗어났슴다";
constexpr const char* kBadFoodID = "음식ID가 설정치를 벗어났슴다";
// Tab 2, card 1 is id 2 × 4 + 1 = 9; the highest id is 3 × 4 + 3 = 15, hence 16 records.
constexpr int kStoreDataCount = 16;  // tab × 4 + card for tabs 0..3

// The name getters return references, so the empty result needs a string that outlives the call; a
// temporary would leave the caller with a dangling reference.
const std::string& EmptyText() {
    static const std::string empty;
    return empty;
}

}  // namespace

DataBase_Manager::~DataBase_Manager() {
    // Another catalogue may have taken over Instance by loading later, and destroying this one
    // must not unregister it.
    if (Instance == this) Instance = nullptr;
}

int DataBase_Manager::LanguageID() {
    return TranslationSystem_Manager::Instance ? TranslationSystem_Manager::Instance->languageTypeID : 0;
}

bool DataBase_Manager::Load(ContentData content) {
    // Set before the check, so Instance points here even when Load returns false.
    Instance = this;
    std::string error;
    if (!ValidateContent(content, error)) {
        LogError(error);
        return false;
    }
    // Records point into content_, so it is replaced first and never touched again afterwards
    // (only the food and trophy ids below, which are plain numbers).
    content_ = std::move(content);
    const int lang = LanguageID();

    // Bound to content_, not to the parameter, which has been moved from by now.
    const Tuning_Data& t = content_.tuning;
    hero_LevelPerBonus = t.hero_LevelPerBonus;
    allyUnit_LevelPerBonus = t.allyUnit_LevelPerBonus;
    enemyMonsterHP_LevelPerBonus = t.enemyMonsterHP_LevelPerBonus;
    enemyMonsterAttack_LevelPerBonus = t.enemyMonsterAttack_LevelPerBonus;
    chickenHouseHp_LevelPerBonus = t.chickenHouseHp_LevelPerBonus;
    wealthSpriteArr[0] = t.wealthSpriteArr[0];
    wealthSpriteArr[1] = t.wealthSpriteArr[1];
    textColor = t.textColor;
    gachaBoxSprite = t.gachaBoxSprite;

    InitHeroData(lang);
    InitUnitData(content_.units, m_UnitDataArr, GroupType::Ally);
    // Samples belong to the previous content, where an id could mean another kind. The pool has to
    // register its samples again after every Load.
    unitClassDic.clear();
    InitUnitData(content_.monsters, m_MonsterDataArr, GroupType::Enemy);
    monsterClassDic.clear();
    chickenHouseHp_Default = content_.house.healthPoint_Max;
    InitFoodData();
    InitTrophyData();
    InitSkillData();
    InitDrinkData();
    InitStoreData(lang);
    return true;
}

// Only texts picked once at Load need this. Unit and food names are picked by language on each
// call, so they follow a language change by themselves.
void DataBase_Manager::Relocalize_Func() {
    const int lang = LanguageID();
    heroData_.unitName = PickText(content_.hero.charNameArr, lang);
    heroData_.unitDesc = PickText(content_.hero.charDescArr, lang);
    for (const StoreGoods_Data& g : content_.storeGoods) {
        // The same filter as in InitStoreData, so goods that got no record there are passed over
        // here too.
        if (g.storeDataID < 0 || g.storeDataID >= kStoreDataCount) continue;
        std::vector<std::string>& lines = m_StoreDataArr[static_cast<std::size_t>(g.storeDataID)].goodsDescArr;
        if (!lines.empty()) lines[0] = PickText(g.goodsDescLine0, lang);
    }
}

void DataBase_Manager::InitHeroData(int lang) {
    const HeroTemplate_Data& h = content_.hero;
    heroData_ = Hero_Data{};
    heroData_.unitId = 999;
    heroData_.unitName = PickText(h.charNameArr, lang);
    heroData_.unitDesc = PickText(h.charDescArr, lang);
    heroData_.SetFigures(h);
    heroData_.groupType = GroupType::Ally;
}

void DataBase_Manager::InitUnitData(const std::vector<UnitTemplate_Data>& src, std::vector<Unit_Data>& dst,
                                    GroupType side) {
    // One record per template in the same order, so an id is also the index into both arrays. The
    // records refer to texts inside src, which therefore has to be a vector held by content_, not
    // a temporary.
    dst.assign(src.size(), Unit_Data{});
    for (std::size_t i = 0; i < src.size(); ++i) {
        const UnitTemplate_Data& u = src[i];
        Unit_Data& d = dst[i];
        d.unitId = static_cast<std::int32_t>(i);
        d.charNameArr = TextsRef(&u.charNameArr);
        d.charDescArr = TextsRef(&u.charDescArr);
        // The stage scaling of monsters starts from the authored level-1 figures.
        d.init_healthPoint = u.healthPoint_Max;
        d.init_attackValue = u.attackValue;
        d.init_criticalPercent = u.criticalPercent;
        d.init_spawnInterval = u.spawnInterval;
        d.init_spawnNum_Limit = static_cast<float>(u.spawnNum_Limit);
        d.SetFigures(u);
        d.groupType = side;
        d.unitSprite = u.unitSprite;
        // A pivot of 0 counts as not set: pivot 0 with imageLocalY 0.3 gives 0.3, while pivot 0.5
        // stays 0.5.
        d.imagePivotAxisY = u.imagePivotAxisY != 0 ? u.imagePivotAxisY : u.imageLocalY;
        d.shadowSize = u.shadowSize;
        // Kinds without card art of their own show the unit sprite on the card.
        d.cardSprite = u.cardSprite.empty() ? std::string_view(u.unitSprite) : std::string_view(u.cardSprite);
        d.cardPortraitPos = u.cardPortraitPos;
        d.cardImageSize = u.cardImageSize;
    }
}

void DataBase_Manager::InitFoodData() {
    m_FoodDataArr.assign(content_.foods.size(), Food_Data{});
    for (std::size_t i = 0; i < content_.foods.size(); ++i) {
        // Not const, because the id is written back into the template: readers of foodDataObjArr
        // and of foodDataArr then see the same id, whatever the content held.
        FoodTemplate_Data& f = content_.foods[i];
        f.foodId = static_cast<std::int32_t>(i);
        Food_Data& d = m_FoodDataArr[i];
        d.foodId = f.foodId;
        d.nameArr = f.nameArr;
        d.foodGrade = f.foodGrade;
        d.foodSprite = f.foodImage;
    }
}

void DataBase_Manager::InitTrophyData() {
    m_TrophyDataArr.assign(content_.trophies.size(), Trophy_Data{});
    for (std::size_t i = 0; i < content_.trophies.size(); ++i) {
        TrophyTemplate_Data& t = content_.trophies[i];
        // As with food, the position becomes the id in both template and record.
        t.trophyID = static_cast<std::int32_t>(i);
        Trophy_Data& d = m_TrophyDataArr[i];
        d.trophyID = t.trophyID;
        d.trophySprite = t.trophySprite;
        d.effectType = ToValue(t.effectType);
        d.amountLimit = t.amountLimit;
        d.effectValue = t.effectValue;
        d.nameArr = TextsRef(&t.nameArr);
        d.descArr = TextsRef(&t.descArr);
    }
}

void DataBase_Manager::InitSkillData() {
    m_SkillDataArr.assign(content_.skills.size(), Skill_Data{});
    for (std::size_t i = 0; i < content_.skills.size(); ++i) {
        const SkillTemplate_Data& s = content_.skills[i];
        Skill_Data& d = m_SkillDataArr[i];
        // The id comes from the template here, not from the position, so index and skillID agree
        // only if the content lists them that way.
        d.skillID = s.skillID;
        d.skillNameArr = TextsRef(&s.skillNameArr);
        d.skillDescArr = TextsRef(&s.skillDescArr);
        d.skillSprite = s.skillSprite;
        d.slotOrder = s.slotOrder;
        d.coolTime = s.coolTime;
        d.manaCost = s.manaCost;
        d.unlockLevel = s.unlockLevel;
        d.upgradeInitCost = s.upgradeInitCost;
        // A view of the template's values, not a copy; it stays valid until content_ is replaced.
        d.skillVarArr = std::span<const SkillVar>(s.skillVarArr);
    }
}

void DataBase_Manager::InitDrinkData() {
    m_DrinkDataArr.assign(content_.drinks.size(), Drink_Data{});
    for (std::size_t i = 0; i < content_.drinks.size(); ++i) {
        const DrinkTemplate_Data& s = content_.drinks[i];
        Drink_Data& d = m_DrinkDataArr[i];
        d.drinkID = s.drinkID;
        d.drinkType = s.drinkType;
        // An authored 25 becomes 0.25, ready to be used as a factor.
        d.effectValue = s.effectValue * 0.01f;  // authored as a percentage
        d.drinkSprite = s.drinkSprite;
        d.drinkBtnSprite = s.drinkBtnSprite;
        d.nameArr = TextsRef(&s.nameArr);
        d.descArr = TextsRef(&s.descArr);
        d.effectArr = TextsRef(&s.effectArr);
    }
}

void DataBase_Manager::InitStoreData(int lang) {
    m_StoreDataArr.assign(kStoreDataCount, Store_Data{});
    // Every slot gets its id first, so slots without goods still hold a record that knows its own
    // id.
    for (int id = 0; id < kStoreDataCount; ++id) m_StoreDataArr[static_cast<std::size_t>(id)].storeDataID = id;
    for (const StoreGoods_Data& g : content_.storeGoods) {
        // Goods outside 0..15 are dropped without a log line. If two goods share an id, the later
        // one overwrites the earlier.
        if (g.storeDataID < 0 || g.storeDataID >= kStoreDataCount) continue;
        Store_Data& d = m_StoreDataArr[static_cast<std::size_t>(g.storeDataID)];
        d.storeCardSprite = g.storeCardSprite;
        d.costType = g.costType;
        d.costValue = g.costValue;
        d.storeGoodsType = g.storeGoodsType;
        d.goodsTitle.clear();
        // Always two lines, the second left empty; Relocalize_Func later replaces only the first.
        d.goodsDescArr = {PickText(g.goodsDescLine0, lang), std::string()};
        d.goodsID = g.goodsID;
        d.goodsAmount = g.goodsAmount;
    }
}

// The range comes from the built records, so before a successful Load both counts are 0 and every
// id is refused.
void DataBase_Manager::SetSample(bool monster, std::int32_t id, Unit_Script* unitClass, CharacterFigures* figures) {
    if (id < 0 || id >= (monster ? GetMonsterMaxNum_Func() : GetUnitMaxNum_Func())) {
        LogBug(monster ? kBadMonsterID : kBadUnitID);
        return;
    }
    (monster ? monsterClassDic : unitClassDic)[id] = {unitClass, figures};  // a second registration replaces the first
}

namespace {

// An entry registered with a null behaviour counts as missing. Nothing is logged here, so each
// caller decides whether a missing sample is worth a line. The pointer refers to the map's own
// entry and lasts until Load clears the map.
const DataBase_Manager::Sample* FindSample(const std::map<std::int32_t, DataBase_Manager::Sample>& dic, std::int32_t id) {
    auto it = dic.find(id);
    return it == dic.end() || !it->second.unitClass ? nullptr : &it->second;
}

}  // namespace

Unit_Script* DataBase_Manager::GetUnitClass_Func(std::int32_t _charID) const {
    const Sample* s = FindSample(unitClassDic, _charID);
    // An id within range whose sample is not registered yet logs this line too.
    if (!s) LogBug(kBadUnitID);
    return s ? s->unitClass : nullptr;
}

Unit_Script* DataBase_Manager::GetMonsterClass_Func(std::int32_t _unitID) const {
    const Sample* s = FindSample(monsterClassDic, _unitID);
    if (!s) LogBug(kBadMonsterID);
    return s ? s->unitClass : nullptr;
}

CharacterFigures* DataBase_Manager::GetUnitFigures_Func(std::int32_t id) const {
    const Sample* s = FindSample(unitClassDic, id);
    return s ? s->figures : nullptr;
}

CharacterFigures* DataBase_Manager::GetMonsterFigures_Func(std::int32_t id) const {
    const Sample* s = FindSample(monsterClassDic, id);
    return s ? s->figures : nullptr;
}

MonsterType DataBase_Manager::GetMonsterType_Func(std::int32_t _monsterID) const {
    if (_monsterID < 0 || _monsterID >= GetMonsterMaxNum_Func()) {
        LogBug(kBadMonsterID);
        return MonsterType::None;
    }
    // The check against the record count also bounds this array, since InitUnitData makes exactly
    // one record per monster template.
    return content_.monsters[static_cast<std::size_t>(_monsterID)].monsterType;
}

const std::string& DataBase_Manager::GetUnitName_Func(std::int32_t _unitID) const {
    if (_unitID < 0 || _unitID >= GetUnitMaxNum_Func()) {
        LogBug(kBadUnitID);
        return EmptyText();
    }
    // The language is looked up on each call, so the name follows a language change without
    // rebuilding the record.
    return m_UnitDataArr[static_cast<std::size_t>(_unitID)].charNameArr[LanguageID()];
}

const std::string& DataBase_Manager::GetFoodName_Func(std::int32_t _foodID) const {
    if (_foodID < 0 || _foodID >= static_cast<std::int32_t>(m_FoodDataArr.size())) {
        LogBug(kBadFoodID);
        return EmptyText();
    }
    return PickText(m_FoodDataArr[static_cast<std::size_t>(_foodID)].nameArr, LanguageID());
}
